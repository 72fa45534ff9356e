// SPDX-License-Identifier: MIT
// Bands of palette indices handed from the thread that makes them to a thread that writes them.
#include "band_ring.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

namespace {

bool WriteBand(PictureSink &sink, const Band &band, int width);

// Bands go round a ring: the filler fills them in order, the writer empties them in
// the same order, and neither gets more than kBandsInFlight ahead of the other.
class BandRing
{
public:
    BandRing(PictureSink &sink, int width)
        : m_sink(sink)
        , m_width(width)
    { }

    // The next band to fill, or null once the writer has failed.
    Band *NextEmpty()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_failed || m_filled - m_written < kBandsInFlight; });
        return m_failed ? nullptr : &m_bands[std::size_t(m_filled % kBandsInFlight)];
    }

    void Filled()
    {
        {
            std::lock_guard lock(m_mutex);
            ++m_filled;
        }
        m_changed.notify_all();
    }

    void NoMoreBands()
    {
        {
            std::lock_guard lock(m_mutex);
            m_finished = true;
        }
        m_changed.notify_all();
    }

    // Writes bands as they are filled until there are no more; on the writer thread.
    void WriteAll()
    {
        for (;;) {
            Band *band = nullptr;
            {
                std::unique_lock lock(m_mutex);
                m_changed.wait(lock, [this] { return m_finished || m_filled > m_written; });
                if (m_filled == m_written)
                    return;
                band = &m_bands[std::size_t(m_written % kBandsInFlight)];
            }
            const bool ok = WriteBand(m_sink, *band, m_width);
            {
                std::lock_guard lock(m_mutex);
                ++m_written;
                m_failed = !ok;
            }
            m_changed.notify_all();
            if (!ok)
                return;
        }
    }

    bool Failed()
    {
        std::lock_guard lock(m_mutex);
        return m_failed;
    }

private:
    PictureSink &m_sink;
    const int m_width;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    Band m_bands[kBandsInFlight];
    long long m_filled = 0;
    long long m_written = 0;
    bool m_finished = false;
    bool m_failed = false;
};

bool WriteBand(PictureSink &sink, const Band &band, int width)
{
    if (!band.pieces.empty())
        return sink.WriteEncoded(band.rows, band.pieces);
    return sink.WriteRows(band.indices.data(), width, band.rows);
}

void Prepare(Band &band, int width, int rows, int bandRows, int offset)
{
    band.rows = std::min(bandRows, rows - offset);
    band.indices.resize(std::size_t(bandRows) * std::size_t(width));
    band.pieces.clear();
}

} // namespace

bool WriteBands(PictureSink &sink, int width, int rows, int bandRows, const BandFiller &fill)
{
    BandRing ring(sink, width);
    std::thread writer;
    try {
        writer = std::thread(&BandRing::WriteAll, &ring);
    } catch (const std::system_error &) {
        Band band;
        for (int offset = 0; offset < rows; offset += bandRows) {
            Prepare(band, width, rows, bandRows, offset);
            if (!fill(band, offset) || !WriteBand(sink, band, width))
                return false;
        }
        return true;
    }
    bool filled = true;
    for (int offset = 0; offset < rows && filled; offset += bandRows) {
        Band *band = ring.NextEmpty();
        if (band == nullptr)
            break;
        Prepare(*band, width, rows, bandRows, offset);
        filled = fill(*band, offset);
        if (filled)
            ring.Filled();
    }
    ring.NoMoreBands();
    writer.join();
    return filled && !ring.Failed();
}
