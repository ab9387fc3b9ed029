#include "lobby/MgrNewMain.h"

#include "core/util/CommonFunction.h"
#include "lobby/GiftThrower.h"

namespace lobby {

int64_t MgrNewMain::OnGetNetWebTimeStamp(const std::function<void(int64_t)>& callback, bool isLogin) {
    // The cache is the gift thrower's, which advances it every second; until that runs it
    // stays 0 and every call reads the device clock.
    const int64_t now = isLogin || GiftThrower::_nowNetWebTime <= 0 ? core::CommonFunction::NowUnixSeconds()
                                                                    : GiftThrower::_nowNetWebTime;
    if (callback) callback(now);
    return now;
}

}  // namespace lobby
