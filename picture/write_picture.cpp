// SPDX-License-Identifier: MIT
// The choice between a picture made in bands and one made whole, taken in one place.
#include "write_picture.h"

#include "picture_export.h"

// Picks the way a picture is written from its path: formats that StreamedFormatFor knows are
// streamed in bands, others are made whole. WritePicture checks the limit and the tile choice
// before either starts.
bool WrittenInBands(const QString &path)
{
    return StreamedFormatFor(path).has_value();
}

WriteResult WritePicture(const QString &path, const PictureSpec &pictureSpec,
                         std::optional<TileChoice> tile, RenderProgress &progress,
                         const RenderSettings &settings)
{
    if (!IsIterationLimit(pictureSpec.limit))
        return WriteResult::Failed(QStringLiteral("%1: the iteration limit must lie from %2 to %3")
                                       .arg(path)
                                       .arg(kMinIterationLimit)
                                       .arg(kMaxIterationLimit));
    // A path without a streamed format yields an empty optional, which also differs from Png, so
    // this refuses such paths too. WriteWholePicture therefore needs no tile argument.
    if (tile && StreamedFormatFor(path) != StreamedFormat::Png)
        return WriteResult::Failed(
            QStringLiteral("%1: tiles are written as .png files, which --merge joins").arg(path));
    if (WrittenInBands(path))
        return StreamPicture(path, pictureSpec, tile, progress, settings);
    return WriteWholePicture(path, pictureSpec, progress, settings);
}
