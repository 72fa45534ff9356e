// SPDX-License-Identifier: MIT
// A picture's rows in red, green and blue, each pixel the mean of a block of a larger picture.
#pragma once

#include "render_progress.h"
#include "render_settings.h"

#include <cstddef>
#include <cstdint>

struct PictureSpec;

// Whether the picture's pixels lie outside its palette (supersampled or smooth), so
// that they are written in red, green and blue rather than as palette indices.
bool HasColoursBeyondPalette(const PictureSpec &pictureSpec);

// Rows firstRow to endRow - 1 of the pictureSpec's picture, three bytes a pixel (red,
// green, blue), row firstRow + k at rgb + k * stride. With supersample K above 1,
// each channel of a pixel is the mean of the K x K block of the picture of K times
// the width and height (the same location and everything else), rounded to nearest
// with halves up; the larger picture's rows are computed a few output rows at a
// time, in at most about kSupersampleBytes. progress gets one StepIt per row.
inline constexpr std::size_t kSupersampleBytes = std::size_t(8) << 20;
void PictureRgbRows(RenderProgress &progress, const PictureSpec &pictureSpec, int firstRow,
                    int endRow, std::uint8_t *rgb, std::ptrdiff_t stride,
                    const RenderSettings &settings);
