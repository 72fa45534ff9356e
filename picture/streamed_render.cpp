// SPDX-License-Identifier: MIT
// Pictures rendered in bands of rows, every thread counting rows, encoding pieces and writing
// bands.
#include "streamed_render.h"

#include "band_pipeline.h"
#include "band_ring.h"
#include "engine/colouring.h"
#include "engine/deep_location.h"
#include "engine/kernels.h"
#include "engine/row_band.h"
#include "engine/supersample.h"
#include "engine/worker_pool.h"
#include "picture_files.h"
#include "tiled_tiff.h"

#include <algorithm>
#include <vector>

// Turns a picture description into a file band by band. StreamPicture checks the request, takes
// the tile's rows from TileRows, settles channels, palette and identity texts in a layout, and
// sizes the bands with BandRowsFor. It then hands a row maker to MakeAndWriteBands inside
// SavePicture, so rows are computed while the sink is open. The row maker runs on several threads
// at once, which is why counters and count buffers are held per participant while the grid and
// colour mapping are shared.
RowRange TileRows(int height, TileChoice tile)
{
    // Neighbouring tiles share a boundary, so no row is lost or doubled: height 10 in 3 tiles
    // gives 0, 3, 6, 10. The product is taken in long long because a large height times a large
    // index can exceed int.
    const auto boundary = [&](int index) {
        return int((long long)(index)*height / tile.count);
    };
    return {boundary(tile.index - 1), boundary(tile.index)};
}

int BandRows(int width, int rows)
{
    const auto byMemory
        = int(std::max<std::size_t>(1, kBandBytes / std::size_t(std::max(width, 1))));
    // Rounded up, so 1000 rows give bands of 125. At a width of 1000 memory would allow 4194 rows,
    // and the share wins; at 1000000 memory allows 4 and wins. Both bounds are at least 1, so a
    // band is never empty.
    const int byShare = std::max(1, (rows + kBandsAPicture - 1) / kBandsAPicture);
    return std::min(byMemory, byShare);
}

int BandRowsFor(StreamedFormat format, int width, int rows)
{
    const int bandRows = BandRows(width, rows);
    constexpr int side = TiledTiffWriter::kTileSide;
    if (format != StreamedFormat::Tiff
        || std::size_t(side) * std::size_t(std::max(width, 1)) > 4 * kBandBytes)
        return bandRows;
    // Rounded down to whole rows of tiles, but never below one: with a side of 256, 600 rows
    // become 512 and 125 become 256. That minimum may exceed kBandBytes, which the limit above
    // keeps within four times.
    return std::max(1, bandRows / side) * side;
}

PictureTexts PictureIdentity(const PictureSpec &pictureSpec, std::optional<TileChoice> tile)
{
    PictureTexts texts;
    texts.append({"Zorve picture", QByteArray::fromStdString(pictureSpec.Identity())});
    // A whole picture carries no tile text, and PlanMerge reads that absence as tile 1 of 1.
    if (tile)
        texts.append({"Zorve tile",
                      QByteArray::number(tile->index) + '/' + QByteArray::number(tile->count)});
    return texts;
}

std::vector<COLORREF> PicturePalette(const PictureSpec &pictureSpec)
{
    return CountColours(pictureSpec).Palette();
}

int PictureChannels(const PictureSpec &pictureSpec)
{
    return HasColoursBeyondPalette(pictureSpec) ? 3 : 1;
}

void IndexRows(const PictureSpec &pictureSpec, int firstRow, int endRow, std::uint8_t *indices,
               std::ptrdiff_t stride, RenderProgress &progress, const RenderSettings &settings)
{
    IndexRowBand(progress, pictureSpec, firstRow, endRow, indices, stride, settings);
}

WriteResult StreamPicture(const QString &path, const PictureSpec &pictureSpec,
                          std::optional<TileChoice> tile, RenderProgress &progress,
                          const RenderSettings &settings)
{
    const auto format = StreamedFormatFor(path);
    if (!format)
        return WriteResult::Failed(
            QStringLiteral("%1: pictures are made in bands only as .png or .tif").arg(path));
    const int width = pictureSpec.width;
    if (width <= 0 || pictureSpec.height <= 0 || width > kMaxPictureSide
        || pictureSpec.height > kMaxPictureSide)
        return WriteResult::Failed(
            QStringLiteral("%1: pictures are made from 1 to %2 pixels a side")
                .arg(path)
                .arg(kMaxPictureSide));
    // Without a tile the default choice, 1 of 1, covers every row.
    const RowRange rows = TileRows(pictureSpec.height, tile.value_or(TileChoice {}));
    if (const QString room = CheckRoomFor(path, *format, width, rows.Rows()); !room.isEmpty())
        return WriteResult::Failed(room);

    const int channels = PictureChannels(pictureSpec);
    const PictureLayout layout {
        width, rows.Rows(), channels == 1 ? PicturePalette(pictureSpec) : std::vector<COLORREF> {},
        PictureIdentity(pictureSpec, tile), channels};
    // Bands are bounded by their bytes: a picture in colours has rows three times as long.
    const auto rowBytes = int(layout.RowBytes());
    // The width passed here is in bytes, not pixels.
    const int bandRows = BandRowsFor(*format, rowBytes, rows.Rows());
    // Each row made by the thread that takes it. Plain pictures are counted and mapped to
    // indices with a counter and a row of counts of that thread's own: the counts
    // ForEachCountedRow gives. Deep pictures (their prepared reference shared by every
    // row), colours beyond the palette and supersampled ones are made row by row on that
    // thread through the picture's own row functions.
    struct alignas(64) RowIndexer
    {
        RowCounter counter;
        std::vector<Count> counts;
    };
    const int participants = WorkerPool::MaxParticipants(settings.threads);
    std::vector<RowIndexer> indexers(
        std::size_t(participants),
        RowIndexer {RowCounter(settings.kernel, settings.periods, pictureSpec.limit), {}});
    const CountColours colours(pictureSpec);
    const PlaneGrid grid = pictureSpec.Grid();
    const bool plain = layout.channels == 1
        && !NeedsDeepPath(pictureSpec.location, pictureSpec.width, pictureSpec.height);
    // Rows are already spread over the threads, so each row function is held to one.
    RenderSettings oneThread = settings;
    oneThread.threads = 1;
    // The pipeline steps the progress itself; a row only asks it whether to go on.
    class CancelOnly final : public RenderProgress
    {
    public:
        explicit CancelOnly(const RenderProgress &outer)
            : m_outer(outer)
        { }
        void StepIt() override { }
        bool Cancelled() const override { return m_outer.Cancelled(); }

    private:
        const RenderProgress &m_outer;
    };
    const RowMaker makeRow = [&](int row, std::uint8_t *bytes, int participant) {
        // Rows arrive counted from the tile's top; the picture's own row number keeps a tile's
        // pixels equal to those of the whole picture.
        const int pictureRow = rows.first + row;
        if (!plain) {
            CancelOnly asked(progress);
            if (layout.channels == 3)
                PictureRgbRows(asked, pictureSpec, pictureRow, pictureRow + 1, bytes, rowBytes,
                               oneThread);
            else
                IndexRowBand(asked, pictureSpec, pictureRow, pictureRow + 1, bytes, width,
                             oneThread);
            return;
        }
        RowIndexer &indexer = indexers[std::size_t(participant)];
        // Allocates on a participant's first row only; later rows have the same width.
        indexer.counts.resize(std::size_t(width));
        const RowSpan span {grid.x0, grid.step, grid.y0 - (double(pictureRow) * grid.step), width};
        indexer.counter.Count(span, indexer.counts.data());
        colours.IndexRow(indexer.counts.data(), width, bytes);
    };

    bool cancelled = false;
    const QString error
        = SavePicture(path, *format, layout, [&](PictureSink &sink, QString &reason) {
              const bool written = MakeAndWriteBands(sink, rowBytes, rows.Rows(), bandRows,
                                                     settings.threads, makeRow, progress);
              // A cancel that comes after the last band was written leaves the result a success.
              if (!written && progress.Cancelled()) {
                  cancelled = true;
                  reason = QStringLiteral("%1: cancelled").arg(path);
              }
              return written;
          });
    // Tested before the error, since cancelling also sets a reason and would otherwise be reported
    // as a failure.
    if (cancelled)
        return WriteResult::Cancelled();
    return error.isEmpty() ? WriteResult {} : WriteResult::Failed(error);
}
