#pragma once
// MD5 (RFC 1321) of a text's UTF-8 bytes, written as 32 upper-case hexadecimal digits:
// Md5Hex("") == "D41D8CD98F00B204E9800998ECF8427E". The game signs its leaderboard requests
// with it; MD5 is no protection against forgery, only the format the server expects.

#include <string>
#include <string_view>

namespace engine {

// `utf8` is hashed byte for byte (no byte-order mark, no terminator).
std::string Md5Hex(std::string_view utf8);

}  // namespace engine
