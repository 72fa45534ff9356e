// SPDX-License-Identifier: MIT
// Checking a picture: pixels spread over it recomputed by the plain escape-time loop.
#pragma once

#include "count.h"
#include "picture_description.h"
#include "render_progress.h"

#include <functional>
#include <vector>

// The most pixels one picture's check recomputes.
inline constexpr int kMaxVerifiedPixels = 1'000'000;

struct PixelPlace
{
    int column = 0;
    int row = 0;

    friend bool operator==(const PixelPlace &, const PixelPlace &) = default;
};

// The pixels a check of `count` pixels of a width x height picture recomputes, always the
// same ones: the centre pixel (width / 2, height / 2) first, then count - 1 of the middle
// pixels of the cells of a grid over the picture (cells as near square as the picture's
// proportions allow, at least `count` of them, the centre's own left out), taken evenly
// spaced in row order. Every pixel, row by row, when count is at least width * height.
std::vector<PixelPlace> VerifiedPixels(int width, int height, int count);

// The plain loop's count of one pixel. A picture computed in doubles is the double loop at
// the pixel's sample point (what every kernel must equal); a deep one (NeedsDeepPath) is
// the loop in MPFR at the exact pixel centre, its precision doubled until the count stays.
int LiteralCount(const PictureSpec &pictureSpec, PixelPlace place);

// The picture's counts of rows firstRow to endRow - 1, row firstRow + k at counts + k *
// width, as the picture files compute them.
using PictureRowCounts
    = std::function<void(const PictureSpec &, int firstRow, int endRow, Count *counts)>;

// The counts the picture files compute: CountRowBand on every thread.
PictureRowCounts FileRowCounts(RenderProgress &progress);

struct VerifyOutcome
{
    long long checked = 0;
    long long differing = 0;

    VerifyOutcome &operator+=(const VerifyOutcome &other)
    {
        checked += other.checked;
        differing += other.differing;
        return *this;
    }
};

// Compares, for each of VerifiedPixels(width, height, count) in rows firstRow to
// endRow - 1 (a tile's rows), the picture's count (from rowCounts) with LiteralCount; the
// literal counts on every thread. Pixels not computed once progress is cancelled are not
// counted as checked.
VerifyOutcome VerifyPicture(const PictureSpec &pictureSpec, int count, int firstRow, int endRow,
                            RenderProgress &progress, const PictureRowCounts &rowCounts);
