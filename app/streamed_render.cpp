// SPDX-License-Identifier: MIT
// Pictures rendered in bands of rows: the workers count a band while a writer thread encodes the
// one before.
#include "streamed_render.h"

#include "band_ring.h"
#include "engine/colouring.h"
#include "engine/picture_spec.h"
#include "engine/row_band.h"
#include "picture_files.h"

#include <QLocale>
#include <algorithm>
#include <vector>

namespace {

// Renders a picture, or one horizontal tile of it, band by band into a PNG or TIFF file.
// StreamPicture checks the request, works out the tile's rows and the band height, and gives
// SavePicture a callback in which WriteBands asks for each band to be filled. The file's rows
// count from the tile's top while rendering needs rows of the whole picture, so the offset is
// added in between.
QByteArray ExactNumber(double value)
{
    // The shortest text that reads back as the same double.
    return QByteArray::number(value, 'g', QLocale::FloatingPointShortest);
}

} // namespace

RowRange TileRows(int height, TileChoice tile)
{
    // Neighbouring tiles share a boundary, so no row is lost or made twice: height 10 in 3 tiles
    // gives boundaries 0, 3, 6 and 10. The index counts from 1, and the product is taken in 64
    // bits so that it cannot overflow an int.
    const auto boundary = [&](int index) {
        return int((long long)(index)*height / tile.count);
    };
    return {boundary(tile.index - 1), boundary(tile.index)};
}

int BandRows(int width, int rows)
{
    // A band is limited by memory and by its share of the picture, whichever is smaller, and has
    // at least one row. The share is rounded up, and a width below 1 counts as 1 to avoid dividing
    // by zero.
    const auto byMemory
        = int(std::max<std::size_t>(1, kBandBytes / std::size_t(std::max(width, 1))));
    const int byShare = std::max(1, (rows + kBandsAPicture - 1) / kBandsAPicture);
    return std::min(byMemory, byShare);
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
    // A whole picture carries no tile text; tile 2 of 3 adds "2/3".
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
    if (width <= 0 || request.size.height() <= 0 || width > kMaxPictureSide
        || request.size.height() > kMaxPictureSide)
        return QStringLiteral("%1: pictures are made from 1 to %2 pixels a side")
            .arg(path)
            .arg(kMaxPictureSide);
    const RowRange rows = TileRows(request.size.height(), tile.value_or(TileChoice {}));
    // Room is checked before the colours are counted and rendering starts, for the rows of this
    // tile alone.
    if (const QString room = CheckRoomFor(path, *format, width, rows.Rows()); !room.isEmpty())
        return room;

    // The spec keeps the height of the whole picture, while the layout below has just the tile's
    // rows.
    const PictureSpec spec {request.location, width, request.size.height(), request.bounded};
    const PictureLayout layout {width, rows.Rows(), CountColours(spec).Palette(),
                                PictureIdentity(request, tile)};
    const int bandRows = BandRows(width, rows.Rows());
    // False once progress is cancelled: the file is then given up and the old one kept.
    const auto fill = [&](Band &band, int first) {
        IndexRowBand(progress, spec, first, first + band.rows, band.indices.data(), width,
                     settings);
        return !progress.Cancelled();
    };

    return SavePicture(path, *format, layout, [&](PictureSink &sink, QString &error) {
        const bool written
            = WriteBands(sink, width, rows.Rows(), bandRows,
                         [&](Band &band, int offset) { return fill(band, rows.first + offset); });
        // Only a cancelled run gets its message here; after another failure error is left as it
        // is.
        if (!written && progress.Cancelled())
            error = QStringLiteral("%1: cancelled").arg(path);
        return written;
    });
}
