/*
 * Keeps keys sorted by time and interpolates between the two around the asked time. The
 * constructor, AddKey and RemoveKey finish by recomputing the automatic tangents, since a changed
 * key alters the slopes of its neighbours; Evaluate then only reads. FromFields builds a curve
 * from JSON through Linear or AddKey and returns the fallback for absent or unreadable data.
 */
#include "engine/render/AnimationCurve.h"

#include "engine/Log.h"

#include <algorithm>
#include <cmath>

namespace engine {

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keyList(std::move(keys)) {
    // The sort is stable, so keys with equal times keep the order they were given in.
    std::stable_sort(keyList.begin(), keyList.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
    RecomputeAutoTangents();
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    // Equal times would divide by zero; with slope 0 the curve becomes a step, v0 up to t0 and v1
    // after it.
    float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
    return AnimationCurve({{t0, v0, 0.0f, slope}, {t1, v1, slope, 0.0f}});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    return AnimationCurve({{t0, v0, 0.0f, 0.0f}, {t1, v1, 0.0f, 0.0f}});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float value) {
    return AnimationCurve({{t0, value, 0.0f, 0.0f}, {t1, value, 0.0f, 0.0f}});
}

AnimationCurve AnimationCurve::FromFields(const FieldReader& f, std::string_view key, const AnimationCurve& fallback) {
    const Json* raw = f.Raw(key);
    if (!raw || raw->is_null()) return fallback;
    auto bad = [&] {
        Debug::LogError(f.Context() + ": field '" + std::string(key) + "' is no curve: " + LogQuote(*raw));
        return fallback;
    };
    if (raw->is_object()) {
        auto it = raw->find("linear");
        if (it == raw->end() || !it->is_array() || it->size() != 4) return bad();
        for (const Json& n : *it)
            if (!FitsFloat(n)) return bad();
        return Linear((*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>(), (*it)[3].get<float>());
    }
    if (!raw->is_array()) return bad();
    // An empty array gives a curve without keys, which evaluates to 0, not the fallback. Of two
    // keys at the same time the first stays, as AddKey refuses the second.
    AnimationCurve curve;
    for (const Json& k : *raw) {
        if (!k.is_array() || (k.size() != 2 && k.size() != 4)) return bad();
        for (const Json& n : k)
            if (!FitsFloat(n)) return bad();
        if (k.size() == 2)
            curve.AddKey(k[0].get<float>(), k[1].get<float>());
        else
            curve.AddKey(Keyframe{k[0].get<float>(), k[1].get<float>(), k[2].get<float>(), k[3].get<float>(), false});
    }
    return curve;
}

int AnimationCurve::AddKey(float time, float value) { return AddKey(Keyframe{time, value, 0.0f, 0.0f, true}); }

int AnimationCurve::AddKey(const Keyframe& key) {
    auto pos = std::lower_bound(keyList.begin(), keyList.end(), key.time,
                                [](const Keyframe& k, float t) { return k.time < t; });
    if (pos != keyList.end() && pos->time == key.time) return -1;
    int index = static_cast<int>(pos - keyList.begin());
    keyList.insert(pos, key);
    RecomputeAutoTangents();
    return index;
}

void AnimationCurve::RemoveKey(int index) {
    if (index < 0 || index >= length()) return;
    keyList.erase(keyList.begin() + index);
    RecomputeAutoTangents();
}

void AnimationCurve::RecomputeAutoTangents() {
    const size_t n = keyList.size();
    for (size_t i = 0; i < n; ++i) {
        Keyframe& k = keyList[i];
        if (!k.autoTangents) continue;
        float slope = 0.0f;
        if (n < 2) {
            slope = 0.0f;
        } else if (i == 0) {
            const Keyframe& b = keyList[1];
            slope = (b.value - k.value) / (b.time - k.time);
        } else if (i == n - 1) {
            const Keyframe& a = keyList[i - 1];
            slope = (k.value - a.value) / (k.time - a.time);
        } else {
            const Keyframe& a = keyList[i - 1];
            const Keyframe& b = keyList[i + 1];
            float left = (k.value - a.value) / (k.time - a.time);
            float right = (b.value - k.value) / (b.time - k.time);
            if (left * right <= 0.0f) {
                slope = 0.0f;  // a peak, a valley or a flat side: stay level, never overshoot
            } else {
                // Keys at times 0, 1, 2 with values 0, 1, 10 have sides 1 and 9: the neighbours'
                // slope of 5 is cut to 3, three times the gentler side.
                slope = (b.value - a.value) / (b.time - a.time);
                // Three times the gentler side keeps the piece within its two values.
                float limit = 3.0f * std::min(std::abs(left), std::abs(right));
                slope = std::clamp(slope, -limit, limit);
            }
        }
        k.inTangent = k.outTangent = slope;
    }
}

float AnimationCurve::Evaluate(float time) const {
    if (keyList.empty()) return 0.0f;
    if (time <= keyList.front().time) return keyList.front().value;
    if (time >= keyList.back().time) return keyList.back().value;
    // Finds the first key later than time. With time strictly inside the range that is neither the
    // first key nor the end, so hi - 1 is the key at or before it.
    auto hi = std::upper_bound(keyList.begin(), keyList.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& b = *hi;
    const Keyframe& a = *(hi - 1);
    float dt = b.time - a.time;
    if (dt <= 0.0f) return b.value;
    float s = (time - a.time) / dt;
    float s2 = s * s;
    float s3 = s2 * s;
    float h00 = 2 * s3 - 3 * s2 + 1;
    float h10 = s3 - 2 * s2 + s;
    float h01 = -2 * s3 + 3 * s2;
    float h11 = s3 - s2;
    // Tangents are per unit of time while s runs from 0 to 1, hence the factor dt. EaseInOut(0, 0,
    // 2, 4) at time 0.5 has s = 0.25 and h01 = 0.15625, which gives 0.625.
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

}  // namespace engine
