// SPDX-License-Identifier: MIT
// The program: the command line's work without a display, or the window from its module.
#include "app/app_identity.h"
#include "app/command_line.h"
#include "app/program_modules.h"
#include "app/window_entry.h"
#include "framework/base/profile.h"
#include "picture/palette_file.h"
#include "picture/render_command.h"
#include "view/view_settings.h"

#include <QByteArrayView>
#include <QStringList>
#include <cstdio>
#include <dlfcn.h>
#include <string>

namespace {

// The job of a Render request: what the command line leaves out comes from where the
// view was last left. A palette that cannot be found or read leaves error set.
RenderJob RenderJobFor(const CommandLineRequest &request, const InitialView &initial,
                       QString &error)
{
    RenderJob job;
    job.pictureSpec.colouring = initial.colouring;
    if (request.palette) {
        const FoundPalette palette = FindPalette(*request.palette);
        if (!palette.error.isEmpty()) {
            error = palette.error;
            return job;
        }
        job.pictureSpec.colouring.paletteName = palette.name;
        job.pictureSpec.colouring.entries = palette.entries;
    }
    job.pictureSpec.colouring.rule = request.colouring.value_or(job.pictureSpec.colouring.rule);
    job.pictureSpec.colouring.density = request.density.value_or(job.pictureSpec.colouring.density);
    job.pictureSpec.colouring.offset = request.offset.value_or(job.pictureSpec.colouring.offset);
    job.outputPath = request.outputPath;
    job.pictureSpec.location = request.location.value_or(initial.location);
    job.pictureSpec.width = request.size.width();
    job.pictureSpec.height = request.size.height();
    job.pictureSpec.bounded = request.bounded.value_or(initial.bound);
    job.pictureSpec.limit = request.limit.value_or(initial.limit);
    job.tile = request.tile;
    job.pictureSpec.supersample = request.supersample.value_or(1);
    job.zoomTarget = request.zoomTarget;
    job.frames = request.frames;
    job.frame = request.frame;
    job.verify = request.verify;
    job.quiet = request.quiet;
    return job;
}

// Widgets, printing and the network load only here, for the window and for printing:
// the other commands start without relocating them.
int RunWindowModule(int &argc, char **argv, const CommandLineRequest &request)
{
    const std::string path = ProgramModulePath(ZORVE_WINDOW_MODULE);
    void *module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        std::fprintf(stderr, "zorve: the window's library could not be loaded: %s\n", dlerror());
        return 1;
    }
    const auto entry = reinterpret_cast<WindowEntry>(dlsym(module, kWindowEntryName));
    if (entry == nullptr) {
        std::fprintf(stderr, "zorve: %s holds no window\n", path.c_str());
        return 1;
    }
    // The module stays loaded until the process exits: Qt's objects may outlive the call.
    return entry(argc, argv, request);
}

} // namespace

int main(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i) {
        arguments.append(QString::fromLocal8Bit(argv[i]));
        // Qt names files by text: bytes that are no text would name another file.
        if (arguments.back().toLocal8Bit() != QByteArrayView(argv[i])) {
            std::fprintf(stderr,
                         "zorve: argument %d is not valid UTF-8; a file of that name cannot be "
                         "read or written\n",
                         i);
            return 2;
        }
    }
    const CommandLineRequest request = ParseCommandLine(arguments);
    if (!request.error.isEmpty()) {
        std::fprintf(stderr, "zorve: %s\n", qPrintable(request.error));
        return 2;
    }
    switch (request.action) {
    case CommandLineRequest::Action::ShowHelp:
        std::fputs(qPrintable(CommandLineHelpText()), stdout);
        return 0;
    case CommandLineRequest::Action::ShowVersion:
        std::printf("%s\n", qPrintable(VersionText()));
        return 0;
    case CommandLineRequest::Action::Render: {
        // Ready while the settings and Qt's image code load.
        PrepareRenderCommand(request.outputPath, request.size.width(), request.size.height());
        const Profile settings(QString::fromLatin1(kZorveRegistryKey),
                               QString::fromLatin1(kZorveAppName));
        QString error;
        const RenderJob job = RenderJobFor(request, ReadInitialView(settings), error);
        if (!error.isEmpty()) {
            std::fprintf(stderr, "zorve: %s\n", qPrintable(error));
            return 2;
        }
        return RunRenderCommand(job);
    }
    case CommandLineRequest::Action::Merge:
        return RunMergeCommand({request.outputPath, request.tilePaths, request.quiet});
    case CommandLineRequest::Action::Print:
    case CommandLineRequest::Action::StartWindow:
        break;
    }
    return RunWindowModule(argc, argv, request);
}
