// SPDX-License-Identifier: MIT
// Joining the row tiles of one picture into the whole picture.
#include "tile_merge.h"

#include "band_encoding.h"
#include "band_ring.h"
#include "engine/render_settings.h"
#include "engine/worker_pool.h"
#include "indexed_png.h"
#include "picture_files.h"
#include "png_pieces.h"
#include "streamed_render.h"

#include <QFile>
#include <QRegularExpression>
#include <algorithm>
#include <atomic>
#include <memory>
#include <optional>

namespace {

// What a tile says of itself.
struct TileHeader
{
    QByteArray picture; // the "Zorve picture" text: size, location, bounded, limit
    QSize size; // of the whole picture
    TileChoice tile;
    int width = 0;
    int height = 0;
    std::vector<COLORREF> palette;
};

std::optional<QSize> PictureSize(const QByteArray &identity)
{
    static const QRegularExpression pattern(QStringLiteral("^(\\d+)x(\\d+) at "));
    const auto match = pattern.match(QString::fromLatin1(identity));
    if (!match.hasMatch())
        return std::nullopt;
    const QSize size(match.captured(1).toInt(), match.captured(2).toInt());
    // Sizes no tile can have are refused before they size any memory.
    if (size.width() <= 0 || size.height() <= 0 || size.width() > kMaxPictureSide
        || size.height() > kMaxPictureSide)
        return std::nullopt;
    return size;
}

std::optional<TileChoice> TileText(const QByteArray &text)
{
    if (text.isEmpty())
        return TileChoice {}; // a whole picture is its own only tile
    const QList<QByteArray> parts = text.split('/');
    bool okIndex = false, okCount = false;
    const TileChoice tile {parts.value(0).toInt(&okIndex), parts.value(1).toInt(&okCount)};
    if (parts.size() != 2 || !okIndex || !okCount || tile.index < 1 || tile.index > tile.count)
        return std::nullopt;
    return tile;
}

// The header of one tile, or the reason it is none.
QString ReadHeader(const QString &path, TileHeader &header)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("%1: %2").arg(path, file.errorString());
    IndexedPngReader reader(file);
    if (!reader.Ok())
        return QStringLiteral("%1: %2").arg(path, reader.ErrorString());
    header.picture = reader.Text("Zorve picture");
    const auto size = PictureSize(header.picture);
    const auto tile = TileText(reader.Text("Zorve tile"));
    if (!size || !tile)
        return QStringLiteral("%1: not a tile made by zorve --render --tile").arg(path);
    header.size = *size;
    header.tile = *tile;
    header.width = reader.Width();
    header.height = reader.Height();
    header.palette = reader.Palette();
    return {};
}

// Empty when the tile at place (1 on) of count given tiles belongs after first.
QString Mismatch(const QString &path, const TileHeader &tile, const TileHeader &first, int place,
                 int given)
{
    if (tile.picture != first.picture || tile.palette != first.palette)
        return QStringLiteral("%1 is a tile of another picture (%2), not of %3")
            .arg(path, QString::fromLatin1(tile.picture), QString::fromLatin1(first.picture));
    if (tile.tile.count != given)
        return QStringLiteral("%1 is tile %2 of %3, but %4 tiles were given")
            .arg(path)
            .arg(tile.tile.index)
            .arg(tile.tile.count)
            .arg(given);
    if (tile.tile.index != place)
        return QStringLiteral("%1 is tile %2 of %3, but stands in place %4")
            .arg(path)
            .arg(tile.tile.index)
            .arg(tile.tile.count)
            .arg(place);
    const RowRange rows = TileRows(tile.size.height(), tile.tile);
    if (tile.width != tile.size.width() || tile.height != rows.Rows())
        return QStringLiteral("%1 holds %2 x %3 pixels; tile %4 of %5 holds %6 x %7")
            .arg(path)
            .arg(tile.width)
            .arg(tile.height)
            .arg(tile.tile.index)
            .arg(tile.tile.count)
            .arg(tile.size.width())
            .arg(rows.Rows());
    return {};
}

// Empty when every index of first to end lies within a palette of `colours` entries.
QString IndexBeyondPalette(const std::uint8_t *first, const std::uint8_t *end, std::size_t colours)
{
    // The largest first, in a loop the compiler makes wide: the check costs little
    // beside decoding.
    std::uint8_t largest = 0;
    for (const std::uint8_t *index = first; index != end; ++index)
        largest = std::max(largest, *index);
    if (std::size_t(largest) < colours)
        return {};
    const auto *beyond = std::find_if(
        first, end, [colours](std::uint8_t index) { return std::size_t(index) >= colours; });
    return QStringLiteral("pixel index %1 lies beyond the palette of %2 colours")
        .arg(int(*beyond))
        .arg(colours);
}

// The rows of the plan's tiles, one tile after another, each file opened when its
// first row is wanted.
class TileReader
{
public:
    explicit TileReader(const MergePlan &plan)
        : m_plan(plan)
    { }

    // The next rows rows of the picture, a row of the picture's width each; on failure
    // error names the tile and the reason.
    bool Read(std::uint8_t *indices, int rows, QString &error)
    {
        const int width = m_plan.size.width();
        for (int done = 0; done < rows;) {
            if (m_rowsLeft == 0 && !OpenNext(error))
                return false;
            const int part = std::min(m_rowsLeft, rows - done);
            if (!m_reader->ReadRows(indices + std::size_t(done) * std::size_t(width), width,
                                    part)) {
                error = QStringLiteral("%1: %2").arg(Current(), m_reader->ErrorString());
                return false;
            }
            // An index past the palette would be found by the writer only at the
            // very end, and blamed on the output.
            const std::uint8_t *first = indices + std::size_t(done) * std::size_t(width);
            const std::uint8_t *end = first + std::size_t(part) * std::size_t(width);
            if (const QString beyond = IndexBeyondPalette(first, end, m_plan.palette.size());
                !beyond.isEmpty()) {
                error = QStringLiteral("%1: %2").arg(Current(), beyond);
                return false;
            }
            done += part;
            m_rowsLeft -= part;
        }
        return true;
    }

private:
    QString Current() const { return m_plan.tiles[m_current]; }

    bool OpenNext(QString &error)
    {
        m_reader.reset();
        if (m_current + 1 >= m_plan.tiles.size()) {
            error
                = QStringLiteral("%1: the tiles hold fewer rows than the picture").arg(m_plan.path);
            return false;
        }
        m_file = std::make_unique<QFile>(m_plan.tiles[++m_current]);
        if (!m_file->open(QIODevice::ReadOnly)) {
            error = QStringLiteral("%1: %2").arg(Current(), m_file->errorString());
            return false;
        }
        m_reader = std::make_unique<IndexedPngReader>(*m_file);
        if (!m_reader->Ok()) {
            error = QStringLiteral("%1: %2").arg(Current(), m_reader->ErrorString());
            return false;
        }
        // The file may have changed since its header was checked.
        const TileChoice tile {int(m_current) + 1, int(m_plan.tiles.size())};
        if (m_reader->Width() != m_plan.size.width()
            || m_reader->Height() != TileRows(m_plan.size.height(), tile).Rows()
            || m_reader->Palette() != m_plan.palette) {
            error = QStringLiteral("%1: changed while being joined").arg(Current());
            return false;
        }
        m_rowsLeft = m_reader->Height();
        return true;
    }

    const MergePlan &m_plan;
    qsizetype m_current = -1;
    int m_rowsLeft = 0;
    std::unique_ptr<QFile> m_file;
    std::unique_ptr<IndexedPngReader> m_reader;
};

} // namespace

QString PlanMerge(const QString &path, const QStringList &tiles, MergePlan &plan)
{
    const auto format = StreamedFormatFor(path);
    if (!format)
        return QStringLiteral("%1: a merged picture is written as .png or .tif").arg(path);
    if (tiles.isEmpty())
        return QStringLiteral("%1: no tiles to join").arg(path);
    TileHeader first;
    for (qsizetype place = 0; place < tiles.size(); ++place) {
        TileHeader header;
        if (const QString error = ReadHeader(tiles[place], header); !error.isEmpty())
            return error;
        if (place == 0)
            first = header;
        const QString mismatch
            = Mismatch(tiles[place], header, first, int(place) + 1, int(tiles.size()));
        if (!mismatch.isEmpty())
            return mismatch;
    }
    if (const QString room = CheckRoomFor(path, *format, first.size.width(), first.size.height());
        !room.isEmpty())
        return room;
    plan = {path, *format, tiles, first.picture, first.size, first.palette};
    return {};
}

namespace {

// The rows of tiles that Zorve wrote in pieces, inflated on all threads a band at a time.
class PieceTileReader
{
public:
    PieceTileReader(const MergePlan &plan, int threads)
        : m_plan(plan)
        , m_threads(threads)
    {
        const int count = int(plan.tiles.size());
        for (int k = 0; k < count; ++k) {
            m_rows.push_back(TileRows(plan.size.height(), {k + 1, count}));
            m_tiles.push_back(std::make_unique<PngPieces>());
        }
        for (int k = 0; k < WorkerPool::MaxParticipants(threads); ++k)
            m_inflaters.push_back(std::make_unique<PngPieceInflater>());
    }

    // Whether every tile is laid out in pieces; otherwise they are read row by row.
    bool Usable()
    {
        for (std::size_t k = 0; k < m_tiles.size(); ++k) {
            const bool laidOut = m_tiles[k]->Open(m_plan.tiles[qsizetype(k)], m_plan.size.width(),
                                                  m_rows[k].Rows(), m_plan.palette);
            m_tiles[k]->Close();
            if (!laidOut)
                return false;
        }
        return true;
    }

    // Rows offset to offset + rows - 1 of the picture into indices.
    bool Read(std::uint8_t *indices, int offset, int rows, QString &error)
    {
        struct Job
        {
            std::size_t tile, piece;
            int first, end, bandRow;
        };
        std::vector<Job> jobs;
        const int end = offset + rows;
        for (std::size_t k = 0; k < m_tiles.size(); ++k) {
            const RowRange tile = m_rows[k];
            if (tile.end <= offset || tile.first >= end || tile.Rows() == 0)
                continue;
            if (tile.first >= offset
                && !m_tiles[k]->Open(m_plan.tiles[qsizetype(k)], m_plan.size.width(), tile.Rows(),
                                     m_plan.palette))
                return Fail(error, k, QStringLiteral("changed while being joined"));
            const std::vector<PngPiece> &pieces = m_tiles[k]->Pieces();
            for (std::size_t p = 0; p < pieces.size(); ++p) {
                const int top = tile.first + pieces[p].firstRow;
                const int from = std::max(top, offset), to = std::min(top + pieces[p].rows, end);
                if (from < to)
                    jobs.push_back({k, p, from - top, to - top, from - offset});
            }
        }
        std::atomic<std::size_t> damaged {m_tiles.size()};
        // An index past the palette would be found by the writer only at the very end,
        // and blamed on the output: the first job that finds one names its tile.
        std::atomic<int> beyondJob {-1};
        const int width = m_plan.size.width();
        const std::function<void(int, int)> inflate = [&](int index, int participant) {
            const Job &job = jobs[std::size_t(index)];
            std::uint8_t *const first = indices + std::ptrdiff_t(job.bandRow) * width;
            if (!m_tiles[job.tile]->Inflate(job.piece, job.first, job.end,
                                            *m_inflaters[std::size_t(participant)], first, width)) {
                damaged = job.tile;
                return;
            }
            const std::uint8_t *const last = first + std::ptrdiff_t(job.end - job.first) * width;
            int none = -1;
            if (!IndexBeyondPalette(first, last, m_plan.palette.size()).isEmpty())
                beyondJob.compare_exchange_strong(none, index);
        };
        WorkerPool::Instance().RunRows(m_threads, int(jobs.size()), inflate, [] {});
        if (damaged != m_tiles.size())
            return Fail(error, damaged, QStringLiteral("damaged"));
        if (const int job = beyondJob.load(); job >= 0) {
            const Job &found = jobs[std::size_t(job)];
            const std::uint8_t *const first = indices + std::ptrdiff_t(found.bandRow) * width;
            return Fail(error, found.tile,
                        IndexBeyondPalette(first,
                                           first + std::ptrdiff_t(found.end - found.first) * width,
                                           m_plan.palette.size()));
        }
        for (std::size_t k = 0; k < m_tiles.size(); ++k) {
            if (m_rows[k].end > offset && m_rows[k].end <= end) {
                if (!m_tiles[k]->Whole())
                    return Fail(error, k, QStringLiteral("damaged"));
                m_tiles[k]->Close();
            }
        }
        return true;
    }

private:
    bool Fail(QString &error, std::size_t tile, const QString &reason)
    {
        error = QStringLiteral("%1: %2").arg(m_plan.tiles[qsizetype(tile)], reason);
        return false;
    }

    const MergePlan &m_plan;
    const int m_threads;
    std::vector<RowRange> m_rows;
    std::vector<std::unique_ptr<PngPieces>> m_tiles;
    std::vector<std::unique_ptr<PngPieceInflater>> m_inflaters;
};

} // namespace

QString MergeTiles(const MergePlan &plan, RenderProgress &progress)
{
    const int width = plan.size.width();
    PictureTexts identity;
    identity.append({"Zorve picture", plan.picture});
    const PictureLayout layout {width, plan.size.height(), plan.palette, identity};
    return SavePicture(plan.path, plan.format, layout, [&](PictureSink &sink, QString &error) {
        // Tiles in pieces are inflated on all threads, others read on this one; the
        // picture's pieces are encoded on all threads.
        const int threads = DefaultThreadCount();
        TileReader tiles(plan);
        PieceTileReader pieceTiles(plan, threads);
        const bool inPieces = pieceTiles.Usable();
        sink.PrepareParticipants(WorkerPool::MaxParticipants(threads));
        const int height = plan.size.height();
        return WriteBands(sink, width, height, BandRowsFor(plan.format, width, height),
                          [&](Band &band, int offset) {
                              if (progress.Cancelled()) {
                                  error = QStringLiteral("%1: cancelled").arg(plan.path);
                                  return false;
                              }
                              const bool read = inPieces
                                  ? pieceTiles.Read(band.indices.data(), offset, band.rows, error)
                                  : tiles.Read(band.indices.data(), band.rows, error);
                              if (!read)
                                  return false;
                              EncodeBand(sink, band, width, offset, threads, {});
                              for (int k = 0; k < band.rows; ++k)
                                  progress.StepIt();
                              return true;
                          });
    });
}
