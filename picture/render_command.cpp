// SPDX-License-Identifier: MIT
// The work of --render and --merge: pictures, tiles, zoom frames and joined tiles.
#include "render_command.h"

#include "console_progress.h"
#include "engine/picture.h"
#include "engine/pixel_memory.h"
#include "picture_export.h"
#include "picture_files.h"
#include "tile_merge.h"
#include "zoom_frames.h"

#include <cstdio>

namespace {

QString RenderOne(const QString &path, const PictureRequest &picture,
                  std::optional<TileChoice> tile, RenderProgress &progress)
{
    if (StreamedFormatFor(path))
        return StreamPicture(path, picture, tile, progress);
    const QString error = ExportPicture(path, picture.size, picture.location, picture.bounded);
    for (int row = 0; row < picture.size.height(); ++row)
        progress.StepIt();
    return error;
}

int Report(ConsoleProgress &progress, const QString &error)
{
    progress.Finish();
    if (error.isEmpty())
        return 0;
    std::fprintf(stderr, "zorve: %s\n", qPrintable(error));
    return 1;
}

} // namespace

void PrepareRenderCommand(const CommandLineRequest &request)
{
    WarmUpRenderThreads();
    // Pictures written whole are an RGB32 image in memory; the others go in bands.
    if (!StreamedFormatFor(request.outputPath))
        PrepareRgb32Image(request.size.width(), request.size.height());
}

int RunRenderCommand(const CommandLineRequest &request, const Location &location, bool bounded)
{
    const bool shown = ConsoleProgress::WantedOn(stderr, request.quiet);
    if (!request.zoomTarget) {
        const PictureRequest picture {request.size, location, bounded};
        const int rows
            = TileRows(request.size.height(), request.tile.value_or(TileChoice {})).Rows();
        ConsoleProgress progress(rows, shown);
        return Report(progress, RenderOne(request.outputPath, picture, request.tile, progress));
    }
    const int first = request.frame.value_or(0);
    const int end = request.frame ? first + 1 : request.frames;
    ConsoleProgress progress((long long)(end - first) * request.size.height(), shown);
    for (int k = first; k < end; ++k) {
        const PictureRequest picture {
            request.size, FrameLocation(location, *request.zoomTarget, request.frames, k), bounded};
        const QString error
            = RenderOne(FramePath(request.outputPath, request.frames, k), picture, {}, progress);
        if (!error.isEmpty())
            return Report(progress, error);
    }
    return Report(progress, {});
}

int RunMergeCommand(const CommandLineRequest &request)
{
    MergePlan plan;
    if (const QString error = PlanMerge(request.outputPath, request.tilePaths, plan);
        !error.isEmpty()) {
        std::fprintf(stderr, "zorve: %s\n", qPrintable(error));
        return 1;
    }
    ConsoleProgress progress(plan.size.height(), ConsoleProgress::WantedOn(stderr, request.quiet));
    return Report(progress, MergeTiles(plan, progress));
}
