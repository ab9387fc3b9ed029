#pragma once
// A short fingerprint of a long text, for tests that pin a run's whole output: the FNV-1a
// hash of its bytes as 16 hex digits.

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <string>

namespace testsupport {

inline std::string Fnv1a(const std::string& text) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    char out[17];
    std::snprintf(out, sizeof out, "%016" PRIx64, h);
    return out;
}

}  // namespace testsupport
