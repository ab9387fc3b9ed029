#pragma once
// Writes numbers and shapes into a trace by their bits, so that two runs that should agree
// to the last bit (a shortcut against the full way) compare as strings.

#include "engine/physics/Geometry.h"

#include <bit>
#include <cstdint>
#include <sstream>

namespace testsupport {

inline void Bits(std::ostringstream& out, double v) {
    out << std::hex << std::bit_cast<uint64_t>(v) << std::dec << ' ';
}
inline void Bits(std::ostringstream& out, const engine::geom::DVec3& v) {
    Bits(out, v.x);
    Bits(out, v.y);
    Bits(out, v.z);
}
inline void ShapeBits(std::ostringstream& out, const engine::geom::Shape& s) {
    out << int(s.kind) << ' ';
    Bits(out, s.center);
    for (int i = 0; i < 3; ++i) Bits(out, s.axes[i]);
    Bits(out, s.half);
    Bits(out, s.a);
    Bits(out, s.b);
    Bits(out, s.radius);
}

}  // namespace testsupport
