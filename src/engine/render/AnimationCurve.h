#pragma once
// A curve through keys (time, value), evaluated with cubic Hermite pieces; before the first
// key and after the last it holds their values. Keys added with AddKey get smooth tangents:
// an inner key takes the slope between its neighbours, flattened at a peak or a valley and
// limited so that the curve does not overshoot its neighbours; an end key takes the slope
// towards its neighbour.
// Fields in descriptions: "keys": [[t, v], [t, v, inTangent, outTangent], ...], or
// "linear": [t0, v0, t1, v1].

#include <vector>

#include "engine/Serialization.h"

namespace engine {

struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;
    float outTangent = 0.0f;
    bool autoTangents = false;  // recomputed when neighbours change
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys);

    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
    static AnimationCurve Constant(float t0, float t1, float value);
    // Reads the description forms above; `fallback` when the value is absent or unreadable.
    static AnimationCurve FromFields(const FieldReader& fields, std::string_view key, const AnimationCurve& fallback);

    // Inserts a key with smooth tangents; returns its index, or -1 when a key at that time exists.
    int AddKey(float time, float value);
    int AddKey(const Keyframe& key);
    void RemoveKey(int index);
    const std::vector<Keyframe>& keys() const { return keyList; }
    int length() const { return static_cast<int>(keyList.size()); }

    float Evaluate(float time) const;

private:
    void RecomputeAutoTangents();
    std::vector<Keyframe> keyList;  // sorted by time
};

}  // namespace engine
