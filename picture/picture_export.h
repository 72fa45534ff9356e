// SPDX-License-Identifier: MIT
// Pictures rendered and written whole, from memory: the formats that cannot be written in bands.
#pragma once

#include "engine/picture_description.h"
#include "engine/render_progress.h"
#include "engine/render_settings.h"
#include "picture_files.h"

#include <QString>

// libjpeg's bound on either side of a JPEG picture.
inline constexpr int kMaxJpegSide = 65500;

// Renders the picture of pictureSpec in memory and writes it to path as .bmp, .ppm or .jpg, by
// its extension. No partial file is left. Once progress is cancelled nothing is written
// (a file already at path stays as it was).
WriteResult WriteWholePicture(const QString &path, const PictureSpec &pictureSpec,
                              RenderProgress &progress, const RenderSettings &settings);
