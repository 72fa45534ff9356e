// SPDX-License-Identifier: MIT
// Escape counts of a band of rows, computed on the worker pool.
#include "row_band.h"

#include "colouring.h"
#include "deep_location.h"
#include "deep_render.h"
#include "kernels.h"
#include "picture_description.h"
#include "worker_pool.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace {

// The rows of ForEachCountedRow, with each escaped pixel's squared magnitude where
// keepMagnitudes (then take gets it, else null).
void ForEachRow(RenderProgress &progress, const PlaneGrid &grid, int width, int limit, int firstRow,
                int endRow, const RenderSettings &settings, bool keepMagnitudes,
                const std::function<void(int, const Count *, const double *)> &take)
{
    if (endRow <= firstRow)
        return;
    // A counter per participant, so that period detection is switched by the row
    // the same thread computed before; a line of its own each. Which kernel variant
    // a row gets never changes its counts.
    struct alignas(64) Participant
    {
        RowCounter counter;
    };
    std::vector<Participant> participants(
        std::size_t(WorkerPool::MaxParticipants(settings.threads)),
        Participant {RowCounter(settings.kernel, settings.periods, limit)});
    const std::function<void(int, int)> countRow = [&](int offset, int participant) {
        if (progress.Cancelled() || width <= 0)
            return;
        // Kept by each thread from band to band: no allocation per picture.
        thread_local std::vector<Count> counts;
        thread_local std::vector<double> magnitudes;
        if (counts.size() < std::size_t(width))
            counts.resize(std::size_t(width));
        if (keepMagnitudes && magnitudes.size() < std::size_t(width))
            magnitudes.resize(std::size_t(width));
        const int row = firstRow + offset;
        const RowSpan span {grid.x0, grid.step, grid.y0 - (double(row) * grid.step), width};
        double *const kept = keepMagnitudes ? magnitudes.data() : nullptr;
        participants[std::size_t(participant)].counter.Count(span, counts.data(), kept);
        take(offset, counts.data(), kept);
    };
    WorkerPool::Instance().RunRows(settings.threads, endRow - firstRow, countRow,
                                   [&progress] { progress.StepIt(); });
}

} // namespace

void ForEachCountedRow(RenderProgress &progress, const PlaneGrid &grid, int width, int limit,
                       int firstRow, int endRow, const RenderSettings &settings,
                       const std::function<void(int offset, const Count *counts)> &take)
{
    ForEachRow(progress, grid, width, limit, firstRow, endRow, settings, false,
               [&](int offset, const Count *counts, const double *) { take(offset, counts); });
}

void ForEachEscapedRow(
    RenderProgress &progress, const PlaneGrid &grid, int width, int limit, int firstRow, int endRow,
    const RenderSettings &settings,
    const std::function<void(int offset, const Count *counts, const double *magnitudes)> &take)
{
    ForEachRow(progress, grid, width, limit, firstRow, endRow, settings, true, take);
}

namespace {

// The prepared deep picture of the pictureSpec; null (its rows stepped) when cancelled
// while its reference was computed.
std::shared_ptr<const DeepPicture> PreparedPictureOf(RenderProgress &progress,
                                                     const PictureSpec &pictureSpec, int firstRow,
                                                     int endRow, const RenderSettings &settings)
{
    DeepRenderOptions options;
    options.threads = settings.threads;
    options.laneKernel = settings.kernel;
    // The few pixels that double-doubles still leave uncertain (a few in a million) get
    // the converged literal loop itself, so that every pixel is its count.
    options.recomputeCloseCalls = true;
    std::shared_ptr<const DeepPicture> picture = PreparedDeepPicture(
        DeepViewOf(pictureSpec.location, pictureSpec.width, pictureSpec.height, pictureSpec.limit),
        progress, options);
    if (picture->Ready())
        return picture;
    for (int row = firstRow; row < endRow; ++row)
        progress.StepIt();
    return nullptr;
}

} // namespace

void ForEachSampledRowOf(
    RenderProgress &progress, const PictureSpec &pictureSpec, int block, int firstRow, int endRow,
    const RenderSettings &settings, bool keepMagnitudes,
    const std::function<void(int offset, const Count *counts, const double *magnitudes)> &take)
{
    block = std::max(block, 1);
    if (!NeedsDeepPath(pictureSpec.location, pictureSpec.width, pictureSpec.height)) {
        // block is a power of two in every use, where (block * k) * step and
        // k * (block * step) are the same double: the picture's own pixel centres.
        const PlaneGrid full = pictureSpec.Grid();
        const PlaneGrid grid {full.step * double(block), full.x0, full.y0};
        const int width = (pictureSpec.width + block - 1) / block;
        if (keepMagnitudes)
            ForEachEscapedRow(progress, grid, width, pictureSpec.limit, firstRow, endRow, settings,
                              take);
        else
            ForEachCountedRow(
                progress, grid, width, pictureSpec.limit, firstRow, endRow, settings,
                [&take](int offset, const Count *counts) { take(offset, counts, nullptr); });
        return;
    }
    if (const auto picture = PreparedPictureOf(progress, pictureSpec, firstRow, endRow, settings))
        picture->CountSampledRows(progress, block, firstRow, endRow, keepMagnitudes, take);
}

void ForEachCountedRowOf(RenderProgress &progress, const PictureSpec &pictureSpec, int firstRow,
                         int endRow, const RenderSettings &settings,
                         const std::function<void(int offset, const Count *counts)> &take)
{
    ForEachSampledRowOf(
        progress, pictureSpec, 1, firstRow, endRow, settings, false,
        [&take](int offset, const Count *counts, const double *) { take(offset, counts); });
}

void ForEachEscapedRowOf(
    RenderProgress &progress, const PictureSpec &pictureSpec, int firstRow, int endRow,
    const RenderSettings &settings,
    const std::function<void(int offset, const Count *counts, const double *magnitudes)> &take)
{
    ForEachSampledRowOf(progress, pictureSpec, 1, firstRow, endRow, settings, true, take);
}

void CountRowBand(RenderProgress &progress, const PictureSpec &pictureSpec, int firstRow,
                  int endRow, Count *counts, std::ptrdiff_t stride, const RenderSettings &settings)
{
    ForEachCountedRowOf(progress, pictureSpec, firstRow, endRow, settings,
                        [&](int offset, const Count *row) {
                            std::copy(row, row + pictureSpec.width, counts + stride * offset);
                        });
}

void IndexRowBand(RenderProgress &progress, const PictureSpec &pictureSpec, int firstRow,
                  int endRow, std::uint8_t *indices, std::ptrdiff_t stride,
                  const RenderSettings &settings)
{
    const CountColours colours(pictureSpec);
    ForEachCountedRowOf(progress, pictureSpec, firstRow, endRow, settings,
                        [&](int offset, const Count *row) {
                            colours.IndexRow(row, pictureSpec.width, indices + stride * offset);
                        });
}

void RgbRowBand(RenderProgress &progress, const PictureSpec &pictureSpec, int firstRow, int endRow,
                std::uint8_t *rgb, std::ptrdiff_t stride, const RenderSettings &settings)
{
    const CountColours colours(pictureSpec);
    if (colours.IsSmooth()) {
        ForEachEscapedRowOf(progress, pictureSpec, firstRow, endRow, settings,
                            [&](int offset, const Count *row, const double *magnitudes) {
                                colours.RgbRow(row, magnitudes, pictureSpec.width,
                                               rgb + stride * offset);
                            });
        return;
    }
    ForEachCountedRowOf(progress, pictureSpec, firstRow, endRow, settings,
                        [&](int offset, const Count *row) {
                            colours.RgbRow(row, nullptr, pictureSpec.width, rgb + stride * offset);
                        });
}
