// SPDX-License-Identifier: MIT
// The built-in palettes and the .map reader.
#include "palettes.h"

#include "colouring.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace {

// A gradient that closes on itself, so that the cycle has no seam: stops spaced
// evenly, interpolated linearly into entries colours, the last stop leading back
// to the first.
std::vector<COLORREF> ClosedGradient(const std::vector<COLORREF> &stops, int entries)
{
    std::vector<COLORREF> colours;
    const int stopCount = int(stops.size());
    for (int entry = 0; entry < entries; ++entry) {
        // Stays below stopCount, so from is a valid index. With 5 stops and 64 entries, entry 13
        // lies at 1.015625: just past stop 1, with t = 0.015625.
        const double position = double(entry) * stopCount / entries;
        const int from = int(position);
        const double t = position - from;
        const COLORREF a = stops[std::size_t(from)];
        // The wrap closes the cycle: from the last stop, the blend runs towards stop 0.
        const COLORREF b = stops[std::size_t((from + 1) % stopCount)];
        const auto mix = [t](int x, int y) {
            // Adding 0.5 before the cut to int rounds to nearest, as channels are never negative.
            // Entry 1 of Grey has t = 0.03125, so 7.97 becomes 8.
            return int(x + (y - x) * t + 0.5);
        };
        colours.push_back(RGB(mix(GetRValue(a), GetRValue(b)), mix(GetGValue(a), GetGValue(b)),
                              mix(GetBValue(a), GetBValue(b))));
    }
    return colours;
}

std::vector<NamedPalette> MakeBuiltIns()
{
    // 64 entries a turn: bands a few iterations wide near the set, where counts
    // crowd, and a calm wash far from it, at any depth.
    constexpr int kTurn = 64;
    std::vector<NamedPalette> palettes;
    palettes.push_back({"Classic", std::vector<COLORREF>(kPalette.begin(), kPalette.end())});
    // Deep blue through white to gold and dark brown: strong contrast between
    // neighbouring bands, and no hue that hides the filaments.
    palettes.push_back({"Sunset",
                        ClosedGradient({RGB(0, 7, 100), RGB(32, 107, 203), RGB(237, 255, 255),
                                        RGB(255, 170, 0), RGB(80, 20, 0)},
                                       kTurn)});
    // The stops climb to pale yellow and return through the same colours, so the brightest entry
    // is 32, half way round, and the way back to black is as gradual as the way up.
    palettes.push_back({"Fire",
                        ClosedGradient({RGB(0, 0, 0), RGB(160, 0, 0), RGB(255, 140, 0),
                                        RGB(255, 255, 160), RGB(255, 140, 0), RGB(160, 0, 0)},
                                       kTurn)});
    palettes.push_back({"Ocean",
                        ClosedGradient({RGB(0, 10, 40), RGB(0, 90, 140), RGB(120, 220, 230),
                                        RGB(250, 255, 255), RGB(120, 220, 230), RGB(0, 90, 140)},
                                       kTurn)});
    palettes.push_back({"Grey", ClosedGradient({RGB(0, 0, 0), RGB(255, 255, 255)}, kTurn)});
    return palettes;
}

bool SameName(std::string_view a, std::string_view b)
{
    // Sizes are compared first because std::equal reads as many characters of b as a has. The
    // casts matter too: std::tolower is undefined for a negative char other than EOF.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x))
                   == std::tolower(static_cast<unsigned char>(y));
           });
}

bool IsBlank(char c)
{
    // A carriage return counts as blank, so lines ending in CR LF read like those ending in LF
    // alone.
    return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v';
}

} // namespace

const std::vector<NamedPalette> &BuiltInPalettes()
{
    // Built once, on the first call, and kept until the program ends, so pointers handed out by
    // BuiltInPalette stay valid.
    static const std::vector<NamedPalette> palettes = MakeBuiltIns();
    return palettes;
}

const NamedPalette *BuiltInPalette(std::string_view name)
{
    for (const NamedPalette &palette : BuiltInPalettes())
        if (SameName(palette.name, name))
            return &palette;
    return nullptr;
}

MapPaletteText ParseMapPalette(std::string_view text)
{
    MapPaletteText result;
    // Drops the entries read so far, so a refused text never yields part of a palette.
    const auto refuse = [&result](std::size_t line, const std::string &why) {
        result.entries.clear();
        result.error = "line " + std::to_string(line) + ": " + why;
        return result;
    };
    std::size_t lineNumber = 0;
    while (!text.empty()) {
        ++lineNumber;
        // Without a newline find gives npos, and the minimum takes the rest of the text as the
        // last line.
        const std::size_t end = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, end);
        // Skips the newline as well; the clamp covers a last line without one, where end + 1 would
        // pass the end of the text.
        text.remove_prefix(std::min(end + 1, text.size()));

        std::size_t at = 0;
        const auto skipBlanks = [&] {
            while (at < line.size() && IsBlank(line[at]))
                ++at;
        };
        skipBlanks();
        if (at == line.size())
            continue;
        // Tested only once a line is known to hold something, so blank lines after entry 256 are
        // still accepted.
        if (result.entries.size() == kMaxPaletteEntries)
            return refuse(lineNumber,
                          "a palette holds at most " + std::to_string(kMaxPaletteEntries)
                              + " entries");
        int channels[3] = {};
        for (int &channel : channels) {
            const bool last = &channel == &channels[2];
            skipBlanks();
            const char *first = line.data() + at;
            const char *lineEnd = line.data() + line.size();
            long value = 0;
            // from_chars skips no blanks and takes no plus sign, hence the skipBlanks before it.
            // On a line with only two numbers the third read gets an empty range and fails as
            // invalid.
            const auto [next, failure] = std::from_chars(first, lineEnd, value);
            // Whatever follows the third number is a comment.
            const bool ends = last || next == lineEnd || IsBlank(*next);
            // A number too long for a long is still a number, so it gets the range message rather
            // than the one about the form of an entry.
            if (failure == std::errc::result_out_of_range && ends)
                return refuse(lineNumber, "the numbers of a colour lie from 0 to 255");
            if (failure != std::errc() || !ends)
                return refuse(lineNumber, "an entry is three numbers R G B from 0 to 255");
            // Catches values that fit a long but not a channel, such as 256 or -1.
            if (value < 0 || value > 255)
                return refuse(lineNumber, "the numbers of a colour lie from 0 to 255");
            channel = int(value);
            // The next channel resumes right after the digits just read.
            at = std::size_t(next - line.data());
        }
        result.entries.push_back(RGB(channels[0], channels[1], channels[2]));
    }
    if (result.entries.empty())
        result.error = "the palette holds no entries";
    return result;
}
