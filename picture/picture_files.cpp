// SPDX-License-Identifier: MIT
// Saving streamed picture files through QSaveFile: nothing replaces the target unless whole.
#include "picture_files.h"

#include "framework/base/checked_save.h"
#include "indexed_png.h"
#include "tiled_tiff.h"

#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <iterator>
#include <memory>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

// Deflate's densest output: 258 bytes of one value in about a quarter of a byte.
constexpr double kDeflateBestRatio = 1032.0;

double SmallestFileBytes(StreamedFormat, int width, int height)
{
    // Rows of width + 1 bytes (a filter byte each) for PNG, the bare pixels for TIFF:
    // the same order of size either way.
    return (double(width) + 1.0) * double(height) / kDeflateBestRatio;
}

// A size in the unit that gives it one to three digits before the point.
QString SizeText(double bytes)
{
    static const char *const units[] = {"bytes", "kB", "MB", "GB", "TB", "PB"};
    int unit = 0;
    double value = bytes;
    while (value >= 999.5 && unit + 1 < int(std::size(units))) {
        value /= 1000.0;
        ++unit;
    }
    if (unit == 0)
        return QStringLiteral("%1 bytes").arg(QString::number(value, 'f', 0));
    const int decimals = value < 9.995 ? 2 : value < 99.95 ? 1 : 0;
    return QStringLiteral("%1 %2").arg(QString::number(value, 'f', decimals),
                                       QLatin1String(units[unit]));
}

} // namespace

std::optional<StreamedFormat> StreamedFormatFor(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("png"))
        return StreamedFormat::Png;
    if (suffix == QLatin1String("tif") || suffix == QLatin1String("tiff"))
        return StreamedFormat::Tiff;
    return std::nullopt;
}

QString RoomRefusal(const QString &path, StreamedFormat format, int width, int height,
                    double availableBytes, long fileSizeBits)
{
    const double smallest = SmallestFileBytes(format, width, height);
    if (smallest > availableBytes)
        return QStringLiteral("%1: a picture of %2 x %3 pixels needs at least %4, and its "
                              "file system has %5 free")
            .arg(path)
            .arg(width)
            .arg(height)
            .arg(SizeText(smallest), SizeText(availableBytes));
    // File offsets are signed: FILESIZEBITS of n allow files below 2^(n - 1) bytes.
    if (fileSizeBits > 0 && fileSizeBits < 64 && smallest >= std::ldexp(1.0, int(fileSizeBits) - 1))
        return QStringLiteral("%1: a picture of %2 x %3 pixels is larger than the largest file "
                              "its file system can hold")
            .arg(path)
            .arg(width)
            .arg(height);
    return {};
}

QString CheckRoomFor(const QString &path, StreamedFormat format, int width, int height)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    struct statvfs system
    {
    };
    if (statvfs(folder.constData(), &system) != 0)
        return QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
    return RoomRefusal(path, format, width, height,
                       double(system.f_bavail) * double(system.f_frsize),
                       pathconf(folder.constData(), _PC_FILESIZEBITS));
}

QString SavePicture(const QString &path, StreamedFormat format, const PictureLayout &layout,
                    const RowWriter &writeRows)
{
    CheckedSaveFile file(path);
    // The file knows the system's reason for a failed write; the writers only that it failed.
    const auto failed = [&path, &file](const QString &reason) {
        const QString cause = file.failure();
        return QStringLiteral("%1: %2").arg(path, cause.isEmpty() ? reason : cause);
    };
    if (!file.open(QIODevice::WriteOnly))
        return failed(file.errorString());
    std::unique_ptr<PictureSink> sink;
    if (format == StreamedFormat::Png) {
        auto png = std::make_unique<IndexedPngWriter>(file, layout);
        if (!png->Ok())
            return failed(png->ErrorString());
        sink = std::move(png);
    } else {
        QString reason;
        sink = OpenTiledTiff(file, layout, reason);
        if (!sink)
            return failed(reason);
    }
    QString error;
    if (!writeRows(*sink, error))
        return error.isEmpty() ? failed(sink->ErrorString()) : error;
    if (!sink->Finish())
        return failed(sink->ErrorString());
    if (const QString failure = file.commitChecked(); !failure.isEmpty())
        return QStringLiteral("%1: %2").arg(path, failure);
    return {};
}
