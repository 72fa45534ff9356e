// SPDX-License-Identifier: MIT
// Escape counts of a band of rows of a picture, the same counts its whole render computes.
#pragma once

#include "render_progress.h"
#include "render_settings.h"

#include <cstddef>
#include <cstdint>
#include <functional>

// Rows firstRow to endRow - 1 of the picture whose row i samples y0 - (i * step) and whose
// column j samples (j * step) + x0: exactly the counts a whole render of that picture gives
// those rows, on any machine and thread count. Row firstRow + k goes to
// counts + k * stride, width counts of 2 to 254. progress gets one StepIt per row.
void CountRowBand(RenderProgress &progress, int width, double x0, double y0, double step,
                  int firstRow, int endRow, std::uint8_t *counts, std::ptrdiff_t stride,
                  const RenderSettings &settings);

// The same, with finishRow(line) run on the worker that counted each row, right after it, on
// that row's width counts: a step over the counts (their palette indices) then runs on every
// render thread while the row is still in that thread's cache.
using RowFinish = std::function<void(std::uint8_t *line)>;
void CountRowBand(RenderProgress &progress, int width, double x0, double y0, double step,
                  int firstRow, int endRow, std::uint8_t *counts, std::ptrdiff_t stride,
                  const RenderSettings &settings, const RowFinish &finishRow);
