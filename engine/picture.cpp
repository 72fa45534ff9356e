// SPDX-License-Identifier: MIT
// CPicture's rendering: bitmap memory, colours and rows spread over the render threads.
#include "picture.h"

#include "escape_time.h"
#include "kernels.h"
#include "pixel_memory.h"
#include "row_band.h"
#include "worker_pool.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

namespace {

constexpr int kBitmapDotsPerMeter = 3937;

std::unique_ptr<QImage> NewBitmap(int width, int height)
{
    if (width <= 0 || height <= 0)
        return nullptr;
    if (static_cast<long long>(width) * height > CPicture::kMaxPixels)
        return nullptr;
    auto bitmap = NewRgb32Image(width, height);
    // A new image takes its resolution from the screen when there is one; a fixed
    // 100 dpi (what Qt gives without a screen) makes a picture written from the
    // window the same file as one written by the command line.
    if (bitmap) {
        bitmap->setDotsPerMeterX(kBitmapDotsPerMeter);
        bitmap->setDotsPerMeterY(kBitmapDotsPerMeter);
    }
    // No background fill: the rows write every pixel, and a serial fill would
    // first-touch the whole image on one thread (about 40 ms for a page).
    return bitmap;
}

// Touches every 4 KiB of a new bitmap in memory of its own, one 2 MiB stretch per
// task on all render threads. Left to the rows, threads that start on neighbouring
// rows would wait in turn for the same large page to be cleared by the system.
// Every pixel is written later, so what is written here does not matter.
void FaultInPages(QImage &bitmap, int threads)
{
    constexpr qsizetype kStretch = qsizetype(2) << 20;
    constexpr qsizetype kPage = 4096;
    const qsizetype bytes = bitmap.sizeInBytes();
    if (std::size_t(bytes) < kOwnMemoryBytes)
        return;
    uchar *const pixels = bitmap.bits();
    const qsizetype stretches = (bytes + kStretch - 1) / kStretch;
    const std::function<void(int, int)> touch = [&](int stretch, int) {
        const qsizetype end = std::min(bytes, (qsizetype(stretch) + 1) * kStretch);
        for (qsizetype offset = qsizetype(stretch) * kStretch; offset < end; offset += kPage)
            pixels[offset] = 0;
    };
    WorkerPool::Instance().RunRows(threads, int(stretches), touch, [] {});
}

} // namespace

CPicture::CPicture() = default;
CPicture::~CPicture() = default;
CPicture::CPicture(CPicture &&) noexcept = default;
CPicture &CPicture::operator=(CPicture &&) noexcept = default;

void CPicture::Render(RenderProgress &progress, int width, int height, double x0, double y0,
                      double step, const RenderSettings &settings)
{
    RenderGrid(progress, width, height, PlaneGrid {step, x0, y0}, kDefaultIterationLimit,
               Colouring {}, settings);
}

void CPicture::Render(RenderProgress &progress, const PictureSpec &pictureSpec,
                      const RenderSettings &settings)
{
    bounded = pictureSpec.bounded;
    RenderGrid(progress, pictureSpec.width, pictureSpec.height, pictureSpec.Grid(),
               pictureSpec.limit, pictureSpec.colouring, settings, &pictureSpec);
    m_spec = pictureSpec;
}

void CPicture::RenderSampled(RenderProgress &progress, const PictureSpec &pictureSpec, int block,
                             const RenderSettings &settings)
{
    block = std::max(block, 1);
    bounded = pictureSpec.bounded;
    const PlaneGrid full = pictureSpec.Grid();
    RenderGrid(progress, (pictureSpec.width + block - 1) / block,
               (pictureSpec.height + block - 1) / block,
               PlaneGrid {full.step * double(block), full.x0, full.y0}, pictureSpec.limit,
               pictureSpec.colouring, settings, &pictureSpec, block);
}

void CPicture::RenderGrid(RenderProgress &progress, int width, int height, const PlaneGrid &grid,
                          int limit, const Colouring &colouring, const RenderSettings &settings,
                          const PictureSpec *pictureSpec, int block)
{
    m_width = width;
    m_height = height;
    m_x0 = grid.x0;
    m_y0 = grid.y0;
    m_step = grid.step;
    m_limit = limit;
    m_colouring = colouring;
    // A bitmap of the same size is rewritten in place: every pixel gets its new
    // colour, and fresh memory would cost a page fault per 4 KiB on first touch,
    // about as much as computing the home picture on every core.
    if (!m_bitmap || m_bitmap->size() != QSize(width, height)) {
        m_bitmap.reset();
        m_bitmap = NewBitmap(width, height);
        if (m_bitmap)
            FaultInPages(*m_bitmap, settings.threads);
    }

    if (!m_bitmap) {
        for (int row = 0; row < height; ++row)
            progress.StepIt();
        return;
    }
    const CountColours colours(colouring, limit, bounded);
    // Workers touch only raw rows, never the QImage itself.
    uchar *const pixels = m_bitmap->bits();
    const qsizetype bytesPerLine = m_bitmap->bytesPerLine();
    const auto colourRow = [&](int row, const Count *counts) {
        colours.ArgbRow(counts, width, reinterpret_cast<QRgb *>(pixels + bytesPerLine * row));
    };
    if (pictureSpec && block > 1) {
        const bool smooth = colours.IsSmooth();
        ForEachSampledRowOf(progress, *pictureSpec, block, 0, height, settings, smooth,
                            [&](int row, const Count *counts, const double *magnitudes) {
                                auto *line = reinterpret_cast<QRgb *>(pixels + bytesPerLine * row);
                                if (smooth)
                                    colours.ArgbRow(counts, magnitudes, width, line);
                                else
                                    colours.ArgbRow(counts, width, line);
                            });
        return;
    }
    if (colours.IsSmooth()) {
        const auto smoothRow = [&](int row, const Count *counts, const double *magnitudes) {
            colours.ArgbRow(counts, magnitudes, width,
                            reinterpret_cast<QRgb *>(pixels + bytesPerLine * row));
        };
        if (pictureSpec)
            ForEachEscapedRowOf(progress, *pictureSpec, 0, height, settings, smoothRow);
        else
            ForEachEscapedRow(progress, grid, width, limit, 0, height, settings, smoothRow);
        return;
    }
    if (pictureSpec)
        ForEachCountedRowOf(progress, *pictureSpec, 0, height, settings, colourRow);
    else
        ForEachCountedRow(progress, grid, width, limit, 0, height, settings, colourRow);
}

void WarmUpRenderThreads()
{
    // A small picture on every thread: it creates the workers and has each of them
    // run the row code once (stacks, row buffers, the allocator's per-thread memory).
    const int threads = DefaultThreadCount();
    WorkerPool::Instance().WarmUp(threads);
    CPicture picture;
    NoProgress progress;
    picture.Render(progress, 64, 4 * threads, 1.0, 1.0, 1.0 / 32.0, DefaultRenderSettings());
}

COLORREF CPicture::PixelColor(int column, int row) const
{
    const double cx = (double(column) * m_step) + m_x0;
    const double cy = m_y0 - (double(row) * m_step);
    Count count = 0;
    double magnitude = 0.0;
    CountRowKeepingMagnitudes(Kernel::Scalar, RowSpan {cx, 0.0, cy, 1}, &count, &magnitude, false,
                              m_limit);
    return CountColours(m_colouring, m_limit, bounded).Colour(count, magnitude);
}
