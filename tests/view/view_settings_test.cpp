// SPDX-License-Identifier: MIT
// Tests of the view's stored texts and their reading.
#include "engine/deep_location.h"
#include "engine/palettes.h"
#include "framework/base/c_runtime.h"
#include "framework/base/profile.h"
#include "view/stopwatch.h"
#include "view/view_settings.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <clocale>
#include <gtest/gtest.h>
#include <limits>

namespace {

// Pins the texts in which the view's location, limit, print factor and colours are stored, what
// each stored text reads back as, and the wrapping arithmetic of the stopwatch. The first tests
// call the formatting and reading functions directly with texts in memory. The later ones write
// through QSettings and read through a Profile built with the same two names, so both must reach
// the same store. That store outlives a single test, which is why each of them sets or removes its
// own keys before it reads.
TEST(ViewSettings, FormatsKeepTheirDecimalsAndPadding)
{
    EXPECT_EQ(CoordinateSetting(0.0), "0.0000000000000 ");
    // The fourteenth decimal is 5 with a 1 after it, so the thirteenth rounds up from 1 to 2. With
    // its sign this text fills all 16 characters, while 0.0 above needs one blank to reach that
    // width.
    EXPECT_EQ(CoordinateSetting(-0.743643887037151), "-0.7436438870372");
    EXPECT_EQ(ScaleSetting(1.0), "1.000              ");
    EXPECT_EQ(ScaleSetting(12345.6789), "12345.679          ");
    // Three decimals cannot hold this scale, so it is stored as zero, a text that reads back as
    // scale 1.0 rather than as 0.
    EXPECT_EQ(ScaleSetting(0.0004), "0.000              ");
}

TEST(ViewSettings, FormatsIgnoreTheUsersLocale)
{
    const char *previous = std::setlocale(LC_ALL, nullptr);
    // The text is copied because the next setlocale call may overwrite the buffer that the
    // returned pointer refers to.
    const std::string saved = previous ? previous : "C";
    // Any installed locale with a decimal comma will do; if none is, the C locale still must hold.
    for (const char *name : {"de_DE.UTF-8", "fr_FR.UTF-8", "C.UTF-8"})
        if (std::setlocale(LC_ALL, name))
            break;
    // Under a decimal comma, plain printf would write "0,5000000000000" and plain atof would stop
    // at the point in "0.25" and return 0.
    EXPECT_EQ(CoordinateSetting(0.5), "0.5000000000000 ");
    EXPECT_EQ(atofC("0.25"), 0.25);
    // The locale belongs to the whole process, so it is put back for the tests that run after this
    // one. The EXPECT macros don't leave the function, so a failed check still gets here.
    std::setlocale(LC_ALL, saved.c_str());
}

struct StoredLocation
{
    const char *x, *y, *scale;
    Location expected;
};

TEST(ViewSettings, StoredTextsReadBackAsTheRuntimeWouldAndNeverAsAnUnusableScale)
{
    // A coordinate takes the number at the start of its text, after leading blanks, so "
    // -1.25xyz" gives -1.25 and "0x10" gives 16. No number, nan, infinity or an overflow such as
    // "1e400" gives 0. A scale must also be above zero, otherwise it becomes 1.0. Each field falls
    // back separately: in the row with scale "inf" the coordinates 16 and 2 are kept.
    const StoredLocation cases[] = {
        {"-0.7436438870372",
         "0.1318259042053",
         "12345.679          ",
         {-0.7436438870372, 0.1318259042053, 12345.679}},
        {"0.5000000000000 ", "  -1.25xyz", "2", {0.5, -1.25, 2.0}},
        {"", "", "1.0", {0.0, 0.0, 1.0}},
        {"abc", "1e400", "0.000              ", {0.0, 0.0, 1.0}},
        {"nan", "inf", "-3", {0.0, 0.0, 1.0}},
        {"0x10", "+2", "inf", {16.0, 2.0, 1.0}},
        {"1", "2", "1e-5", {1.0, 2.0, 1e-5}},
        // Digits that the doubles do not hold, as a deep location is stored.
        {"1", "2", "1e600", *ParseLocationText("1,2,1e600")},
        {"-0.74364388703715870475219150611477", "0.1318259042053", "1e20",
         *ParseLocationText("-0.74364388703715870475219150611477,0.1318259042053,1e20")},
        // Past the largest scale, or digits in the format of doubles: read as doubles.
        {"0.1", "0.2", "1e5000", {0.1, 0.2, 1.0}},
        {"0.1234567890123",
         "123456.1234567890123",
         "1.000",
         {0.1234567890123, 123456.1234567890123, 1.0}},
    };
    for (const StoredLocation &c : cases)
        EXPECT_EQ(LocationFromSettings(c.x, c.y, c.scale), c.expected)
            << c.x << " " << c.y << " " << c.scale;
}

TEST(ViewSettings, CoordinatesRoundTripToThirteenDecimals)
{
    const Location deep {-0.743643887037151, 0.131825904205330, 98765.4321};
    const Location back = LocationFromSettings(CoordinateSetting(deep.x), CoordinateSetting(deep.y),
                                               ScaleSetting(deep.scale));
    // 5e-14 is half a unit of the thirteenth decimal, the largest error that rounding to the
    // stored text can cause.
    EXPECT_NEAR(back.x, deep.x, 5e-14);
    EXPECT_NEAR(back.y, deep.y, 5e-14);
    // Exact equality holds because the stored text is "98765.432", which reads as the same double
    // as this literal.
    EXPECT_EQ(back.scale, 98765.432);
}

TEST(ViewSettings, ALocationWithDigitsIsStoredAsItsDigitsAndReadsBackWhole)
{
    // Doubles without further digits must keep the fixed formats, so the three texts are compared
    // with the plain formatting functions.
    const Location shallow {-0.743643887037151, 0.131825904205330, 98765.4321};
    const LocationSettingTexts texts = LocationSettings(shallow);
    EXPECT_EQ(texts.x, CoordinateSetting(shallow.x));
    EXPECT_EQ(texts.y, CoordinateSetting(shallow.y));
    EXPECT_EQ(texts.scale, ScaleSetting(shallow.scale));
    // These need the digits for different reasons: the first for its long x, the second for a
    // scale beyond the range of double, the third for long coordinates. Cutting any field to a
    // double would break the equality below.
    for (const char *text :
         {"-0.7436438870371587047521915061147781,0.13182590420533,1e14", "0,0,1e600",
          "-1.76857365631527099328174291532954471,0.00096429685135828000017624272037,3.2e145"}) {
        const Location deep = *ParseLocationText(text);
        const LocationSettingTexts stored = LocationSettings(deep);
        EXPECT_EQ(LocationFromSettings(stored.x, stored.y, stored.scale), deep) << text;
    }
}

// The accepted range is 2 to 1000000000, both ends included, and anything outside gives 254
// instead of the nearest end. 4294967296 is 2^32, which would turn into 0 if cut to 32 bits.
// Blanks around the number are allowed, but "1e4" is not read as 10000.
TEST(ViewSettings, AStoredLimitOutOfRangeOrNoNumberReadsAsTheDefault)
{
    // nullptr: no "limit" stored.
    const std::pair<const char *, int> cases[] = {
        {nullptr, 254}, {"2", 2},    {"1000000000", 1000000000}, {" 5000 ", 5000},    {"1", 254},
        {"0", 254},     {"-5", 254}, {"1000000001", 254},        {"4294967296", 254}, {"abc", 254},
        {"1e4", 254},   {"", 254},
    };
    const Profile profile(QStringLiteral("Orlent Software"), QStringLiteral("Zorve"));
    for (const auto &[stored, limit] : cases) {
        {
            // The inner scope destroys this QSettings object before the check, and its destructor
            // writes out pending changes for the profile to read.
            QSettings settings(QStringLiteral("Orlent Software"), QStringLiteral("Zorve"));
            if (stored != nullptr)
                settings.setValue("Initial/limit", QString::fromLatin1(stored));
            else
                settings.remove("Initial/limit");
        }
        EXPECT_EQ(ReadInitialView(profile).limit, limit) << (stored ? stored : "(none)");
    }
}

// A factor above the range is not clamped: "9" gives 1, not 8.
TEST(ViewSettings, PrintSupersampleReadsFromOneToEightElseOne)
{
    // nullptr: no "supersample" stored.
    const std::pair<const char *, int> cases[] = {
        {nullptr, 1}, {"1", 1}, {"3", 3}, {"8", 8}, {"9", 1}, {"0", 1}, {"-2", 1}, {"x", 1},
    };
    const Profile profile(QStringLiteral("Orlent Software"), QStringLiteral("Zorve"));
    for (const auto &[stored, factor] : cases) {
        {
            QSettings settings(QStringLiteral("Orlent Software"), QStringLiteral("Zorve"));
            if (stored != nullptr)
                settings.setValue("Print/supersample", QString::fromLatin1(stored));
            else
                settings.remove("Print/supersample");
        }
        EXPECT_EQ(ReadPrintSupersample(profile), factor) << (stored ? stored : "(none)");
    }
    // Drops the whole group, as the last row would otherwise leave the text "x" in the store.
    QSettings(QStringLiteral("Orlent Software"), QStringLiteral("Zorve")).remove("Print");
}

TEST(ViewSettings, ColoursRoundTripAndUnusableOnesReadAsTheDefault)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString map = folder.filePath(QStringLiteral("two.map"));
    {
        // The scope closes the file, so its buffered bytes are on disk before ReadColours opens it
        // by the stored path.
        QFile file(map);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("10 20 30\n40 50 60\n");
    }
    Profile profile(QStringLiteral("Orlent Software"), QStringLiteral("Zorve"));
    // Removing the group name takes all keys below it, whatever an earlier step or run stored
    // there.
    const auto clear = [] {
        QSettings(QStringLiteral("Orlent Software"), QStringLiteral("Zorve")).remove("Colours");
    };
    clear();
    // The default writes nothing where nothing was stored.
    WriteColours(profile, Colouring {});
    EXPECT_FALSE(QSettings(QStringLiteral("Orlent Software"), QStringLiteral("Zorve"))
                     .childGroups()
                     .contains("Colours"));

    Colouring sunset;
    sunset.paletteName = "Sunset";
    // The entries are filled in by hand because the comparison covers them too: reading must bring
    // back the palette's colours along with its name.
    sunset.entries = BuiltInPalette("Sunset")->entries;
    sunset.density = 0.3;
    sunset.offset = -7;
    Colouring fromFile;
    fromFile.paletteName = map.toStdString();
    fromFile.entries = {RGB(10, 20, 30), RGB(40, 50, 60)};
    fromFile.offset = 1;
    Colouring smooth = sunset;
    smooth.rule = ColouringRule::Smooth;
    // The default comes last on purpose. Unlike the first write above, it now meets stored values
    // and must replace them, or the smooth Sunset colouring would be read again.
    for (const Colouring &colouring : {sunset, fromFile, smooth, Colouring {}}) {
        WriteColours(profile, colouring);
        EXPECT_EQ(ReadColours(profile), colouring) << colouring.paletteName;
        EXPECT_EQ(profile.GetProfileString("Colours", "colouring"),
                  colouring.rule == ColouringRule::Smooth ? "smooth" : "cycle");
    }

    // Each pair is stored alone after a clear, so a result equal to the default shows that this
    // one value was refused. "Smooth" is in the list because the stored word is matched with its
    // case; only "smooth" counts.
    const struct
    {
        const char *key;
        const char *value;
    } unusable[] = {
        {"palette", "Nonesuch"}, {"palette", "/no/such/file.map"},
        {"density", "0"},        {"density", "1e9"},
        {"density", "nan"},      {"offset", "x"},
        {"colouring", "Smooth"}, {"colouring", "linear"},
    };
    for (const auto &c : unusable) {
        clear();
        QSettings(QStringLiteral("Orlent Software"), QStringLiteral("Zorve"))
            .setValue(QStringLiteral("Colours/") + c.key, c.value);
        EXPECT_EQ(ReadColours(profile), Colouring {}) << c.key << " " << c.value;
    }
    clear();
}

TEST(Stopwatch, ElapsedWrapsIn32Bits)
{
    struct Case
    {
        // The start is in whole seconds, while base and expected are in milliseconds. The result
        // is the difference in seconds times 1000, plus the reading's milliseconds, less base:
        // from 100 to {102, 345} with base 1000 gives 2345 - 1000 = 1345.
        std::int32_t start;
        CStopwatch::Reading now;
        int base, expected;
    };
    // 2147484 seconds are 2147484000 milliseconds, 352 past 2^31, hence the minimum plus 352. In
    // the last row the seconds themselves wrap: from the largest to the smallest value is one
    // second, and 5 milliseconds more make 1005.
    const Case cases[] = {
        {100, {100, 0}, 0, 0},
        {100, {102, 345}, 0, 2345},
        {100, {102, 345}, 1000, 1345},
        // Readings past 2^31 milliseconds wrap; differences stay right.
        {0, {2147484, 0}, 0, std::numeric_limits<int>::min() + 352},
        {0, {2147484, 100}, 2147483600, 500}, // a render across the wrap
        {std::numeric_limits<std::int32_t>::max(),
         {std::numeric_limits<std::int32_t>::min(), 5},
         0,
         1005},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CStopwatch::ElapsedAt(c.start, c.now, c.base), c.expected)
            << c.start << " " << c.now.seconds;
    CStopwatch stopwatch;
    // Passing an earlier result back as the base measures the time since that moment.
    const int mark = stopwatch.Elapsed(0);
    EXPECT_GE(stopwatch.Elapsed(mark), 0);
    EXPECT_LT(stopwatch.Elapsed(mark), 1000);
}

} // namespace
