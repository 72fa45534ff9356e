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
#include <vector>

void ForEachCountedRow(RenderProgress &progress, const PlaneGrid &grid, int width, int limit,
                       int firstRow, int endRow, const RenderSettings &settings,
                       const std::function<void(int offset, const Count *counts)> &take)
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
        if (counts.size() < std::size_t(width))
            counts.resize(std::size_t(width));
        const int row = firstRow + offset;
        const RowSpan span {grid.x0, grid.step, grid.y0 - (double(row) * grid.step), width};
        participants[std::size_t(participant)].counter.Count(span, counts.data());
        take(offset, counts.data());
    };
    WorkerPool::Instance().RunRows(settings.threads, endRow - firstRow, countRow,
                                   [&progress] { progress.StepIt(); });
}

void ForEachCountedRowOf(RenderProgress &progress, const PictureSpec &pictureSpec, int firstRow,
                         int endRow, const RenderSettings &settings,
                         const std::function<void(int offset, const Count *counts)> &take)
{
    if (!NeedsDeepPath(pictureSpec.location, pictureSpec.width, pictureSpec.height)) {
        ForEachCountedRow(progress, pictureSpec.Grid(), pictureSpec.width, pictureSpec.limit,
                          firstRow, endRow, settings, take);
        return;
    }
    DeepRenderOptions options;
    options.threads = settings.threads;
    // The few pixels that double-doubles still leave uncertain (a few in a million) get
    // the converged literal loop itself, so that every pixel is its count.
    options.recomputeCloseCalls = true;
    const std::shared_ptr<const DeepPicture> picture = PreparedDeepPicture(
        DeepViewOf(pictureSpec.location, pictureSpec.width, pictureSpec.height, pictureSpec.limit),
        progress, options);
    if (!picture->Ready()) {
        // Cancelled while its reference was computed: the rows are not begun.
        for (int row = firstRow; row < endRow; ++row)
            progress.StepIt();
        return;
    }
    picture->CountRows(progress, firstRow, endRow, take);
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
