/*
 * Checks that masking prints a star per hidden byte and escapes whatever tail it shows.
 */
#include "platform/Secrets.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(MaskSecret, KeepsOnlyTheLastFourOfALongValueAndNothingOfAShortOne)
{
    EXPECT_EQ(platform::MaskSecret("K7L7E8J2Z3G1G2B1"), "************R6T3");
    EXPECT_EQ(platform::MaskSecret("123456789"), "*****6789");
    EXPECT_EQ(platform::MaskSecret("12345678"), "********");
    EXPECT_EQ(platform::MaskSecret(""), "");
}

TEST(MaskSecret, TheFourShownAreEscapedLikeAnyOutsideText)
{
    // Lengths count bytes: C2 9B plus "31" are the four shown, leaving nine stars. That literal is
    // split because \x9b would otherwise swallow the digits after it.
    const std::pair<const char*, const char*> cases[] = {
        {"123456789\x1b[2J", "*********\\x1b[2J"},
        {"123456789\n\aX\r", "*********\\n\\x07X\\r"},
        {"123456789\xc2\x9b" "31", "*********\\u009b31"},
    };
    for (const auto& [secret, masked] : cases)
        EXPECT_EQ(platform::MaskSecret(secret), masked) << secret;
}

} // namespace
