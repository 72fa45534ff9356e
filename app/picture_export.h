// SPDX-License-Identifier: MIT
// Pictures rendered and written whole, from memory.
#pragma once

#include "engine/location.h"
#include "engine/render_progress.h"

#include <QSize>
#include <QString>

// libjpeg's bound on either side of a JPEG picture.
inline constexpr int kMaxJpegSide = 65500;

// Renders the picture the view would show for this location and size and writes
// it to path in the format its extension names. Returns an empty string on
// success, otherwise one line saying what went wrong; no partial file is left.
QString ExportPicture(const QString &path, QSize size, const Location &location, bool bounded);
// The same, reporting each row to progress. Once progress is cancelled nothing is
// written (a file already at path stays as it was) and the result is empty.
QString ExportPicture(const QString &path, QSize size, const Location &location, bool bounded,
                      RenderProgress &progress);
