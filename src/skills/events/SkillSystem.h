#pragma once
// The behaviour of one projectile of a numbered skill, in its least form: the parameters its
// shooter looks it up by, and the outcomes the shooter's remote calls hand it (ended with or
// without its hit effect, reflected, bounced), recorded for the flight that is still to come.

#include <cstdint>
#include <string>

#include "engine/Component.h"
#include "engine/Transform.h"

namespace skills {

struct SkillSystemPara {
    int skillID = 0;
    int64_t instanceID = 0;  // the shooter's GetBulletID when the shot was made
    int hitTimes = 0;        // hits left
};

class SkillSystem : public engine::Component {
public:
    static constexpr const char* kTypeName = "SkillSystem";
    std::string_view TypeName() const override { return kTypeName; }

    SkillSystemPara SSP;
    std::string lastTracePlayerID;  // the character the shot traces now
    float myTrailTick = -1.0f;      // seconds until the trail fades; -1 while it lasts

    // Seconds of the hook's pull between the two points (the flight gives it; none yet).
    float GetHaulTime(const engine::Vec3& /*start*/, const engine::Vec3& /*end*/) const { return 0.0f; }
    void DestroyBulletByRPC() { ended = hitEffect = true; }
    void DestroyBulletByRPC_WithNoEffect() { ended = true; }
    void DoReflect(const engine::Vec3& position, const engine::Vec3& direction) {
        reflectedAt = position;
        reflectedTowards = direction;
        ++reflections;
    }
    void DoBounce(const std::string& lastHitID, const std::string& nextid) {
        bouncedFrom = lastHitID;
        lastTracePlayerID = nextid;
        ++bounces;
    }
    void DestroyBulletByRPCForBounce(const std::string& hitId) { lastBounceHit = hitId; }

    bool ended = false, hitEffect = false;
    int reflections = 0, bounces = 0;
    engine::Vec3 reflectedAt{0.0f}, reflectedTowards{0.0f};
    std::string bouncedFrom, lastBounceHit;
};

}  // namespace skills
