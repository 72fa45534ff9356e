// SPDX-License-Identifier: MIT
// The entry of the module that writes TIFF files, the only work that needs libtiff.
#pragma once

#include "picture/picture_sink.h"

#include <QIODevice>
#include <QString>

// What the module does, as the program calls it.
struct TiffPictureFunctions
{
    // OpenTiledTiff of the module, its writer released to the caller (who deletes it
    // through PictureSink's virtual destructor, in the module's code).
    PictureSink *(*open)(QIODevice &device, const PictureLayout &layout, QString &error);
};

// The entry's name in the module, as the program looks it up.
inline constexpr const char *kTiffPicturesEntryName = "ZorveTiffPictures";

extern "C" const TiffPictureFunctions *ZorveTiffPictures();
using TiffPicturesEntry = decltype(&ZorveTiffPictures);
