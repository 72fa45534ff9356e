// SPDX-License-Identifier: MIT
// The module that makes pictures whole in memory: its entry, with its own copies of the render.
#include "app/whole_pictures_entry.h"

#include "engine/picture.h"
#include "engine/pixel_memory.h"
#include "picture/picture_export.h"

namespace {

void Prepare(int width, int height)
{
    WarmUpRenderThreads();
    PrepareRgb32Image(width, height);
}

const WholePictureFunctions kFunctions {&WriteWholePicture, &Prepare};

} // namespace

extern "C" __attribute__((visibility("default"))) const WholePictureFunctions *ZorveWholePictures()
{
    return &kFunctions;
}
