// SPDX-License-Identifier: MIT
// Pictures written whole from memory: indexed PNG and TIFF straight from the counts, other formats
// through Qt.
#include "picture_export.h"

#include "engine/colouring.h"
#include "engine/picture.h"
#include "engine/row_band.h"
#include "framework/base/checked_save.h"
#include "picture_files.h"
#include "streamed_render.h"

#include <QFileInfo>
#include <QImageWriter>
#include <QSaveFile>
#include <new>
#include <vector>

namespace {

// Picks the Qt writer for the extension, lowercased so that "A.JPG" gives "jpg". Empty means
// refused: either the extension is not among those offered here, or the installed Qt has no plugin
// that writes it.
QByteArray FormatForPath(const QString &path)
{
    const QByteArray suffix = QFileInfo(path).suffix().toLower().toLatin1();
    static const QList<QByteArray> offered = {"bmp", "ppm", "jpg", "jpeg"};
    if (!offered.contains(suffix) || !QImageWriter::supportedImageFormats().contains(suffix))
        return {};
    return suffix;
}

QString TooLarge(const QString &path, QSize size)
{
    return QStringLiteral("%1: a picture of %2 x %3 pixels is too large to make in memory; "
                          "--render makes .png and .tif pictures of any size in bands")
        .arg(path)
        .arg(size.width())
        .arg(size.height());
}

// The counts of every row in memory, then the file written from their palette indices.
QString ExportIndexed(const QString &path, StreamedFormat format, QSize size,
                      const Location &location, bool bounded, RenderProgress &progress)
{
    const int width = size.width();
    const int height = size.height();
    // The product is taken in long long because two valid ints can overflow int: 70000 x 70000 is
    // 4,900,000,000. Sides of zero or less are refused first, since a negative one cast to size_t
    // below would ask for an enormous buffer.
    if (width <= 0 || height <= 0 || (long long)(width)*height > CPicture::kMaxPixels)
        return TooLarge(path, size);
    std::vector<std::uint8_t> indices;
    // A size within kMaxPixels can still exceed the memory at hand; the caller then gets a message
    // instead of an exception.
    try {
        indices.resize(std::size_t(width) * std::size_t(height));
    } catch (const std::bad_alloc &) {
        return TooLarge(path, size);
    }
    const PictureSpec spec {location, width, height, bounded};
    // Rows lie packed with a stride of width, and WriteRows below is given the same stride; change
    // both together.
    IndexRowBand(progress, spec, 0, height, indices.data(), width, DefaultRenderSettings());
    // The indices may be incomplete after a cancel, so this returns before SavePicture touches
    // path. The empty result equals success: a caller that must tell them apart asks progress.
    if (progress.Cancelled())
        return {};
    const PictureLayout layout {width, height, CountColours(spec).Palette(),
                                PictureIdentity({size, location, bounded}, std::nullopt)};
    return SavePicture(path, format, layout, [&](PictureSink &sink, QString &) {
        return sink.WriteRows(indices.data(), width, height);
    });
}

} // namespace

QString ExportPicture(const QString &path, QSize size, const Location &location, bool bounded)
{
    NoProgress progress;
    return ExportPicture(path, size, location, bounded, progress);
}

QString ExportPicture(const QString &path, QSize size, const Location &location, bool bounded,
                      RenderProgress &progress)
{
    // Asked first because FormatForPath does not offer PNG or TIFF.
    if (const auto indexed = StreamedFormatFor(path))
        return ExportIndexed(path, *indexed, size, location, bounded, progress);
    // Settled before rendering, so an unknown extension fails at once and not after a long
    // computation.
    const QByteArray format = FormatForPath(path);
    if (format.isEmpty())
        return QStringLiteral("%1: unknown picture format; use .png, .tif, .bmp, .ppm or .jpg")
            .arg(path);

    CPicture picture;
    picture.Render(progress, PictureSpec {location, size.width(), size.height(), bounded});
    // Cancelling is asked before HasBitmap, so a cancelled render is not reported as too large.
    if (progress.Cancelled())
        return {};
    if (!picture.HasBitmap())
        return TooLarge(path, size);

    CheckedSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QStringLiteral("%1: %2").arg(path, file.errorString());
    QImageWriter writer(&file, format);
    // Only JPEG gets an explicit quality; the other formats keep the writer's default.
    if (format == "jpg" || format == "jpeg")
        writer.setQuality(95);
    if (!writer.write(*picture.Bitmap())) {
        // The writer's own text is often "Unknown error"; the file knows why.
        const QString reason = !file.failure().isEmpty() ? file.failure() : writer.errorString();
        file.cancelWriting();
        return QStringLiteral("%1: %2").arg(path, reason);
    }
    // Encoding a large picture takes a while; a cancel meanwhile still keeps the old file.
    if (progress.Cancelled()) {
        file.cancelWriting();
        return {};
    }
    // Errors can surface as late as the commit, so success is reported only after it.
    const QString failure = file.commitChecked();
    if (!failure.isEmpty())
        return QStringLiteral("%1: %2").arg(path, failure);
    return {};
}
