// SPDX-License-Identifier: MIT
// The work of --render and --merge: pictures, tiles, zoom frames and joined tiles.
#include "render_command.h"

#include "console_progress.h"
#include "engine/picture.h"
#include "engine/pixel_memory.h"
#include "tile_merge.h"
#include "write_picture.h"
#include "zoom_frames.h"

#include <cstdio>

namespace {

int Report(ConsoleProgress &progress, const QString &error)
{
    progress.Finish();
    if (error.isEmpty())
        return 0;
    std::fprintf(stderr, "zorve: %s\n", qPrintable(error));
    return 1;
}

} // namespace

void PrepareRenderCommand(const QString &outputPath, int width, int height)
{
    WarmUpRenderThreads();
    // Pictures written whole are an RGB32 image in memory; the others go in bands.
    if (!WrittenInBands(outputPath))
        PrepareRgb32Image(width, height);
}

int RunRenderCommand(const RenderJob &request)
{
    const bool shown = ConsoleProgress::WantedOn(stderr, request.quiet);
    if (!request.zoomTarget) {
        const int rows = TileRows(request.spec.height, request.tile.value_or(TileChoice {})).Rows();
        ConsoleProgress progress(rows, shown);
        // Nothing cancels a render from the command line: it is written or fails with a reason.
        return Report(
            progress,
            WritePicture(request.outputPath, request.spec, request.tile, progress).reason);
    }
    const int first = request.frame.value_or(0);
    const int end = request.frame ? first + 1 : request.frames;
    ConsoleProgress progress((long long)(end - first) * request.spec.height, shown);
    for (int k = first; k < end; ++k) {
        PictureSpec frame = request.spec;
        frame.location
            = FrameLocation(request.spec.location, *request.zoomTarget, request.frames, k);
        const QString error
            = WritePicture(FramePath(request.outputPath, request.frames, k), frame, {}, progress)
                  .reason;
        if (!error.isEmpty())
            return Report(progress, error);
    }
    return Report(progress, {});
}

int RunMergeCommand(const MergeJob &request)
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
