// SPDX-License-Identifier: MIT
// The one way a picture file is made: --render, tiles, zoom frames and Export Picture.
#pragma once

#include "engine/picture_description.h"
#include "engine/render_progress.h"
#include "engine/render_settings.h"
#include "picture_files.h"
#include "streamed_render.h"

#include <QString>
#include <optional>

// True when path's format is written in bands of rows (.png, .tif), so its picture may be
// of any size; the other formats are made whole in memory.
bool WrittenInBands(const QString &path);

// Renders the picture of pictureSpec (only the rows of tile, when given) and writes it to path
// in the format its extension names. A file already at path is replaced only by a whole
// new one. progress gets one StepIt per row written; once it is cancelled nothing more
// is computed and nothing is written. Tiles are .png files only.
WriteResult WritePicture(const QString &path, const PictureSpec &pictureSpec,
                         std::optional<TileChoice> tile, RenderProgress &progress,
                         const RenderSettings &settings = DefaultRenderSettings());
