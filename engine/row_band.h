// SPDX-License-Identifier: MIT
// Escape counts of a band of rows of a picture, the same counts its whole render computes.
#pragma once

#include "count.h"
#include "location.h"
#include "render_progress.h"
#include "render_settings.h"

#include <cstddef>
#include <cstdint>
#include <functional>

struct PictureSpec;

// Counts rows firstRow to endRow - 1 of the picture of `width` columns sampled on
// `grid` (row i samples y0 - (i * step), column j samples (j * step) + x0) with the
// iteration limit: exactly the counts a whole render of that picture gives those
// rows, on any machine and thread count. Each row is counted into a buffer of the
// thread that computes it (width Counts, kept by the thread) and handed to
// take(row - firstRow, counts) on that thread, rows in any order; take must not
// keep the pointer. progress gets one StepIt per row on the calling thread; rows
// not yet begun when it is cancelled are not counted.
void ForEachCountedRow(RenderProgress &progress, const PlaneGrid &grid, int width, int limit,
                       int firstRow, int endRow, const RenderSettings &settings,
                       const std::function<void(int offset, const Count *counts)> &take);

// The same rows with the squared magnitude at escape of each pixel that escaped
// before the limit (unspecified at the limit), for colourings that need it.
void ForEachEscapedRow(
    RenderProgress &progress, const PlaneGrid &grid, int width, int limit, int firstRow, int endRow,
    const RenderSettings &settings,
    const std::function<void(int offset, const Count *counts, const double *magnitudes)> &take);

// The same for the pictureSpec's picture: rows of a picture that doubles cannot place
// (NeedsDeepPath) are counted as a deep view, by perturbation, each the converged literal
// loop's count; all others as above.
void ForEachCountedRowOf(RenderProgress &progress, const PictureSpec &pictureSpec, int firstRow,
                         int endRow, const RenderSettings &settings,
                         const std::function<void(int offset, const Count *counts)> &take);

// The same with the squared magnitudes of ForEachEscapedRow, at every depth.
void ForEachEscapedRowOf(
    RenderProgress &progress, const PictureSpec &pictureSpec, int firstRow, int endRow,
    const RenderSettings &settings,
    const std::function<void(int offset, const Count *counts, const double *magnitudes)> &take);

// Every block-th pixel of every block-th row of the pictureSpec's picture, its pixels
// (block * k, block * m), as a picture of ceil(width / block) x ceil(height / block): rows
// firstRow to endRow - 1 of it, each count the picture's own, with the magnitudes of
// ForEachEscapedRowOf when keepMagnitudes (else null). A deep picture's sample is counted
// from the picture's own reference, which the picture's render then finds made.
void ForEachSampledRowOf(
    RenderProgress &progress, const PictureSpec &pictureSpec, int block, int firstRow, int endRow,
    const RenderSettings &settings, bool keepMagnitudes,
    const std::function<void(int offset, const Count *counts, const double *magnitudes)> &take);

// The counts of rows firstRow to endRow - 1 of the pictureSpec's picture: row firstRow + k
// goes to counts + k * stride, pictureSpec.width counts of 2 to pictureSpec.limit.
void CountRowBand(RenderProgress &progress, const PictureSpec &pictureSpec, int firstRow,
                  int endRow, Count *counts, std::ptrdiff_t stride, const RenderSettings &settings);

// The same rows as indices into CountColours(pictureSpec).Palette(), one byte a pixel
// whatever the limit: the wide counts live only in the rows being computed.
void IndexRowBand(RenderProgress &progress, const PictureSpec &pictureSpec, int firstRow,
                  int endRow, std::uint8_t *indices, std::ptrdiff_t stride,
                  const RenderSettings &settings);

// The same rows as colours, three bytes a pixel (red, green, blue), for any
// colouring: the files of pictures with more colours than a palette holds.
void RgbRowBand(RenderProgress &progress, const PictureSpec &pictureSpec, int firstRow, int endRow,
                std::uint8_t *rgb, std::ptrdiff_t stride, const RenderSettings &settings);
