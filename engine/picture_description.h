// SPDX-License-Identifier: MIT
// PictureSpec: everything that decides a picture's pixels, as one value.
#pragma once

#include "colouring.h"
#include "count.h"
#include "location.h"

#include <cstdint>
#include <string>

// How the plane is sampled where doubles can place the pixels. Past that (NeedsDeepPath)
// a picture is always its deep view, whatever this says.
enum class Precision : std::uint8_t { Double };

// Supersampling takes blocks of 1 x 1 (none) up to this many pixels a side.
inline constexpr int kMaxSupersample = 8;

// What a picture shows: the same pictureSpec gives the same pixels, on screen, on paper,
// in a file or a tile, on any machine and thread count.
struct PictureSpec
{
    Location location = kHomeLocation;
    int width = 0;
    int height = 0;
    // Counts at the limit get the bounded colour.
    bool bounded = false;
    int limit = kDefaultIterationLimit;
    Colouring colouring {};
    Precision precision = Precision::Double;
    // Each pixel the mean of supersample x supersample pixels of the picture at that
    // many times the size (1: the picture itself). Files and paper only, never the window.
    int supersample = 1;

    // The sampling grid of the picture's pixels.
    PlaneGrid Grid() const { return PlaneGridFor(location, width, height); }

    // The text that says which picture this is (what picture files and tiles carry):
    // "WxH at X,Y,SCALE bounded|unbounded", then " limit N" when the limit is not the
    // default, then the colouring's identity when it is not the default, then
    // " supersample K" when K is not 1. Numbers are the shortest texts that read back
    // as the same doubles, or a deep location's digits.
    std::string Identity() const;

    friend bool operator==(const PictureSpec &, const PictureSpec &) = default;
};
