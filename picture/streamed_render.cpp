// SPDX-License-Identifier: MIT
// Pictures rendered in bands of rows: the workers count a band while a writer thread encodes the
// one before.
#include "streamed_render.h"

#include "band_encoding.h"
#include "band_ring.h"
#include "engine/colouring.h"
#include "engine/row_band.h"
#include "engine/supersample.h"
#include "engine/worker_pool.h"
#include "picture_files.h"
#include "tiled_tiff.h"

#include <algorithm>
#include <vector>

RowRange TileRows(int height, TileChoice tile)
{
    const auto boundary = [&](int index) {
        return int((long long)(index)*height / tile.count);
    };
    return {boundary(tile.index - 1), boundary(tile.index)};
}

int BandRows(int width, int rows)
{
    const auto byMemory
        = int(std::max<std::size_t>(1, kBandBytes / std::size_t(std::max(width, 1))));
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
    return std::max(1, bandRows / side) * side;
}

PictureTexts PictureIdentity(const PictureSpec &pictureSpec, std::optional<TileChoice> tile)
{
    PictureTexts texts;
    texts.append({"Zorve picture", QByteArray::fromStdString(pictureSpec.Identity())});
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
    const RowRange rows = TileRows(pictureSpec.height, tile.value_or(TileChoice {}));
    if (const QString room = CheckRoomFor(path, *format, width, rows.Rows()); !room.isEmpty())
        return WriteResult::Failed(room);

    const int channels = PictureChannels(pictureSpec);
    const PictureLayout layout {
        width, rows.Rows(), channels == 1 ? PicturePalette(pictureSpec) : std::vector<COLORREF> {},
        PictureIdentity(pictureSpec, tile), channels};
    // Bands are bounded by their bytes: a picture in colours has rows three times as long.
    const auto rowBytes = int(layout.RowBytes());
    const int bandRows = BandRowsFor(*format, rowBytes, rows.Rows());
    // Indices on all threads (each row mapped by the thread that counted it), then each
    // piece's encoding on all threads. False once progress is cancelled: the file is then
    // given up and the old one kept.
    const auto fill = [&](PictureSink &sink, Band &band, int offset) {
        const int first = rows.first + offset;
        if (layout.channels == 3)
            PictureRgbRows(progress, pictureSpec, first, first + band.rows, band.indices.data(),
                           rowBytes, settings);
        else
            IndexRows(pictureSpec, first, first + band.rows, band.indices.data(), width, progress,
                      settings);
        if (progress.Cancelled())
            return false;
        EncodeBand(sink, band, rowBytes, offset, settings.threads, AreaToIndices());
        return true;
    };

    bool cancelled = false;
    const QString error
        = SavePicture(path, *format, layout, [&](PictureSink &sink, QString &reason) {
              sink.PrepareParticipants(WorkerPool::MaxParticipants(settings.threads));
              const bool written
                  = WriteBands(sink, rowBytes, rows.Rows(), bandRows,
                               [&](Band &band, int offset) { return fill(sink, band, offset); });
              if (!written && progress.Cancelled()) {
                  cancelled = true;
                  reason = QStringLiteral("%1: cancelled").arg(path);
              }
              return written;
          });
    if (cancelled)
        return WriteResult::Cancelled();
    return error.isEmpty() ? WriteResult {} : WriteResult::Failed(error);
}
