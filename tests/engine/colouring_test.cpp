// SPDX-License-Identifier: MIT
// The colouring: palettes cycled with density and offset, the bounded colour, the
// .map reader's refusals and the identity that tells colourings apart.
#include "engine/colouring.h"
#include "engine/kernels.h"
#include "engine/palettes.h"
#include "engine/picture_description.h"
#include "engine/row_band.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

// Checks how an iteration count, and for the smooth rule the orbit's magnitude too, becomes a
// colour. The mapping tests build a Colouring from a palette, hand it to CountColours with an
// iteration limit and a flag for the bounded colour, and compare what comes back with the expected
// entries. Others hold the identity text, the built-in palettes and the .map parser to fixed
// answers. The last test renders rows of a picture on each available kernel, which covers the way
// from PictureSpec to finished RGB bytes.
Colouring WithEntries(std::vector<COLORREF> entries, double density = 1.0, int offset = 0)
{
    Colouring colouring;
    colouring.paletteName = "test.map";
    colouring.entries = std::move(entries);
    colouring.density = density;
    colouring.offset = offset;
    return colouring;
}

// Red equals the entry's number, so no two entries are alike and a wrong index shows as a wrong
// colour. Up to 256 entries keep each channel within a byte.
std::vector<COLORREF> Ramp(int entries)
{
    std::vector<COLORREF> ramp;
    for (int entry = 0; entry < entries; ++entry)
        ramp.push_back(RGB(entry, 255 - entry, entry / 2));
    return ramp;
}

} // namespace

// The identity goes by the colours: WithEntries names its palette test.map, yet the text is still
// empty because the entries, density, offset and rule are the default ones.
TEST(ColouringTest, ClassicIsTheDefaultAndItsIdentityIsEmpty)
{
    const NamedPalette &first = BuiltInPalettes().front();
    EXPECT_EQ(first.name, "Classic");
    EXPECT_EQ(first.entries, Colouring {}.entries);
    EXPECT_TRUE(Colouring {}.IsDefault());
    EXPECT_EQ(Colouring {}.Identity(), "");
    // The same colours read from a file make the same picture.
    EXPECT_EQ(WithEntries(first.entries).Identity(), "");
}

TEST(ColouringTest, CountGetsEntryOfFloorCountTimesDensityPlusOffsetModuloEntries)
{
    struct Case
    {
        int entries;
        double density;
        int offset;
        Count count;
        int entry;
    };
    // The entry is floor(count * density) + offset, wrapped into the palette. With 5 entries,
    // density 2.5, offset 1 and count 3 that is 7 + 1 = 8, so entry 3. A negative sum wraps
    // upwards: offset -12 and count 3 give -9, which is entry 1.
    const Case cases[] = {
        {5, 1.0, 0, 0, 0},      {5, 1.0, 0, 7, 2},   {5, 1.0, 0, 1'000'003, 3},
        {256, 1.0, 0, 300, 44}, {1, 1.0, 0, 99, 0},  {5, 1.0, 2, 4, 1},
        {5, 1.0, -1, 0, 4},     {5, 1.0, -12, 3, 1}, {5, 0.5, 0, 7, 3},
        {5, 0.5, 0, 1001, 0},   {5, 2.5, 1, 3, 3},   {64, 0.25, 10, 1'000'000, 26},
    };
    for (const Case &c : cases) {
        // The limit lies above every count in the table and the bounded flag is off, so no case
        // falls on the set's colour.
        const CountColours colours(WithEntries(Ramp(c.entries), c.density, c.offset), 2'000'000,
                                   false);
        EXPECT_EQ(int(colours.Index(c.count)), c.entry)
            << c.entries << " entries, density " << c.density << ", offset " << c.offset
            << ", count " << c.count;
        EXPECT_EQ(colours.Colour(c.count), Ramp(c.entries)[std::size_t(c.entry)]);
        // Rows give what single counts give, in the tables and past them.
        const Count row[] = {c.count, c.count};
        std::uint8_t indices[2] = {};
        std::uint32_t pixels[2] = {};
        colours.IndexRow(row, 2, indices);
        colours.ArgbRow(row, 2, pixels);
        EXPECT_EQ(int(indices[1]), c.entry);
        EXPECT_EQ(pixels[1], ToArgb(Ramp(c.entries)[std::size_t(c.entry)]));
    }
}

TEST(ColouringTest, TheSetKeepsTheBoundedColourWhateverThePalette)
{
    // The sizes reach the edge of a 256-colour palette: 255 entries leave one place for the
    // bounded colour, 256 leave none.
    for (const int entries : {1, 14, 64, 255, 256}) {
        const CountColours colours(WithEntries(Ramp(entries), 0.75, 3), 500, true);
        EXPECT_LE(colours.Palette().size(), 256u);
        const COLORREF bounded = colours.Colour(500);
        if (entries < 256)
            EXPECT_EQ(bounded, kBoundedColor) << entries;
        else // no room for another colour: the entry nearest to it
            EXPECT_EQ(colours.Palette()[colours.Index(500)], bounded);
        // Below the limit the rule colours as unbounded.
        const CountColours unbounded(WithEntries(Ramp(entries), 0.75, 3), 500, false);
        EXPECT_EQ(colours.Colour(499), unbounded.Colour(499));
    }
}

TEST(ColouringTest, BuiltInGradientsCloseOnThemselvesAndAreFoundByAnyCase)
{
    for (const NamedPalette &palette : BuiltInPalettes()) {
        ASSERT_FALSE(palette.entries.empty());
        EXPECT_LE(palette.entries.size(), kMaxPaletteEntries);
        // The address is compared, so the lookup has to return the list's own element, and two
        // built-in names that differ only by case would fail here.
        EXPECT_EQ(BuiltInPalette(palette.name), &palette);
    }
    EXPECT_EQ(BuiltInPalette("sunset"), BuiltInPalette("Sunset"));
    EXPECT_EQ(BuiltInPalette("Nonesuch"), nullptr);
    // Neighbouring entries of a gradient, the last and the first too, lie close.
    const std::vector<COLORREF> &sunset = BuiltInPalette("Sunset")->entries;
    for (std::size_t entry = 0; entry < sunset.size(); ++entry) {
        const COLORREF a = sunset[entry], b = sunset[(entry + 1) % sunset.size()];
        EXPECT_LE(std::abs(GetRValue(a) - GetRValue(b)) + std::abs(GetGValue(a) - GetGValue(b))
                      + std::abs(GetBValue(a) - GetBValue(b)),
                  120)
            << entry;
    }
}

TEST(ColouringTest, IdentityTellsPaletteDensityAndOffsetApart)
{
    const Colouring ramp = WithEntries(Ramp(3));
    EXPECT_EQ(ramp.Identity(), "palette test.map (3 entries fe7f0f9b) density 1 offset 0");
    // The file alone, in printable text.
    Colouring elsewhere = ramp;
    // The folder is dropped, and the two bytes of the accented letter and the newline each become
    // a question mark, which makes three.
    elsewhere.paletteName = "/maps/caf\xc3\xa9\nx.map";
    EXPECT_EQ(elsewhere.Identity(), "palette caf???x.map (3 entries fe7f0f9b) density 1 offset 0");
    // Each differs from the ramp in one respect: number of entries, density, offset, or a single
    // blue value. The last has the same name and entry count, so only the eight hex digits can
    // tell it apart.
    const Colouring others[]
        = {WithEntries(Ramp(4)), WithEntries(Ramp(3), 0.5), WithEntries(Ramp(3), 1.0, 1),
           WithEntries({RGB(0, 255, 1), RGB(1, 254, 0), RGB(2, 253, 1)})};
    for (const Colouring &other : others)
        EXPECT_NE(other.Identity(), ramp.Identity()) << other.Identity();
}

TEST(ColouringTest, MapTextGivesOneEntryPerLineOrRefusesTheLine)
{
    struct Case
    {
        std::string text;
        std::vector<COLORREF> entries;
        const char *error;
    };
    const std::string full(256, 'x');
    std::string tooMany;
    for (int line = 0; line < 257; ++line)
        tooMany += "1 2 3\n";
    const Case cases[] = {
        {"0 0 0\n255 128 7\n", {RGB(0, 0, 0), RGB(255, 128, 7)}, ""},
        {"  12\t34  56 the rest is a comment 999\r\n\n1 2 3", {RGB(12, 34, 56), RGB(1, 2, 3)}, ""},
        {"1 2 3junk\n", {RGB(1, 2, 3)}, ""},
        {tooMany, {}, "line 257: a palette holds at most 256 entries"},
        {"0 0 0\n0 256 0\n", {}, "line 2: the numbers of a colour lie from 0 to 255"},
        {"0 0 -1\n", {}, "line 1: the numbers of a colour lie from 0 to 255"},
        {"1 2 99999999999999999999\n", {}, "line 1: the numbers of a colour lie from 0 to 255"},
        {"\n\nred green blue\n", {}, "line 3: an entry is three numbers R G B from 0 to 255"},
        {"1 2\n", {}, "line 1: an entry is three numbers R G B from 0 to 255"},
        {"1.5 2 3\n", {}, "line 1: an entry is three numbers R G B from 0 to 255"},
        {"", {}, "the palette holds no entries"},
        {std::string("1 2 3\n\0\n", 8),
         {},
         "line 2: an entry is three numbers R G B from 0 to 255"},
    };
    for (const Case &c : cases) {
        const MapPaletteText read = ParseMapPalette(c.text);
        EXPECT_EQ(read.error, c.error) << c.text.substr(0, 40);
        // A refused text gives no entries, even when its earlier lines were good.
        EXPECT_EQ(read.entries, c.entries) << c.text.substr(0, 40);
    }
    std::string exactlyFull;
    for (int line = 0; line < 256; ++line)
        exactlyFull += std::to_string(line) + " 0 0\n";
    EXPECT_EQ(ParseMapPalette(exactlyFull).entries.size(), 256u);
}

TEST(ColouringTest, RulesAreNamedCycleAndSmooth)
{
    EXPECT_EQ(ColouringRuleFromName("cycle"), ColouringRule::Cycle);
    EXPECT_EQ(ColouringRuleFromName("smooth"), ColouringRule::Smooth);
    for (const char *wrong : {"", "Smooth", "cycles", "linear"})
        EXPECT_EQ(ColouringRuleFromName(wrong), std::nullopt) << wrong;
    Colouring smooth;
    smooth.rule = ColouringRule::Smooth;
    EXPECT_FALSE(smooth.IsDefault());
    // The rule is part of the identity, so Classic colours under the smooth rule no longer give
    // the empty text.
    EXPECT_EQ(smooth.Identity(), "palette Classic (14 entries cac35e5d) density 1 offset 0 smooth");
}

// The escape value at chosen magnitudes of the orbit kIterationsPastEscape (3)
// iterations past the escape: log |z| = 1 puts count c on entry c + 3,
// log |z| = sqrt 2 halfway between entries c + 2 and c + 3.
TEST(ColouringTest, SmoothPlacesTheEscapeValueBetweenTwoEntries)
{
    const double onEntry = std::exp(2.0); // |z|^2 with log |z| = 1
    const double halfway = std::exp(2.0 * std::sqrt(2.0));
    const std::vector<COLORREF> ramp = {RGB(0, 0, 0), RGB(100, 200, 255), RGB(200, 0, 51)};
    struct Case
    {
        Count count;
        double magnitude;
        double density;
        int offset;
        COLORREF colour;
    };
    // The place on the palette is (count + 3 - log2(log |z|)) * density + offset, wrapped, and its
    // fraction mixes two neighbours. Count 5 halfway is at 7.5, which wraps to 1.5. At 1e308 log
    // |z| is about 354.6 and its log2 about 8.47, so count 2 lands near -3.47. That wraps to 2.53,
    // just past halfway from the last entry to the first, and red is 200 * 0.47 = 94.
    const Case cases[] = {
        {4, onEntry, 1.0, 0, ramp[1]}, // entry 7 mod 3
        {5, onEntry, 1.0, 0, ramp[2]},
        {4, onEntry, 1.0, 1, ramp[2]},
        {5, halfway, 1.0, 0, RGB(150, 100, 153)}, // halfway from entry 1 to 2, halves up
        {4, halfway, 1.0, 0, RGB(50, 100, 128)}, // from entry 0 to 1: 127.5 up to 128
        {3, halfway, 1.0, 0, RGB(100, 0, 26)}, // from the last entry back to the first
        {4, onEntry, 0.25, 0, RGB(175, 50, 102)}, // 7 * 0.25: from entry 1 to 2, 3/4 on
        // An orbit that overflowed is placed as the largest finite magnitude.
        {2, 1.0e308, 1.0, 0, RGB(94, 0, 24)},
        {2, std::numeric_limits<double>::infinity(), 1.0, 0, RGB(94, 0, 24)},
    };
    for (const Case &c : cases) {
        Colouring colouring = WithEntries(ramp, c.density, c.offset);
        colouring.rule = ColouringRule::Smooth;
        const CountColours colours(colouring, 254, false);
        EXPECT_EQ(colours.Colour(c.count, c.magnitude), c.colour)
            << c.count << " " << c.magnitude << " " << c.density << " " << c.offset;
    }
}

TEST(ColouringTest, SmoothGivesTheSetOneColour)
{
    for (const bool bounded : {false, true}) {
        Colouring colouring = WithEntries(Ramp(64), 0.3, 5);
        colouring.rule = ColouringRule::Smooth;
        const CountColours colours(colouring, 1000, bounded);
        Colouring cycle = colouring;
        cycle.rule = ColouringRule::Cycle;
        // A point that reaches the limit has not escaped, so its magnitude must not move the
        // colour. The cycle rule supplies the expected one: unbounded, floor(1000 * 0.3) + 5 =
        // 305, which is entry 49 of 64.
        const COLORREF setColour = CountColours(cycle, 1000, bounded).Colour(1000);
        EXPECT_EQ(setColour,
                  bounded ? kBoundedColor : CountColours(cycle, 1000, false).Colour(1000));
        for (const double magnitude : {0.0, 1.5, 4.0, 17.0, 1e300})
            EXPECT_EQ(colours.Colour(1000, magnitude), setColour) << bounded << magnitude;
    }
}

// The top of the home picture, where bands of counts are many pixels wide, in
// Sunset at density 8: the cycle jumps eight entries from one count to the next,
// the smooth picture changes a little from pixel to pixel across those edges too,
// and every kernel gives it alike.
TEST(ColouringTest, SmoothIsContinuousAcrossARowBandOnEveryKernel)
{
    PictureSpec pictureSpec;
    pictureSpec.width = 400;
    pictureSpec.height = 300;
    const int rows = 30;
    pictureSpec.colouring = WithEntries(BuiltInPalette("Sunset")->entries, 8.0);
    // The lambda refers to pictureSpec, so changing the rule further down changes what the next
    // call renders.
    const auto render = [&](Kernel kernel) {
        std::vector<std::uint8_t> rgb(std::size_t(pictureSpec.width) * 3 * std::size_t(rows));
        NoProgress progress;
        RgbRowBand(progress, pictureSpec, 0, rows, rgb.data(),
                   std::ptrdiff_t(pictureSpec.width) * 3, RenderSettings {kernel, 3});
        return rgb;
    };
    const auto largestStep = [&](const std::vector<std::uint8_t> &rgb) {
        int largest = 0;
        for (int row = 0; row < rows; ++row)
            for (int column = 0; column + 1 < pictureSpec.width; ++column)
                for (int channel = 0; channel < 3; ++channel) {
                    const std::size_t at
                        = (std::size_t(row) * std::size_t(pictureSpec.width) + std::size_t(column))
                            * 3
                        + std::size_t(channel);
                    largest = std::max(largest, std::abs(int(rgb[at]) - int(rgb[at + 3])));
                }
        return largest;
    };
    const int cycleStep = largestStep(render(Kernel::Scalar));
    pictureSpec.colouring.rule = ColouringRule::Smooth;
    const std::vector<std::uint8_t> smooth = render(Kernel::Scalar);
    // The lower bound on the cycle shows that the rows really cross edges between counts, without
    // which a small smooth step would prove nothing.
    EXPECT_GE(cycleStep, 64);
    EXPECT_LE(largestStep(smooth), 8) << "cycle: " << cycleStep;
    for (const Kernel kernel : AvailableKernels())
        EXPECT_EQ(render(kernel), smooth) << KernelName(kernel);
}
