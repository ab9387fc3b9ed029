/*
 * Turns a timed text script into one simulated touch on the move stick and collects the skill
 * casts the local hero makes meanwhile. Parse checks the whole text up front and yields the
 * ordered steps, which Frame then consumes one by one. Frame starts its clock once the mode has
 * started, attaches a receiver to the hero, advances a running drag and fires the steps that are
 * due. The receiver appends casts to a shared list, and Frame copies the new entries out as report
 * lines and for the JSON.
 */
#include "StickScript.h"

#include "battle/modes/GameModeManager.h"
#include "characters/PlayerCtrl.h"
#include "hud/PlayerButtonEventReg.h"
#include "hud/TOLV_JoyStick.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"
#include "net/Rpc.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>

namespace app {

namespace {

// Begin, move and end must carry the same finger id to count as one continuous touch.
constexpr int kFinger = 0;

// Receives the local hero's RPC_UseSkill beside the hero's own receiver.
class CastWatch : public engine::Component, public net::RpcReceiver {
public:
    // The start time is copied here, so the component must be created after the script's clock is
    // set. The list is shared, so casts stay readable through the script even if this component
    // goes away.
    explicit CastWatch(std::shared_ptr<std::vector<StickScript::Cast>> sink, double goAt)
        : out(std::move(sink)), go(goAt) {
        RegisterRpcFunction<std::string, engine::Vec3, engine::Vec3, std::string, int32_t, int32_t, float>(
            "RPC_UseSkill", [this](std::string skill, engine::Vec3, engine::Vec3, std::string target, int32_t,
                                   int32_t step, float press) {
                out->push_back({engine::Time::timeAsDouble() - go, skill, step, press, target});
            });
    }
    std::string_view TypeName() const override { return "CastWatch"; }

private:
    std::shared_ptr<std::vector<StickScript::Cast>> out;
    double go;
};

std::string Trim(const std::string& s) {
    const size_t a = s.find_first_not_of(" \t");
    // A blank string stops here, since substr with npos as its start would throw.
    if (a == std::string::npos) return {};
    const size_t b = s.find_last_not_of(" \t");
    return s.substr(a, b - a + 1);
}

bool ReadNumber(const std::string& text, double& value) {
    if (text.empty()) return false;
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    // The end check rejects trailing text such as "1.5s", the self-comparison rejects NaN, and the
    // bounds reject infinities.
    return end && *end == '\0' && value == value && value > -1e9 && value < 1e9;
}

bool ModeStarted() {
    battle::GameModeManager* modes = battle::GameModeManager::Instance();
    battle::GameModeBase* mode = modes ? modes->GameMode() : nullptr;
    return mode && mode->ModeState1() == battle::GameModeBase::ModeState::Start;
}

}  // namespace

std::optional<StickScript> StickScript::Parse(const std::string& text, std::string& error) {
    StickScript script;
    std::stringstream all(text);
    std::string item;
    // Follows the finger through the script as it is read, so a wrong order fails before anything
    // is injected. A script may still end with the finger down.
    bool down = false;
    double last = -1.0;
    while (std::getline(all, item, ';')) {
        const std::string step = Trim(item);
        // Blank items are skipped, so a trailing ";" is harmless.
        if (step.empty()) continue;
        const size_t colon = step.find(':');
        if (colon == std::string::npos) {
            error = "step \"" + step + "\" has no \"T:\"";
            return std::nullopt;
        }
        Step s;
        if (!ReadNumber(Trim(step.substr(0, colon)), s.t) || s.t < 0.0) {
            error = "step \"" + step + "\": the time is not a number of seconds from 0";
            return std::nullopt;
        }
        // Equal times pass: "1:down; 1:drag 1 0" is valid and keeps its written order.
        if (s.t < last) {
            error = "step \"" + step + "\" comes before the step ahead of it";
            return std::nullopt;
        }
        last = s.t;
        std::stringstream words(step.substr(colon + 1));
        std::string verb;
        words >> verb;
        std::vector<std::string> rest;
        for (std::string w; words >> w;) rest.push_back(w);
        if (verb == "down" && rest.empty()) {
            if (down) {
                error = "step \"" + step + "\": the finger is already down";
                return std::nullopt;
            }
            s.kind = Kind::Down;
            down = true;
        } else if (verb == "up" && rest.empty()) {
            if (!down) {
                error = "step \"" + step + "\": no finger is down";
                return std::nullopt;
            }
            s.kind = Kind::Up;
            down = false;
        } else if (verb == "drag" && rest.size() == 2) {
            double x = 0.0, y = 0.0;
            if (!ReadNumber(rest[0], x) || !ReadNumber(rest[1], y) || x < -10 || x > 10 || y < -10 ||
                y > 10) {
                error = "step \"" + step + "\": X and Y are clamp radii between -10 and 10";
                return std::nullopt;
            }
            if (!down) {
                error = "step \"" + step + "\": no finger is down";
                return std::nullopt;
            }
            s.kind = Kind::Drag;
            s.offset = engine::Vec2(static_cast<float>(x), static_cast<float>(y));
        } else {
            error = "step \"" + step + "\": expected \"T:down\", \"T:drag X Y\" or \"T:up\"";
            return std::nullopt;
        }
        script.steps.push_back(s);
    }
    if (script.steps.empty()) {
        error = "no steps";
        return std::nullopt;
    }
    return script;
}

// Maps an offset to pixels around the centre saved at touch down, so all drags of one touch share
// an origin. With a radius of 80 and a scale of 1.5, offset (0.5, 0) lands 60 pixels to the right.
// Returns false, leaving the output untouched, when there is no stick.
bool StickScript::StickPoint(engine::Vec2 offset, engine::Vec2& screen) const {
    hud::PlayerButtonEventReg* controls = hud::PlayerButtonEventReg::Instance();
    hud::TOLV_JoyStick* stick = controls ? controls->playerMoveJS.Get() : nullptr;
    engine::RectTransform* bg = stick ? stick->bgRect() : nullptr;
    if (!bg) return false;
    // An overlay canvas: world units are screen pixels.
    const float scale = bg->lossyScale().x;
    screen = restCentre + offset * (stick->_skillRadius * scale);
    return true;
}

void StickScript::Watch() {
    characters::PlayerCtrl* hero = characters::PlayerCtrl::LocalPlayerInstance();
    // Called every frame, so this keeps one hero from getting a second watch and reporting each
    // cast twice. A different local hero gets its own watch, feeding the same list.
    if (!hero || watched == hero) return;
    watched = hero;
    hero->gameObject().AddComponent<CastWatch>(sink, goAt);
}

std::vector<std::string> StickScript::Frame() {
    std::vector<std::string> lines;
    // Negative means not started. The clock is set once, on the first frame that sees the mode
    // started, so steps at 0 run in that same frame.
    if (goAt < 0.0) {
        if (!ModeStarted()) return lines;
        goAt = engine::Time::timeAsDouble();
    }
    Watch();
    engine::InputSystem& input = engine::Input::System();
    const double now = engine::Time::timeAsDouble() - goAt;
    if (dragLeft > 0) {
        --dragLeft;
        // Runs 0.25, 0.5, 0.75, 1 over the four frames after the one that began the drag, so the
        // last move lands exactly on the target.
        const float k = static_cast<float>(kDragFrames - dragLeft) / static_cast<float>(kDragFrames);
        fingerAt = dragFrom + (dragTo - dragFrom) * k;
        input.MoveTouch(kFinger, fingerAt);
    }
    // Several due steps can run in one frame, but a drag ends the loop by setting dragLeft. Later
    // steps wait until it lands, even when overdue: after a drag at 1.0, an up at 1.01 is held
    // until the final move has been sent.
    while (next < steps.size() && steps[next].t <= now + 1e-9 && dragLeft == 0) {
        const Step& s = steps[next++];
        if (s.kind == Kind::Down) {
            hud::PlayerButtonEventReg* controls = hud::PlayerButtonEventReg::Instance();
            hud::TOLV_JoyStick* stick = controls ? controls->playerMoveJS.Get() : nullptr;
            engine::RectTransform* bg = stick ? stick->bgRect() : nullptr;
            if (!bg) {
                lines.push_back("  Stick: no move stick to touch");
                // The step is already consumed and the finger stays up, so the drags and up that
                // follow do nothing until another down succeeds.
                continue;
            }
            const engine::Vec3 c = bg->position();
            restCentre = engine::Vec2(c.x, c.y);
            fingerAt = restCentre;
            fingerDown = true;
            input.BeginTouch(kFinger, fingerAt);
        } else if (s.kind == Kind::Drag) {
            engine::Vec2 to;
            if (!fingerDown || !StickPoint(s.offset, to)) continue;
            dragFrom = fingerAt;
            dragTo = to;
            dragLeft = kDragFrames;
        } else if (fingerDown) {
            input.EndTouch(kFinger);
            fingerDown = false;
        }
    }
    // The list only grows, so this index marks what was already reported. A long name may be cut
    // in the printed line, but the stored cast keeps it whole.
    for (; reported < sink->size(); ++reported) {
        const Cast& c = (*sink)[reported];
        casts.push_back(c);
        char line[256];
        std::snprintf(line, sizeof line, "  Cast at GO!+%.2f s: %s step %d press %.2f target %s", c.t,
                      c.skill.c_str(), c.step, static_cast<double>(c.press), c.target.c_str());
        lines.emplace_back(line);
    }
    return lines;
}

// Holds only casts that Frame has already collected; any that arrive after its last call are
// absent.
engine::Json StickScript::CastsJson() const {
    engine::Json list = engine::Json::array();
    for (const Cast& c : casts)
        list.push_back(
            {{"t", c.t}, {"skill", c.skill}, {"step", c.step}, {"press", c.press}, {"target", c.target}});
    return list;
}

}  // namespace app
