/*
 * Pins the length limit of MaskSecret: nine characters still show the last four, while eight are
 * masked completely.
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

} // namespace
