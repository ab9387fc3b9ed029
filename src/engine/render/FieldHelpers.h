#pragma once
// Small readers shared by the UI, render and audio components' field parsing: enumerations
// by name, colours as [r,g,b,a] or "#RRGGBBAA"/names, and the common "enabled" flag.

#include <string>
#include <string_view>
#include <utility>

#include "engine/Component.h"
#include "engine/Log.h"
#include "engine/Serialization.h"
#include "engine/render/Color.h"

namespace engine::fields {

// Sets `out` from the named value of field `key`; an unknown name is reported and ignored.
template <class E, size_t N>
bool ReadEnum(const FieldReader& f, std::string_view key, const std::pair<std::string_view, E> (&names)[N], E& out) {
    const Json* raw = f.Raw(key);
    if (!raw || raw->is_null()) return false;
    if (raw->is_string()) {
        std::string v = raw->get<std::string>();
        for (const auto& [name, value] : names)
            if (name == v) {
                out = value;
                return true;
            }
    }
    Debug::LogError(f.Context() + ": field '" + std::string(key) + "' has no value " + LogQuote(*raw));
    return false;
}

// A colour field; keeps `current` when the field is absent or unreadable (reported).
inline Color ReadColor(const FieldReader& f, std::string_view key, const Color& current) {
    const Json* raw = f.Raw(key);
    if (!raw || raw->is_null()) return current;
    if (raw->is_string()) {
        if (auto c = Color::Parse(raw->get<std::string>())) return *c;
        Debug::LogError(f.Context() + ": field '" + std::string(key) + "' is no colour: " + LogQuote(*raw));
        return current;
    }
    Vec4 v = f.Vector4(key, Vec4(current.r, current.g, current.b, current.a));
    return Color(v.x, v.y, v.z, v.w);
}

inline void ReadEnabled(const FieldReader& f, Component& c) {
    if (f.Has("enabled")) c.SetEnabled(f.Bool("enabled", c.enabled()));
}

}  // namespace engine::fields
