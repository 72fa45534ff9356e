// SPDX-License-Identifier: MIT
// The program: the command line's work without a display, or the window.
#include "app/command_line.h"
#include "app/shell_open.h"
#include "app/zorve_app.h"
#include "engine/picture.h"
#include "framework/base/profile.h"
#include "framework/ui/message_box.h"
#include "picture/palette_file.h"
#include "picture/render_command.h"
#include "view/view_settings.h"

#include <QApplication>
#include <QByteArrayView>
#include <QStringList>
#include <cstdio>

namespace {

// The offscreen platform says what a window cannot do there; no window shows here.
void DropPlatformNotices(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (text.startsWith(QLatin1String("This plugin does not support")))
        return;
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
}

// Prints without any window: on the offscreen platform, so no display is needed and
// nothing shows; what the program would say in message boxes goes to stderr, one
// line each. The document is not handed to a program already running.
int PrintFromCommandLine(int argc, char *argv[], const CommandLineRequest &request)
{
    WarmUpRenderThreads(); // they start while Qt and the document load
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(DropPlatformNotices);
    QApplication application(argc, argv);
    setMessageBoxHook([](const QString &text, UINT) {
        std::fprintf(stderr, "zorve: %s\n", qPrintable(QString(text).replace('\n', ' ')));
        return IDOK;
    });
    CZorveApp theApp;
    theApp.SetCommandLineDocument(request.documentPath);
    theApp.SetCommandLinePrint(request.printerName, request.limit);
    return theApp.Run();
}

// The job of a Render request: what the command line leaves out comes from where the
// view was last left. A palette that cannot be found or read leaves error set.
RenderJob RenderJobFor(const CommandLineRequest &request, const InitialView &initial,
                       QString &error)
{
    RenderJob job;
    job.spec.colouring = initial.colouring;
    if (request.palette) {
        const FoundPalette palette = FindPalette(*request.palette);
        if (!palette.error.isEmpty()) {
            error = palette.error;
            return job;
        }
        job.spec.colouring.paletteName = palette.name;
        job.spec.colouring.entries = palette.entries;
    }
    job.spec.colouring.density = request.density.value_or(job.spec.colouring.density);
    job.spec.colouring.offset = request.offset.value_or(job.spec.colouring.offset);
    job.outputPath = request.outputPath;
    job.spec.location = request.location.value_or(initial.location);
    job.spec.width = request.size.width();
    job.spec.height = request.size.height();
    job.spec.bounded = request.bounded.value_or(initial.bound != 0);
    job.spec.limit = request.limit.value_or(initial.limit);
    job.tile = request.tile;
    job.zoomTarget = request.zoomTarget;
    job.frames = request.frames;
    job.frame = request.frame;
    job.quiet = request.quiet;
    return job;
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
        return PrintFromCommandLine(argc, argv, request);
    case CommandLineRequest::Action::StartWindow:
        break;
    }
    // Only the window needs a display; everything above runs without one.
    QApplication application(argc, argv);
    ShellOpenChannel shellOpen(ShellOpenChannel::ServerNameForSession());
    if (shellOpen.Begin(request.documentPath) == ShellOpenChannel::Start::HandedOver)
        return 0;
    CZorveApp theApp;
    theApp.SetCommandLineDocument(request.documentPath);
    theApp.SetShellOpenChannel(&shellOpen);
    return theApp.Run();
}
