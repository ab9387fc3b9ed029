/*
 * Hashes the bytes with one OpenSSL call and spells the digest in hexadecimal; a failed call is
 * logged and gives an empty string.
 */
#include "engine/web/Md5.h"

#include "engine/Log.h"

#include <openssl/evp.h>

namespace engine {

std::string Md5Hex(std::string_view utf8) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // EVP_Digest only fails when the library cannot allocate.
    if (EVP_Digest(utf8.data(), utf8.size(), digest, &length, EVP_md5(), nullptr) != 1) {
        Debug::LogError("MD5: the digest could not be computed");
        return {};
    }
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) {
        // The high half goes first, so the byte 0x4F becomes "4" and then "F".
        out.push_back(kHex[digest[i] >> 4]);
        out.push_back(kHex[digest[i] & 0x0F]);
    }
    return out;
}

}  // namespace engine
