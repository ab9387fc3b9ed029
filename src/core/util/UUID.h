#pragma once
// Random identifiers.

#include <string>
#include <string_view>

namespace core {

class UUID {
public:
    // Nine digits, the first 1 to 9: from a fresh generator seeded with the milliseconds
    // since start.
    static int RandomID();
    // id1, id2 and index in decimal, then nine digits (the first 1 to 9) drawn by RandomTool.
    static std::string RandomID(std::string_view id1, std::string_view id2, int index);
    // Like RandomID(), drawn by the engine's shared generator.
    static int URandomID();
};

}  // namespace core
