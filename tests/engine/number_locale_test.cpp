// SPDX-License-Identifier: MIT
// Tests that deep locations' texts keep a decimal point whatever the user's locale.
#include "engine/deep_location.h"
#include "tests/support/decimal_comma_locale.h"

#include <gtest/gtest.h>

namespace {

TEST(NumberLocale, DeepTextsKeepADecimalPointUnderADecimalComma)
{
    const zorve::test::DecimalCommaLocale comma;
    if (!comma.Active())
        GTEST_SKIP() << "SKIPPED: no locale with a decimal comma could be had";
    const std::optional<Location> location = LocationFromDecimals(
        "-0.74364388703715870475219152463709650", "0.1318259042053", "3.2e145");
    ASSERT_TRUE(location.has_value());
    EXPECT_EQ(ScaleFigures(*location, 3), "3.2e+145");
    // A rule with every digit hands back its location, not home.
    const Location back = LocationFrom(DeepLocationOf(*location, LocationBits(*location, 640)));
    EXPECT_EQ(ParseLocationText(LocationText(back)), back);
    EXPECT_NE(back, kHomeLocation);
    EXPECT_EQ(DecimalsOf(back).scale.find(','), std::string::npos) << DecimalsOf(back).scale;
    const auto [x, y] = ReadoutTexts(*location, 640, 480, 10, 10);
    EXPECT_EQ(x.find(','), std::string::npos) << x;
    EXPECT_EQ(y.find(','), std::string::npos) << y;
}

} // namespace
