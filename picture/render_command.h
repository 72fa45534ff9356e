// SPDX-License-Identifier: MIT
// The work of --render and --merge: pictures, tiles, zoom frames and joined tiles.
#pragma once

#include "engine/location.h"
#include "engine/picture_description.h"
#include "streamed_render.h"

#include <QString>
#include <QStringList>
#include <optional>

// What --render makes, every value settled.
struct RenderJob
{
    QString outputPath;
    // The picture; for a zoom, its first frame.
    PictureSpec pictureSpec;
    // Only this row band of the picture.
    std::optional<TileChoice> tile;
    // Frames of a zoom from pictureSpec's location to zoomTarget; frame K alone when given.
    std::optional<Location> zoomTarget;
    int frames = 0;
    std::optional<int> frame;
    // Recompute this many pixels of each picture by the plain loop and compare.
    std::optional<int> verify;
    // No progress line.
    bool quiet = false;
};

// What --merge joins: the tiles, in order, into outputPath.
struct MergeJob
{
    QString outputPath;
    QStringList tilePaths;
    bool quiet = false;
};

// Gets the render threads and the first picture's memory ready on threads of their
// own, so that they are ready when the render comes after the settings are read. For a
// picture made whole that is PrepareRgb32Image alone: the program's stand-in readies the
// threads of the module that makes it.
void PrepareRenderCommand(const QString &outputPath, int width, int height);

// Carries out the job. Prints failures on stderr as "zorve: ..." and returns the exit code.
int RunRenderCommand(const RenderJob &request);
int RunMergeCommand(const MergeJob &request);
