// SPDX-License-Identifier: MIT
// Pictures written whole from memory through Qt's image writers.
#include "picture_export.h"

#include "engine/picture.h"
#include "engine/supersample.h"
#include "framework/base/checked_save.h"
#include "picture_files.h"
#include "streamed_render.h"

#include <QFileInfo>
#include <QImageWriter>
#include <algorithm>
#include <iterator>

namespace {

// 100 dpi, the resolution of the picture's own bitmaps.
constexpr int kWholePictureDotsPerMeter = 3937;

// The lower-case suffix doubles as the format name given to QImageWriter. An empty result means
// that the picture cannot be written this way.
QByteArray FormatForPath(const QString &path)
{
    const QByteArray suffix = QFileInfo(path).suffix().toLower().toLatin1();
    // Nothing to destroy at exit, where an export may still be running.
    static constexpr const char *offered[] = {"bmp", "ppm", "jpg", "jpeg"};
    // Both tests are needed: Qt may write formats that are not offered here, such as png, and an
    // offered one may lack its image plugin. The suffix is compared by content, not by pointer.
    if (std::find(std::begin(offered), std::end(offered), suffix) == std::end(offered)
        || !QImageWriter::supportedImageFormats().contains(suffix))
        return {};
    return suffix;
}

// Why the format cannot hold a picture of this size, before anything is computed.
QString FormatSizeRefusal(const QString &path, const QByteArray &format, QSize size)
{
    // The bound itself is allowed: a side of 65500 passes, one of 65501 is refused.
    if ((format == "jpg" || format == "jpeg")
        && (size.width() > kMaxJpegSide || size.height() > kMaxJpegSide))
        return QStringLiteral("%1: a JPEG picture is at most %2 pixels wide and tall, not %3 x %4; "
                              "--render makes .png and .tif pictures of up to %5 pixels a side")
            .arg(path)
            .arg(kMaxJpegSide)
            .arg(size.width())
            .arg(size.height())
            .arg(kMaxPictureSide);
    return {};
}

// Shared by three cases: more pixels than CPicture::kMaxPixels, an RGB image that could not be
// allocated, and a render that left no bitmap.
QString TooLarge(const QString &path, QSize size)
{
    return QStringLiteral("%1: a picture of %2 x %3 pixels is too large to make in memory; "
                          "--render makes .png and .tif pictures of any size in bands")
        .arg(path)
        .arg(size.width())
        .arg(size.height());
}

} // namespace

// Whatever can be refused from the path and size alone is refused before the costly rendering. The
// target is opened only once the pixels are ready, and commitChecked is the last step, so each
// earlier return leaves path as it was.
WriteResult WriteWholePicture(const QString &path, const PictureSpec &pictureSpec,
                              RenderProgress &progress, const RenderSettings &settings)
{
    const QByteArray format = FormatForPath(path);
    if (format.isEmpty())
        return WriteResult::Failed(
            QStringLiteral("%1: unknown picture format; use .png, .tif, .bmp, .ppm or .jpg")
                .arg(path));

    if (pictureSpec.width <= 0 || pictureSpec.height <= 0)
        return WriteResult::Failed(
            QStringLiteral("%1: a picture needs at least one pixel a side").arg(path));
    const QSize size(pictureSpec.width, pictureSpec.height);
    if (const QString refusal = FormatSizeRefusal(path, format, size); !refusal.isEmpty())
        return WriteResult::Failed(refusal);
    // Widened before multiplying: 65536 x 65536 is 2^32, which an int cannot hold.
    if ((long long)(pictureSpec.width) * pictureSpec.height > CPicture::kMaxPixels)
        return WriteResult::Failed(TooLarge(path, size));
    // Asked before rendering, so that an unusable target does not cost a whole computation first.
    if (const QString refusal = CheckedSaveFile::TargetRefusal(path); !refusal.isEmpty())
        return WriteResult::Failed(QStringLiteral("%1: %2").arg(path, refusal));

    CPicture picture;
    QImage supersampled;
    // Supersampled pictures are made as 24-bit RGB rows straight into a QImage, others through
    // CPicture's own bitmap. From here on, supersampled being null tells which way was taken.
    if (pictureSpec.supersample > 1) {
        supersampled = QImage(size, QImage::Format_RGB888);
        if (supersampled.isNull())
            return WriteResult::Failed(TooLarge(path, size));
        supersampled.setDotsPerMeterX(kWholePictureDotsPerMeter);
        supersampled.setDotsPerMeterY(kWholePictureDotsPerMeter);
        // The image's own line length is the stride, because QImage pads lines to four bytes: 5
        // pixels fill 15 bytes of a 16-byte line.
        PictureRgbRows(progress, pictureSpec, 0, pictureSpec.height, supersampled.bits(),
                       supersampled.bytesPerLine(), settings);
    } else {
        picture.Render(progress, pictureSpec, settings);
    }
    // Asked before looking for a bitmap, so that a cancelled render without one is not reported as
    // too large.
    if (progress.Cancelled())
        return WriteResult::Cancelled();
    if (supersampled.isNull() && !picture.HasBitmap())
        return WriteResult::Failed(TooLarge(path, QSize(pictureSpec.width, pictureSpec.height)));
    // The check above makes this dereference valid: when supersampled is null, the picture has a
    // bitmap.
    const QImage &image = supersampled.isNull() ? *picture.Bitmap() : supersampled;

    CheckedSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return WriteResult::Failed(QStringLiteral("%1: %2").arg(path, file.errorString()));
    QImageWriter writer(&file, format);
    if (format == "jpg" || format == "jpeg")
        writer.setQuality(95);
    if (!writer.write(image)) {
        // The writer's own text is often "Unknown error"; the file knows why, at the
        // latest once what it still holds is flushed.
        if (file.failure().isEmpty())
            file.flush();
        const QString reason = !file.failure().isEmpty() ? file.failure() : writer.errorString();
        // Gives up the new contents, so that a partly encoded picture cannot take the target's
        // place.
        file.cancelWriting();
        return WriteResult::Failed(QStringLiteral("%1: %2").arg(path, reason));
    }
    // Encoding a large picture takes a while; a cancel meanwhile still keeps the old file.
    if (progress.Cancelled()) {
        file.cancelWriting();
        return WriteResult::Cancelled();
    }
    const QString failure = file.commitChecked();
    if (!failure.isEmpty())
        return WriteResult::Failed(QStringLiteral("%1: %2").arg(path, failure));
    // A default WriteResult has the outcome Written.
    return {};
}
