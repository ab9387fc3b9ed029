// MD5 as the leaderboard signs with it: upper-case hex over UTF-8 bytes.

#include "engine/web/Md5.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Md5Test, KnownVectorsInUpperCaseHex) {
    struct Case {
        std::string text;
        const char* digest;
    };
    const Case cases[] = {
        // RFC 1321, appendix A.5.
        {"", "D41D8CD98F00B204E9800998ECF8427E"},
        {"a", "0CC175B9C0F1B6A831C399E269772661"},
        {"abc", "900150983CD24FB0D6963F7D28E17F72"},
        {"message digest", "F96B697D7CB7938D525A2F31AAF161D0"},
        {"abcdefghijklmnopqrstuvwxyz", "C3FCD3D76192E4007DFB496CCA67E13B"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "D174AB98D277D9F5A5611C2C9F419D9F"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57EDF4A22BE3C955AC49DA2E2107B67A"},
        // A non-ASCII letter is hashed as its UTF-8 bytes (C3 A9), not as one code unit.
        {"\xC3\xA9", "66DDCD97CFDEABB2F6FB8A999B4BC76F"},
        // Bytes after a NUL count too.
        {std::string("a\0b", 3), "70350F6027BCE3713F6B76473084309B"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(engine::Md5Hex(c.text), c.digest);
    }
}

}  // namespace
