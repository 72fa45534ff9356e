// SPDX-License-Identifier: MIT
// Tests of the Favorites dialog's texts of a location at every depth.
#include "engine/deep_location.h"
#include "favorites/favorite.h"
#include "favorites/favorite_texts.h"
#include "tests/support/decimal_comma_locale.h"

#include <QLocale>
#include <cmath>
#include <gtest/gtest.h>
#include <string>

namespace {

// Digits that cannot be read give the home location, whose texts would then fail the comparison in
// the cases below.
Location Deep(const char *x, const char *y, const char *scale)
{
    return LocationFromDecimals(x, y, scale).value_or(kHomeLocation);
}

TEST(FavoriteTexts, FixedFormatsUpToTheirDepthAndEnoughDigitsPastIt)
{
    // The point stays a point under a decimal comma, in Qt's and in the C library's locale.
    QLocale::setDefault(QLocale(QLocale::German));
    const zorve::test::DecimalCommaLocale comma;
    struct Case
    {
        const char *what;
        Location location;
        const char *x, *y, *scale;
    };
    // The expected texts include their padding: at least 16 characters for x and y, 17 for the
    // scale. The fixed form has 13 decimals for the centre. At 4e11 the match tolerance, 0.04 /
    // scale, is 1e-13, just what 13 decimals can show; at 1e12 it is 4e-14, and the centre needs
    // more digits.
    const Case cases[] = {
        {"shallow", {-0.75, 0.1, 2.0}, "-0.7500000000000", "0.1000000000000 ", "2.0              "},
        {"the deepest fixed texts",
         {-0.7436438870371587, 0.131825904205312, 4e11},
         "-0.7436438870372",
         "0.1318259042053 ",
         "400000000000.0   "},
        {"just past them",
         {-0.7436438870371587, 0.131825904205312, 1e12},
         "-0.7436438870371587",
         "0.131825904205312",
         "1000000000000    "},
        // 35 decimals place the centre to a hundredth of the tolerance at 2.5e30.
        {"digits at 2.5e30",
         Deep("-0.74364388703715870475219152463709650123456", "0.1318259042053119704931320563851",
              "2.5e30"),
         "-0.7436438870371587047521915246370965", "0.1318259042053119704931320563851",
         "2.5e+30          "},
        {"a scale past the doubles", Deep("-0.75", "0.1", "3.2e400"), "-0.7500000000000",
         "0.1000000000000 ", "3.2e+400         "},
        {"not finite: as stored",
         {std::nan(""), 0.5, 1e20},
         "nan             ",
         "0.5000000000000 ",
         "100000000000000000000.0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const FavoriteTexts texts = TextsOfLocation(c.location);
        EXPECT_EQ(texts.x.toStdString(), c.x);
        EXPECT_EQ(texts.y.toStdString(), c.y);
        EXPECT_EQ(texts.scale.toStdString(), c.scale);
    }
    // The default locale belongs to the whole process, so it is put back for the tests that run
    // after this one.
    QLocale::setDefault(QLocale::system());
}

// kBase and some 12 match tolerances (0.04 / scale) more.
const char *const kBase = "-1.7400623825793399052214";
std::string PastTheTolerance(int scaleExponent)
{
    // kBase has 22 decimals, so the 5 lands one place after decimal number scaleExponent. At
    // exponent 38 there are 16 zeros and the added part is 5e-39, against a tolerance of 4e-40. An
    // exponent below 22 would wrap around in the cast to size_t.
    return kBase + std::string(std::size_t(scaleExponent - 22), '0') + "5";
}

Favorite FavoriteAt(const Location &location)
{
    Favorite favorite;
    favorite.SetLocation(location);
    return favorite;
}

TEST(FavoriteTexts, LocationsThatDoNotMatchReadDifferentlyAtAnyDepth)
{
    // The last two exponents are beyond the range of a double, so there the scale exists as digits
    // alone.
    for (int exponent : {38, 100, 600, 3999}) {
        SCOPED_TRACE(exponent);
        const std::string scale = "1e" + std::to_string(exponent);
        const Location a = Deep(PastTheTolerance(exponent).c_str(), "0.1", scale.c_str());
        const Location b = Deep(kBase, "0.1", scale.c_str());
        // Makes sure that the pair really does not match; two favourites that match may well share
        // a text.
        ASSERT_EQ(FavoriteAt(a).Matches(FavoriteAt(b)), FALSE);
        // If the texts were equal, a user could not tell the two favourites apart in the dialog.
        EXPECT_NE(TextsOfLocation(a).x, TextsOfLocation(b).x);
    }
    // They differ in the 40th digit at 1e38.
    const Location a = Deep("-0.7436438870371587047521915246370965001", "0.1", "1e38");
    const Location b = Deep("-0.7436438870371587047521915246370965002", "0.1", "1e38");
    EXPECT_NE(TextsOfLocation(a).x, TextsOfLocation(b).x);
}

} // namespace
