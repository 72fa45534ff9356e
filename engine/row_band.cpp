// SPDX-License-Identifier: MIT
// Escape counts of a band of rows, computed on the worker pool.
#include "row_band.h"

#include "kernels.h"
#include "worker_pool.h"

#include <functional>
#include <vector>

void CountRowBand(RenderProgress &progress, int width, double x0, double y0, double step,
                  int firstRow, int endRow, std::uint8_t *counts, std::ptrdiff_t stride,
                  const RenderSettings &settings)
{
    CountRowBand(progress, width, x0, y0, step, firstRow, endRow, counts, stride, settings,
                 RowFinish());
}

void CountRowBand(RenderProgress &progress, int width, double x0, double y0, double step,
                  int firstRow, int endRow, std::uint8_t *counts, std::ptrdiff_t stride,
                  const RenderSettings &settings, const RowFinish &finishRow)
{
    if (endRow <= firstRow)
        return;
    // A counter per participant, as in a whole render: which kernel variant a row
    // gets never changes its counts.
    struct alignas(64) Participant
    {
        RowCounter counter;
    };
    std::vector<Participant> participants(
        std::size_t(WorkerPool::MaxParticipants(settings.threads)),
        Participant {RowCounter(settings.kernel, settings.periods)});
    const std::function<void(int, int)> countRow = [&](int offset, int participant) {
        if (progress.Cancelled())
            return;
        const int row = firstRow + offset;
        const RowSpan span {x0, step, y0 - (double(row) * step), width};
        if (width <= 0)
            return;
        std::uint8_t *const line = counts + stride * offset;
        participants[std::size_t(participant)].counter.Count(span, line);
        if (finishRow)
            finishRow(line);
    };
    WorkerPool::Instance().RunRows(settings.threads, endRow - firstRow, countRow,
                                   [&progress] { progress.StepIt(); });
}
