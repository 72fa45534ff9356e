// SPDX-License-Identifier: MIT
// CPicture's rendering: bitmap memory, colours and rows spread over the render threads.
#include "picture.h"

#include "escape_time.h"
#include "kernels.h"
#include "pixel_memory.h"
#include "worker_pool.h"

#include <algorithm>
#include <array>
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

// Colours by count (2 to 254) as QImage pixels; the other entries are never read.
std::array<QRgb, 256> ColorTable(bool bounded)
{
    std::array<QRgb, 256> colors {};
    for (int count = 0; count < 256; ++count)
        colors[std::size_t(count)] = ToArgb(CountColor(count, bounded));
    return colors;
}

} // namespace

CPicture::CPicture() = default;
CPicture::~CPicture() = default;
CPicture::CPicture(CPicture &&) noexcept = default;
CPicture &CPicture::operator=(CPicture &&) noexcept = default;

void CPicture::Render(RenderProgress &progress, int width, int height, double x0, double y0,
                      double step)
{
    Render(progress, width, height, x0, y0, step, DefaultRenderSettings());
}

void CPicture::Render(RenderProgress &progress, int width, int height, double x0, double y0,
                      double step, const RenderSettings &settings)
{
    m_width = width;
    m_height = height;
    m_x0 = x0;
    m_y0 = y0;
    m_step = step;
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
    const std::array<QRgb, 256> colors = ColorTable(bounded != 0);
    // Workers touch only raw rows, never the QImage itself.
    uchar *const pixels = m_bitmap->bits();
    const qsizetype bytesPerLine = m_bitmap->bytesPerLine();
    // One counter per computing thread, so that period detection is switched by the
    // row that the same thread computed before; a line of its own each.
    struct alignas(64) Participant
    {
        RowCounter counter;
    };
    std::vector<Participant> participants(
        std::size_t(WorkerPool::MaxParticipants(settings.threads)),
        Participant {RowCounter(settings.kernel, settings.periods)});
    const std::function<void(int, int)> computeRow = [&](int row, int participant) {
        if (progress.Cancelled())
            return;
        // Kept by each thread from render to render: no allocation per picture.
        thread_local std::vector<std::uint8_t> counts;
        if (counts.size() < std::size_t(width))
            counts.resize(std::size_t(width));
        const RowSpan span {x0, step, y0 - (double(row) * step), width};
        participants[std::size_t(participant)].counter.Count(span, counts.data());
        auto *line = reinterpret_cast<QRgb *>(pixels + bytesPerLine * row);
        for (int column = 0; column < width; ++column)
            line[column] = colors[counts[std::size_t(column)]];
    };
    WorkerPool::Instance().RunRows(settings.threads, height, computeRow,
                                   [&progress] { progress.StepIt(); });
}

void CPicture::Render(RenderProgress &progress, const PictureSpec &spec,
                      const RenderSettings &settings)
{
    const PlaneGrid grid = spec.Grid();
    bounded = spec.bounded ? 1 : 0;
    Render(progress, spec.width, spec.height, grid.x0, grid.y0, grid.step, settings);
    m_spec = spec;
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
    return CountColor(EscapeCount(cx, cy), bounded != 0);
}
