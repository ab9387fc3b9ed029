/*
 * Passes log messages on to the engine log while the echo switch is on, and drops them otherwise.
 * The writers test that one shared flag before any text is joined, so a silent call builds no
 * string. Colours given to Log and LogWarning are ignored. ColorName and ColorCode work apart from
 * the switch and turn a colour into text, the second falling back on the first.
 */
#include "core/util/DebugGame.h"

#include "engine/Log.h"

namespace core {

void DebugGame::Log(std::string_view message, DebugColor) {
    if (echo) engine::Debug::Log(message);
}

void DebugGame::LogWarning(std::string_view message, DebugColor) {
    if (echo) engine::Debug::LogWarning(message);
}

void DebugGame::LogError(std::string_view message) {
    if (echo) engine::Debug::LogError(message);
}

void DebugGame::ShowReceiveLog(std::string_view _action, std::string_view _subAction,
                               std::string_view datas) {
    // Action and sub-action are joined with a slash, so "a", "b" and "x" give "receive a/b: x".
    if (echo)
        engine::Debug::Log(std::string("receive ")
                               .append(_action)
                               .append("/")
                               .append(_subAction)
                               .append(": ")
                               .append(datas));
}

void DebugGame::ShowSendLog(std::string_view _action, std::string_view _subAction, std::string_view datas) {
    if (echo)
        engine::Debug::Log(
            std::string("send ").append(_action).append("/").append(_subAction).append(": ").append(datas));
}

// Draws nothing, whatever the echo switch says.
void DebugGame::DrawLine(const engine::Vec3&, const engine::Vec3&, const engine::Vec4&, float) {}

const char* DebugGame::ColorName(DebugColor dc) {
    switch (dc) {
        case DebugColor::Null:
            return "Null";
        case DebugColor::Red:
            return "Red";
        case DebugColor::White:
            return "White";
        case DebugColor::Blue:
            return "Blue";
        case DebugColor::Green:
            return "Green";
        case DebugColor::Yellow:
            return "Yellow";
        case DebugColor::Cyan:
            return "Cyan";
        case DebugColor::Gray:
            return "Gray";
        case DebugColor::Purple:
            return "Purple";
        case DebugColor::Custom_PurplePlus:
            return "Custom_PurplePlus";
        case DebugColor::Orange:
            return "Orange";
    }
    // Reached only by a number cast to DebugColor that matches none of its names.
    return "";
}

std::string DebugGame::ColorCode(DebugColor dc) {
    switch (dc) {
        case DebugColor::Blue:
            return "#7ABDFFFF";
        case DebugColor::Green:
            return "#4EFB8FFF";
        case DebugColor::Custom_PurplePlus:
            return "#F04AE5FF";
        case DebugColor::Orange:
            return "#FF6B01FF";
        // The colours without a code give their name, so Red returns "Red"; a value outside the
        // enum gives an empty string.
        default:
            return ColorName(dc);
    }
}

}  // namespace core
