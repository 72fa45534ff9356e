// Zorve - an explorer of the Mandelbrot set.
#include "picture_export.h"

#include "engine/picture.h"
#include "framework/checked_save.h"

#include <QFileInfo>
#include <QImageWriter>
#include <QSaveFile>

namespace {

QByteArray FormatForPath(const QString &path)
{
    const QByteArray suffix = QFileInfo(path).suffix().toLower().toLatin1();
    static const QList<QByteArray> offered = {"png", "bmp", "ppm", "jpg", "jpeg"};
    if (!offered.contains(suffix) || !QImageWriter::supportedImageFormats().contains(suffix))
        return {};
    return suffix;
}

} // namespace

QString ExportPicture(const QString &path, QSize size, const Location &location, bool bounded)
{
    const QByteArray format = FormatForPath(path);
    if (format.isEmpty())
        return QStringLiteral("%1: unknown picture format; use .png, .bmp, .ppm or .jpg").arg(path);

    CPicture picture;
    picture.bounded = bounded ? 1 : 0;
    const PlaneGrid grid = PlaneGridFor(location, size.width(), size.height());
    NoProgress progress;
    picture.Render(progress, size.width(), size.height(), grid.x0, grid.y0, grid.step);
    if (!picture.HasBitmap())
        return QStringLiteral("%1: a picture of %2 x %3 pixels is too large to make")
            .arg(path)
            .arg(size.width())
            .arg(size.height());

    CheckedSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QStringLiteral("%1: %2").arg(path, file.errorString());
    QImageWriter writer(&file, format);
    if (format == "jpg" || format == "jpeg")
        writer.setQuality(95);
    if (!writer.write(*picture.Bitmap())) {
        // The writer's own text is often "Unknown error"; the file knows why.
        const QString reason = !file.failure().isEmpty() ? file.failure() : writer.errorString();
        file.cancelWriting();
        return QStringLiteral("%1: %2").arg(path, reason);
    }
    const QString failure = file.commitChecked();
    if (!failure.isEmpty())
        return QStringLiteral("%1: %2").arg(path, failure);
    return {};
}
