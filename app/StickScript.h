#pragma once
// The runner's scripted finger on the move stick (`--stick`): "T:down; T:drag X Y; T:up; ..."
// with T seconds after "GO!" and X Y the thumb's offset in clamp radii. The steps go through
// the engine's input as one touch at the stick, a drag moving the finger there over a few
// frames as a finger does. Every RPC_UseSkill the local hero sends is kept as a cast.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Handle.h"
#include "engine/Serialization.h"
#include "engine/Transform.h"

namespace app {

class StickScript {
public:
    enum class Kind { Down, Drag, Up };
    struct Step {
        double t = 0.0;  // seconds after "GO!"
        Kind kind = Kind::Down;
        engine::Vec2 offset{0.0f};  // clamp radii (drag only)
    };
    struct Cast {
        double t = 0.0;  // seconds after "GO!"
        std::string skill;
        int step = 0;
        float press = 0.0f;
        std::string target;
    };
    static constexpr int kDragFrames = 4;  // frames a drag takes to reach its point

    // The script, or nothing with `error` saying what is wrong (steps must keep time order,
    // drags and ups need a finger down, a down needs the finger up).
    static std::optional<StickScript> Parse(const std::string& text, std::string& error);

    // Once per frame after the engine ran it: notes "GO!", injects the steps that are due and
    // returns the lines of the casts sent since the last frame.
    std::vector<std::string> Frame();
    const std::vector<Cast>& Casts() const { return casts; }
    engine::Json CastsJson() const;
    // Empty casts list, for a run without a script.
    static engine::Json NoCasts() { return engine::Json::array(); }

private:
    bool StickPoint(engine::Vec2 offset, engine::Vec2& screen) const;
    void Watch();

    std::vector<Step> steps;
    size_t next = 0;
    double goAt = -1.0;  // game time of "GO!"
    bool fingerDown = false;
    engine::Vec2 fingerAt{0.0f};  // screen pixels
    engine::Vec2 dragFrom{0.0f}, dragTo{0.0f};
    int dragLeft = 0;                     // frames of the running drag still to come
    engine::Vec2 restCentre{0.0f};        // the stick's centre where the finger came down
    engine::Ref<engine::Object> watched;  // the local hero the cast watch sits on
    std::shared_ptr<std::vector<Cast>> sink = std::make_shared<std::vector<Cast>>();  // the watch's
    std::vector<Cast> casts;
    size_t reported = 0;
};

}  // namespace app
