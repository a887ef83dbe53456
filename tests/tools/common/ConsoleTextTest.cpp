// Windows only: how much of a piece of UTF-8 may go to a console now, the
// rest waiting for the bytes that complete its last character.

#include "tools/common/ConsoleText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ConsoleText, WholeUtf8PrefixKeepsBackOnlyACutCharacter)
{
    const struct {
        std::string text;
        std::size_t whole;
    } cases[] = {
        {"", 0},
        {"a", 1},
        {"ab", 2},
        {"\xC5\x99", 2},                    // ř, 2 bytes
        {"a\xC5", 1},                       // ř cut after 1
        {"\xE2\x82\xAC", 3},                // €, 3 bytes
        {"a\xE2\x82", 1},                   // € cut after 2
        {"a\xE2", 1},                       // € cut after 1
        {"\xF0\x9F\x90\xAD", 4},            // 🐭, 4 bytes
        {"a\xF0\x9F\x90", 1},               // 🐭 cut after 3
        {"a\xF0\x9F", 1},                   // after 2
        {"a\xF0", 1},                       // after 1
        {"\xC5\x99\xF0\x9F\x90\xAD", 6},    // whole after whole
        {"\xE2\x82\xAC" "a", 4},            // one byte after a whole one
        {"\xC5\x99\xE2\x82", 2},            // a whole one, then a cut one
        {"\x80\x80\x80\x80\x80", 5},        // no lead byte in reach: nothing to wait for
    };
    for (const auto& c : cases)
        EXPECT_EQ(tools::wholeUtf8Prefix(c.text), c.whole) << testing::PrintToString(c.text);
}

} // namespace
