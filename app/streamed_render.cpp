// SPDX-License-Identifier: MIT
// Pictures rendered in bands of rows: the workers count a band while a writer thread encodes the
// one before.
#include "streamed_render.h"

#include "engine/count_palette.h"
#include "engine/row_band.h"
#include "picture_files.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace {

struct Band
{
    std::vector<std::uint8_t> indices;
    int rows = 0;
};

// Bands go round a ring: the render fills them in order, the writer empties them in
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
            const bool ok = m_sink.WriteRows(band->indices.data(), m_width, band->rows);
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

QByteArray ExactNumber(double value)
{
    // 17 significant digits read back as the same double.
    return QByteArray::number(value, 'g', 17);
}

} // namespace

RowRange TileRows(int height, TileChoice tile)
{
    const auto boundary = [&](int index) {
        return int((long long)(index)*height / tile.count);
    };
    return {boundary(tile.index - 1), boundary(tile.index)};
}

int BandRows(int width)
{
    return int(std::max<std::size_t>(1, kBandBytes / std::size_t(std::max(width, 1))));
}

PictureTexts PictureIdentity(const PictureRequest &request, std::optional<TileChoice> tile)
{
    PictureTexts texts;
    texts.append({"Zorve picture",
                  QByteArray::number(request.size.width()) + 'x'
                      + QByteArray::number(request.size.height()) + " at "
                      + ExactNumber(request.location.x) + ',' + ExactNumber(request.location.y)
                      + ',' + ExactNumber(request.location.scale)
                      + (request.bounded ? " bounded" : " unbounded")});
    if (tile)
        texts.append({"Zorve tile",
                      QByteArray::number(tile->index) + '/' + QByteArray::number(tile->count)});
    return texts;
}

QString StreamPicture(const QString &path, const PictureRequest &request,
                      std::optional<TileChoice> tile, RenderProgress &progress,
                      const RenderSettings &settings)
{
    const auto format = StreamedFormatFor(path);
    if (!format)
        return QStringLiteral("%1: pictures are made in bands only as .png or .tif").arg(path);
    const int width = request.size.width();
    const RowRange rows = TileRows(request.size.height(), tile.value_or(TileChoice {}));
    if (const QString room = CheckRoomFor(path, *format, width, rows.Rows()); !room.isEmpty())
        return room;

    const PlaneGrid grid = PlaneGridFor(request.location, width, request.size.height());
    const std::array<std::uint8_t, 256> indexOf = CountIndexTable(request.bounded);
    const PictureLayout layout {width, rows.Rows(), IndexedPalette(request.bounded),
                                PictureIdentity(request, tile)};
    const int bandRows = BandRows(width);
    const auto fill = [&](Band &band, int first) {
        band.rows = std::min(bandRows, rows.end - first);
        band.indices.resize(std::size_t(bandRows) * std::size_t(width));
        CountRowBand(progress, width, grid.x0, grid.y0, grid.step, first, first + band.rows,
                     band.indices.data(), width, settings);
        const std::size_t pixels = std::size_t(band.rows) * std::size_t(width);
        for (std::size_t k = 0; k < pixels; ++k)
            band.indices[k] = indexOf[band.indices[k]];
    };

    return SavePicture(path, *format, layout, [&](PictureSink &sink, QString &) {
        BandRing ring(sink, width);
        std::thread writer;
        try {
            writer = std::thread(&BandRing::WriteAll, &ring);
        } catch (const std::system_error &) {
            // No thread to spare: compute and write in turn.
            Band band;
            for (int first = rows.first; first < rows.end; first += bandRows) {
                fill(band, first);
                if (!sink.WriteRows(band.indices.data(), width, band.rows))
                    return false;
            }
            return true;
        }
        for (int first = rows.first; first < rows.end; first += bandRows) {
            Band *band = ring.NextEmpty();
            if (band == nullptr)
                break;
            fill(*band, first);
            ring.Filled();
        }
        ring.NoMoreBands();
        writer.join();
        return !ring.Failed();
    });
}
