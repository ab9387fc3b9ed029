#pragma once
// The game's logging front end. The game reports its survivable faults here (messages
// mostly in Chinese); in the shipped form every call writes nothing at all. A developer can
// switch on an echo to the engine log (SetEcho) to see them; it is off by default and no
// game code turns it on.

#include <string>
#include <string_view>

#include "engine/Transform.h"

namespace core {

enum class DebugColor {
    Null = 0,
    Red = 1,
    White = 2,
    Blue = 3,
    Green = 4,
    Yellow = 5,
    Cyan = 6,
    Gray = 7,
    Purple = 8,
    Custom_PurplePlus = 9,
    Orange = 10,
};

class DebugGame {
public:
    static inline bool IsShowDebug = true;  // read by nothing

    static void Log(std::string_view message, DebugColor dc = DebugColor::Null);
    static void LogWarning(std::string_view message, DebugColor dc = DebugColor::Null);
    static void LogError(std::string_view message);
    static void ShowReceiveLog(std::string_view _action, std::string_view _subAction, std::string_view datas);
    static void ShowSendLog(std::string_view _action, std::string_view _subAction, std::string_view datas);
    static void DrawLine(const engine::Vec3& startPoint, const engine::Vec3& endPoint,
                         const engine::Vec4& color, float time);

    // The rich-text colour code of a colour ("#7ABDFFFF" for Blue ...; the name itself
    // for the colours without a code).
    static std::string ColorCode(DebugColor dc);
    static const char* ColorName(DebugColor dc);

    // Developer switch: echo every call to the engine log (Log, Warning, Error levels).
    static void SetEcho(bool on) { echo = on; }
    static bool Echo() { return echo; }

private:
    static inline bool echo = false;
};

}  // namespace core
