// SPDX-License-Identifier: MIT
// PictureSpec: everything that decides a picture's pixels, as one value.
#pragma once

#include "location.h"

#include <cstdint>
#include <string>

// A pixel's escape count: one more than the iterations performed, from 2 up to the
// iteration limit; the limit itself for points that did not escape. Wide enough for
// any limit.
using Count = std::uint32_t;

// The iteration limit is the largest count a pixel can have. The default keeps every
// picture what it always was.
inline constexpr int kDefaultIterationLimit = 254;
inline constexpr int kMinIterationLimit = 2;
inline constexpr int kMaxIterationLimit = 1'000'000'000;

constexpr bool IsIterationLimit(long long value)
{
    return value >= kMinIterationLimit && value <= kMaxIterationLimit;
}

// How counts become colours. The default is the 14-colour cycle with the bounded
// colour for counts at the limit when the bounded switch is on; palettes and other
// rules add fields here, each with a default that keeps today's picture.
struct Colouring
{
    // Text added to a picture's identity; empty for the default colouring.
    std::string Identity() const { return {}; }

    friend bool operator==(const Colouring &, const Colouring &) = default;
};

// How the plane is sampled. Double is the one precision so far; deeper ones add
// themselves here.
enum class Precision : std::uint8_t { Double };

// What a picture shows: the same spec gives the same pixels, on screen, on paper,
// in a file or a tile, on any machine and thread count.
struct PictureSpec
{
    Location location = kHomeLocation;
    int width = 0;
    int height = 0;
    // Counts at the limit get the bounded colour.
    bool bounded = false;
    int limit = kDefaultIterationLimit;
    Colouring colouring;
    Precision precision = Precision::Double;

    // The sampling grid of the picture's pixels.
    PlaneGrid Grid() const { return PlaneGridFor(location, width, height); }

    // The text that says which picture this is (what picture files and tiles carry):
    // "WxH at X,Y,SCALE bounded|unbounded", then " limit N" when the limit is not the
    // default, then the colouring's identity when it is not the default. Numbers are
    // the shortest texts that read back as the same doubles.
    std::string Identity() const;

    friend bool operator==(const PictureSpec &, const PictureSpec &) = default;
};
