// SPDX-License-Identifier: MIT
// The window and printing from the command line: what needs widgets and printing.
#include "app/window_entry.h"

#include "app/shell_open.h"
#include "app/zorve_app.h"
#include "engine/picture.h"
#include "framework/ui/message_box.h"

#include <QApplication>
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
int PrintFromCommandLine(int &argc, char *argv[], const CommandLineRequest &request)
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

} // namespace

extern "C" __attribute__((visibility("default"))) int
ZorveWindowMain(int &argc, char **argv, const CommandLineRequest &request)
{
    if (request.action == CommandLineRequest::Action::Print)
        return PrintFromCommandLine(argc, argv, request);
    // Only the window needs a display.
    QApplication application(argc, argv);
    ShellOpenChannel shellOpen(ShellOpenChannel::ServerNameForSession());
    if (shellOpen.Begin(request.documentPath) == ShellOpenChannel::Start::HandedOver)
        return 0;
    CZorveApp theApp;
    theApp.SetCommandLineDocument(request.documentPath);
    theApp.SetShellOpenChannel(&shellOpen);
    return theApp.Run();
}
