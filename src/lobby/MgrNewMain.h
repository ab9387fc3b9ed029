#pragma once
// The lobby start-up's clock in its smallest form so far: the current Unix seconds, from the
// gift thrower's running clock while it runs (and the call is not a login's), else from the
// device clock.

#include <cstdint>
#include <functional>

namespace lobby {

class MgrNewMain {
public:
    static int64_t OnGetNetWebTimeStamp(const std::function<void(int64_t)>& callback = nullptr,
                                        bool isLogin = false);
};

}  // namespace lobby
