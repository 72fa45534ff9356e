// SPDX-License-Identifier: MIT
// The entry of the module that makes pictures whole in memory, the only work that needs Qt Gui.
#pragma once

#include "engine/picture_description.h"
#include "engine/render_progress.h"
#include "engine/render_settings.h"
#include "picture/picture_files.h"

#include <QString>

// What the module does, as the program calls it.
struct WholePictureFunctions
{
    // WriteWholePicture of the module.
    WriteResult (*write)(const QString &path, const PictureSpec &pictureSpec,
                         RenderProgress &progress, const RenderSettings &settings);
    // Its render threads and the memory of a width x height picture readied ahead.
    void (*prepare)(int width, int height);
};

// The entry's name in the module, as the program looks it up.
inline constexpr const char *kWholePicturesEntryName = "ZorveWholePictures";

extern "C" const WholePictureFunctions *ZorveWholePictures();
using WholePicturesEntry = decltype(&ZorveWholePictures);
