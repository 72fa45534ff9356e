// SPDX-License-Identifier: MIT
// The program's stand-ins for the work that needs Qt Gui: they load the module that holds it.
//
// The program starts without Qt Gui and the thirty libraries it brings (about 6 ms of every
// --render and --merge). Linked into the program itself, these definitions come before the
// libraries', so the objects that hold the originals, and Gui with them, stay out of it; the
// originals live in the whole-pictures module, loaded only for a picture made whole in memory.
#include "app/program_modules.h"
#include "app/whole_pictures_entry.h"
#include "engine/picture.h"
#include "engine/pixel_memory.h"
#include "engine/worker_pool.h"
#include "picture/picture_export.h"

#include <string>

namespace {

// The module's functions, or null with why not in error.
const WholePictureFunctions *WholePictures(std::string &error)
{
    return ProgramModuleFunctions<WholePictureFunctions>(ZORVE_WHOLE_PICTURES_MODULE,
                                                         kWholePicturesEntryName, error);
}

} // namespace

void WarmUpRenderThreads()
{
    // The workers are made on a thread of their own while the settings load: the picture
    // that follows waits only for those still being made. Warm-up rows, as the engine's
    // own runs for the window, would keep this thread from the settings longer than they
    // save a command (measured: 1.3 ms sooner to its first row on 15 threads).
    static BackgroundThread starter([] { WorkerPool::Instance().WarmUp(DefaultThreadCount()); },
                                    [] {});
}

void PrepareRgb32Image(int width, int height)
{
    std::string error;
    if (const WholePictureFunctions *functions = WholePictures(error))
        functions->prepare(width, height);
}

WriteResult WriteWholePicture(const QString &path, const PictureSpec &pictureSpec,
                              RenderProgress &progress, const RenderSettings &settings)
{
    std::string error;
    const WholePictureFunctions *functions = WholePictures(error);
    if (functions == nullptr)
        return WriteResult::Failed(
            QStringLiteral("%1: pictures made whole need the program's module: %2")
                .arg(path, QString::fromLocal8Bit(error.c_str())));
    return functions->write(path, pictureSpec, progress, settings);
}
