// SPDX-License-Identifier: MIT
// The module that writes TIFF files: its entry, with its own copy of the writer.
#include "app/tiff_pictures_entry.h"

#include "picture/tiled_tiff.h"

namespace {

PictureSink *Open(QIODevice &device, const PictureLayout &layout, QString &error)
{
    return OpenTiledTiff(device, layout, error).release();
}

const TiffPictureFunctions kFunctions {&Open};

} // namespace

extern "C" __attribute__((visibility("default"))) const TiffPictureFunctions *ZorveTiffPictures()
{
    return &kFunctions;
}
