// SPDX-License-Identifier: MIT
// The colouring stage: how a picture's escape counts become colours and palette indices.
#pragma once

#include "colors.h"
#include "count.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct PictureSpec;

inline constexpr COLORREF kBackgroundColor = 0x00FFFF00; // cyan: where a pixel could not be set
inline constexpr COLORREF kBoundedColor
    = 0x00A0FFFF; // light yellow: counts at the limit when bounded

// The default colouring's cycle: count n gets kPalette[n mod 14].
inline constexpr std::array<COLORREF, 14> kPalette = {
    0x00FFFFFF, 0x000000FF, 0x0000FF00, 0x00FF0000, 0x0000FFFF, 0x00FFFF00, 0x00FF00FF,
    0x00787878, 0x00000078, 0x00007800, 0x00780000, 0x00007878, 0x00787800, 0x00780078,
};

// The rule that turns a pixel's escape into a place on the palette.
enum class ColouringRule {
    Cycle, // count n takes an entry of its own, the palette repeating
    Smooth, // a continuous escape value, between two entries mixed linearly
};
// "cycle" and "smooth", as the command line and the settings name them.
const char *ColouringRuleName(ColouringRule rule);
std::optional<ColouringRule> ColouringRuleFromName(std::string_view name);

// How counts become colours, as part of what a picture shows. The default is the
// 14-colour Classic cycle with the bounded colour for counts at the limit when the
// bounded switch is on; every field's default keeps today's picture.
struct Colouring
{
    // The palette's name: a built-in one, or the path of the .map file it was read
    // from (the identity names the file alone, wherever it lies).
    std::string paletteName = "Classic";
    // Its entries, from 1 to 256.
    std::vector<COLORREF> entries {kPalette.begin(), kPalette.end()};
    // Entries per iteration: count n has entry floor(n * density) + offset, modulo
    // the number of entries.
    double density = 1.0;
    int offset = 0;
    ColouringRule rule = ColouringRule::Cycle;

    bool IsDefault() const;
    // Text added to a picture's identity; empty for the default colouring. It names
    // the palette and its entries (by a checksum), so pictures of other colours,
    // even from a file of the same name, never pass as the same picture.
    std::string Identity() const;

    friend bool operator==(const Colouring &, const Colouring &) = default;
};

// Density lies in this range: beyond it pictures turn to one colour or to noise.
inline constexpr double kMinDensity = 0.01;
inline constexpr double kMaxDensity = 100.0;

// A colouring applied to the counts of one picture (its limit and bounded switch):
// the one place where counts become colours and palette indices. Every count maps
// to an index into Palette(), and its colour is that entry; the screen, paper, the
// clipboard and every picture file colour through this.
class CountColours
{
public:
    CountColours(const Colouring &colouring, int limit, bool bounded);
    explicit CountColours(const PictureSpec &pictureSpec);

    // The palette that indices point into: at most 256 entries. The colouring's
    // entries, then the bounded colour when bounded (with 256 entries, the bounded
    // counts take the entry nearest to it).
    const std::vector<COLORREF> &Palette() const { return m_palette; }
    // Smooth colours lie between the palette's entries: they need each escaped
    // pixel's squared magnitude at escape, and are no palette index. The counts at
    // the limit (the set's points) keep one colour, Colour(limit), either way.
    bool IsSmooth() const { return m_smooth; }

    std::uint8_t Index(Count count) const
    {
        return count < kTabled ? m_indexOf[count] : ComputedIndex(count);
    }
    COLORREF Colour(Count count) const { return m_palette[Index(count)]; }
    // The colour as an opaque QImage pixel (0xAARRGGBB).
    std::uint32_t Argb(Count count) const
    {
        return count < kTabled ? m_argbOf[count] : m_argbPalette[ComputedIndex(count)];
    }

    // The smooth colour of a count with the squared magnitude its pixel escaped with
    // (unread for counts at the limit); the cycle's colour when not smooth.
    COLORREF Colour(Count count, double magnitude) const
    {
        return m_smooth ? SmoothColour(count, magnitude) : Colour(count);
    }

    void IndexRow(const Count *counts, int width, std::uint8_t *indices) const;
    void ArgbRow(const Count *counts, int width, std::uint32_t *pixels) const;
    // Rows of any colouring: magnitudes are read only when smooth (null otherwise).
    void ArgbRow(const Count *counts, const double *magnitudes, int width,
                 std::uint32_t *pixels) const;
    // Three bytes a pixel: red, green, blue.
    void RgbRow(const Count *counts, const double *magnitudes, int width, std::uint8_t *rgb) const;

private:
    // Counts below this are looked up in tables made once; larger ones are computed.
    static constexpr Count kTabled = 256;
    static_assert((kTabled & (kTabled - 1)) == 0, "rows mask counts into the tables");

    std::uint8_t ComputedIndex(Count count) const;
    COLORREF SmoothColour(Count count, double magnitude) const;
    // The index at density 1, inline for the rows' loops.
    std::uint8_t CycleIndex(Count count) const
    {
        return count < kTabled ? m_indexOf[count] : CycleOf(count);
    }
    std::uint8_t CycleOf(Count count) const
    {
        if (m_bounded && count == m_limit)
            return m_boundedIndex;
        const std::uint32_t shifted = Modulo(count) + m_offset;
        return std::uint8_t(shifted < m_entryCount ? shifted : shifted - m_entryCount);
    }
    std::uint32_t Modulo(Count count) const
    {
        __extension__ using Wide = unsigned __int128;
        return std::uint32_t((Wide(m_modulo * std::uint64_t(count)) * m_entryCount) >> 64);
    }

    Count m_limit;
    bool m_bounded;
    bool m_smooth;
    std::uint8_t m_boundedIndex = 0;
    std::uint32_t m_entryCount;
    std::uint64_t m_modulo;
    double m_density;
    double m_inverseEntries;
    std::uint32_t m_offset; // reduced modulo the entries
    std::vector<COLORREF> m_palette;
    std::vector<std::uint32_t> m_argbPalette;
    std::array<std::uint8_t, kTabled> m_indexOf {};
    std::array<std::uint32_t, kTabled> m_argbOf {};
};
