/*
 * Pins how text from outside the program is made fit to print. Printable escapes control
 * characters, broken UTF-8 and backslashes in one piece, and can cut it to a limit. OneLine guards
 * a line that is already put together, so it leaves backslashes alone. IsUtf8 is checked by itself
 * on complete, cut and out-of-range sequences.
 */
#include "engine/core/OutsideText.h"

#include <gtest/gtest.h>

using engine::OutsideText;

namespace {

struct EscapeCase {
    std::string in;
    std::string out;
};

TEST(OutsideText, ControlBytesNeverPassRaw)
{
    // The NUL case passes its length, 8, because a string built from the bare literal would end at
    // "nul".
    const EscapeCase cases[] = {
        {"plain text", "plain text"},
        {"a\nb", "a\\nb"},
        {"tab\there\r", "tab\\there\\r"},
        {"back\\slash", "back\\\\slash"},
        {"\x1b[2J\x07", "\\x1b[2J\\x07"},
        {std::string("nul\0byte", 8), "nul\\x00byte"},
        {"del\x7f", "del\\x7f"},
        {"caf\xc3\xa9 \xe2\x9c\x93", "caf\xc3\xa9 \xe2\x9c\x93"}, // UTF-8 stays readable
        {"csi\xc2\x9b" "31m", "csi\\u009b31m"},                  // a C1 control some terminals obey
        {"nbsp\xc2\xa0", "nbsp\xc2\xa0"},
        {"bad\xff\xfe", "bad\\xff\\xfe"},
        {"overlong\xc0\xaf", "overlong\\xc0\\xaf"},
        {"surrogate\xed\xa0\x80", "surrogate\\xed\\xa0\\x80"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OutsideText::Printable(c.in), c.out) << c.in;
}

TEST(OutsideText, LongTextIsCutAndACutSequenceIsEscaped)
{
    // The limit counts input bytes, not output: the two-byte letter cut at 3 below gives nine
    // characters, dots included. Text exactly at the limit gets no dots.
    EXPECT_EQ(OutsideText::Printable("abcdef", 3), "abc...");
    EXPECT_EQ(OutsideText::Printable("abc", 3), "abc");
    // The limit falls inside a two-byte letter: its first byte alone is not text.
    EXPECT_EQ(OutsideText::Printable("ab\xc3\xa9", 3), "ab\\xc3...");
    std::string huge(5000, '9');
    EXPECT_EQ(OutsideText::Printable(huge, 40).size(), 43u);
}

TEST(OutsideText, AnAssembledLineKeepsItsEscapesAndLosesItsControls)
{
    const EscapeCase cases[] = {
        {"plain line", "plain line"},
        {"key \\x1b already escaped", "key \\x1b already escaped"}, // read the same as before
        {"two\nlines\r\nError: forged", "two\\nlines\\r\\nError: forged"},
        {"\x1b[2J\x07" "bell", "\\x1b[2J\\x07bell"},
        {"csi\xc2\x9b" "31m and caf\xc3\xa9", "csi\\u009b31m and caf\xc3\xa9"},
        {"bad\xff", "bad\\xff"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OutsideText::OneLine(c.in), c.out) << c.in;
    // Escaped pieces go through the guard unchanged.
    const std::string hostile = "\x1b]0;title\x07\\\n";
    // Running Printable twice would double the backslashes it had written, which is why the outer
    // pass is OneLine.
    EXPECT_EQ(OutsideText::OneLine(OutsideText::Printable(hostile)), OutsideText::Printable(hostile));
}

TEST(OutsideText, Utf8Checks)
{
    EXPECT_TRUE(OutsideText::IsUtf8(""));
    EXPECT_TRUE(OutsideText::IsUtf8("\xf0\x9f\x9a\xb2"));
    EXPECT_FALSE(OutsideText::IsUtf8("\xf0\x9f\x9a"));
    EXPECT_FALSE(OutsideText::IsUtf8("\xf4\x90\x80\x80")); // past U+10FFFF
}

} // namespace
