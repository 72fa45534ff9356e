// SPDX-License-Identifier: MIT
// The program: the command line's work without a display, or the window.
#include "app/command_line.h"
#include "app/render_command.h"
#include "app/shell_open.h"
#include "app/zorve_app.h"
#include "engine/picture.h"
#include "framework/base/profile.h"
#include "view/view_settings.h"

#include <QApplication>
#include <QStringList>
#include <cstdio>

int main(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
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
        WarmUpRenderThreads(); // they start while the settings and Qt's image code load
        // What the command line leaves out comes from where the view was last left.
        const Profile settings(QString::fromLatin1(kZorveRegistryKey),
                               QString::fromLatin1(kZorveAppName));
        const InitialView initial = ReadInitialView(settings);
        return RunRenderCommand(request, request.location.value_or(initial.location),
                                request.bounded.value_or(initial.bound != 0));
    }
    case CommandLineRequest::Action::Merge:
        return RunMergeCommand(request);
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
