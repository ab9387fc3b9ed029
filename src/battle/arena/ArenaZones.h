#pragma once
// Trigger zones of the arena scenes that act on the heroes standing in them. So far the
// slowing ground that the lava modes drop as a pickup (kind 3).

#include <string>

#include "engine/Component.h"

namespace engine {
class Collider;
}

namespace battle {

class DownSpeedSystem : public engine::Component {
public:
    static constexpr const char* kTypeName = "DownSpeedSystem";
    std::string_view TypeName() const override { return kTypeName; }
    void ApplyFields(const engine::FieldReader& fields) override;

    void SetInfo(int buffId, int areaId) {
        _buffId = buffId;
        _aredId = areaId;
    }
    int BuffId() const { return _buffId; }
    int AreaId() const { return _aredId; }

    bool addDeBuff = false;  // not read

protected:
    // Every physics step on it: a 0.1 s slow of 30 %, so it runs out just after leaving.
    void OnTriggerStay(engine::Collider& other) override;

private:
    int _buffId = -1;
    int _aredId = 0;
};

}  // namespace battle
