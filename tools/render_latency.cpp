// SPDX-License-Identifier: MIT
// Times the window's pictures: the "Done" time of a fast picture and key latency during a slow one.
//
// Usage: zorve_render_latency [ROUNDS]. Runs the real program offscreen with settings in
// a temporary folder and prints two tables:
//  - the 1920 x 1080 home picture, ROUNDS times (default 101) in each of three ways,
//    interleaved: computed on the calling thread as a plain CPicture::Render, then so
//    between the "Working" and "Done" texts (the window's cycle before it had a render
//    job), through the view waiting for each picture,
//    and through the view in the background with the event loop turning; the median
//    and quartiles of the status bar's "Done" milliseconds and of the time from the
//    request to the finished picture;
//  - a picture of about 5 seconds (a spiral near the boundary, every row on one
//    thread with the plain kernel): keys posted while it computes, each a zoom that
//    abandons it and starts the next; the time from posting a key to the moment it has
//    moved the view and the new picture has begun, and until the abandoned render let
//    its rows go.
#include "app/zorve_app.h"
#include "engine/picture.h"
#include "framework/ui/frame_wnd.h"
#include "framework/ui/progress_ctrl.h"
#include "framework/ui/status_bar.h"
#include "view/progress_steps.h"
#include "view/zorve_view.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

struct Summary
{
    double low;
    double median;
    double high;
    double largest;
};

Summary Summarise(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const auto at = [&](double fraction) {
        return values[std::size_t(fraction * double(values.size() - 1) + 0.5)];
    };
    return {at(0.25), at(0.5), at(0.75), values.back()};
}

void PrintRow(const char *name, const Summary &summary)
{
    std::printf("  %-46s %9.2f %9.2f %9.2f %9.2f\n", name, summary.low, summary.median,
                summary.high, summary.largest);
}

// The milliseconds of "Done - N pixels in M milliseconds".
double DoneMilliseconds(const QString &text)
{
    static const QRegularExpression done(QStringLiteral("in (\\d+) milliseconds$"));
    const QRegularExpressionMatch match = done.match(text);
    return match.hasMatch() ? match.captured(1).toDouble() : -1.0;
}

// Turns the event loop until the view's picture is finished.
void AwaitPicture(CZorveView &view)
{
    while (view.IsComputing())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
}

} // namespace

int main(int argc, char *argv[])
{
    const int rounds = argc > 1 ? std::max(3, std::atoi(argv[1])) : 101;
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    {
        QSettings settings(home.path() + QStringLiteral("/Orlent Software/Zorve.conf"),
                           QSettings::IniFormat);
        settings.setValue(QStringLiteral("Framesize/x1"), 0);
        settings.setValue(QStringLiteral("Framesize/y1"), 0);
        settings.setValue(QStringLiteral("Framesize/x2"), 640);
        settings.setValue(QStringLiteral("Framesize/y2"), 480);
    }
    QApplication application(argc, argv);
    CZorveApp theApp;
    if (!theApp.InitInstance() || theApp.m_pMainWnd == nullptr) {
        std::fprintf(stderr, "render_latency: the program did not start\n");
        return 1;
    }
    CFrameWnd *frame = theApp.m_pMainWnd;
    auto *view = qobject_cast<CZorveView *>(frame->GetActiveView());
    if (view == nullptr || frame->GetMessageBar() == nullptr) {
        std::fprintf(stderr, "render_latency: no view with a status bar\n");
        return 1;
    }
    AwaitPicture(*view);
    const auto pane = [&] {
        return frame->GetMessageBar()->GetPaneText(0);
    };

    // The fast picture, the three ways in turn.
    view->SetLocation(kHomeLocation);
    view->SetPictureSize(1920, 1080);
    std::vector<double> inlineMs, inlineDone, waitingDone, waitingMs, backgroundDone, backgroundMs;
    CPicture inlinePicture;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer clock;
        clock.start();
        NoProgress progress;
        inlinePicture.Render(progress, view->GetSpec());
        inlineMs.push_back(double(clock.nsecsElapsed()) / 1e6);

        // The cycle as the window ran it on its own thread: "Working", the rows with
        // their progress steps, "Done".
        {
            CProgressCtrl bar;
            bar.SetRange32(0, view->GetSpec().height);
            bar.SetStep(1);
            ProgressSteps steps(bar);
            view->ShowTiming(TRUE, 0);
            inlinePicture.Render(steps, view->GetSpec());
            view->ShowTiming(FALSE, view->GetSpec().width * view->GetSpec().height);
            inlineDone.push_back(DoneMilliseconds(pane()));
        }

        view->SetWaitsForPictures(TRUE);
        clock.start();
        view->RenderPicture(FALSE);
        waitingMs.push_back(double(clock.nsecsElapsed()) / 1e6);
        waitingDone.push_back(DoneMilliseconds(pane()));
        view->SetWaitsForPictures(FALSE);

        clock.start();
        view->RenderPicture(FALSE);
        AwaitPicture(*view);
        backgroundMs.push_back(double(clock.nsecsElapsed()) / 1e6);
        backgroundDone.push_back(DoneMilliseconds(pane()));
        QCoreApplication::processEvents(); // the repaint, between rounds
    }
    std::printf("1920 x 1080 home picture, %d rounds (milliseconds)\n", rounds);
    std::printf("  %-46s %9s %9s %9s %9s\n", "", "quartile", "median", "quartile", "largest");
    PrintRow("on the calling thread (CPicture::Render)", Summarise(inlineMs));
    PrintRow("the same with its texts, \"Done\" text", Summarise(inlineDone));
    PrintRow("view waiting for each picture, request to end", Summarise(waitingMs));
    PrintRow("view waiting for each picture, \"Done\" text", Summarise(waitingDone));
    PrintRow("view in the background, request to finished", Summarise(backgroundMs));
    PrintRow("view in the background, \"Done\" text", Summarise(backgroundDone));

    // The slow picture: measure it once, then keys while it computes.
    view->Job().settings.threads = 1;
    view->Job().settings.kernel = Kernel::Scalar;
    view->SetLocation(Location {-0.7436438870, 0.1318259042, 400.0});
    view->SetPictureSize(5000, 4000);
    QElapsedTimer whole;
    whole.start();
    view->RenderPicture(FALSE);
    AwaitPicture(*view);
    std::printf("\nslow picture: %d x %d, one thread, %.0f ms alone\n", view->GetSpec().width,
                view->GetSpec().height, double(whole.elapsed()));
    const int keys = 15;
    std::vector<double> toEffect, toNewRows;
    view->RenderPicture(FALSE);
    for (int key = 0; key < keys; ++key) {
        // A while into the picture, as a user would press.
        QElapsedTimer pause;
        pause.start();
        while (pause.elapsed() < 300)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        const Location before = view->GetLocation();
        QElapsedTimer clock;
        clock.start();
        const Qt::Key zoom = key % 2 == 0 ? Qt::Key_Plus : Qt::Key_Minus;
        QCoreApplication::postEvent(
            view, new QKeyEvent(QEvent::KeyPress, zoom, Qt::NoModifier, key % 2 == 0 ? "+" : "-"));
        double effect = -1.0;
        // Posted after the key: runs once the key has been handled.
        QTimer::singleShot(0, view, [&] {
            if (!(view->GetLocation() == before) && pane() == QStringLiteral("Working"))
                effect = double(clock.nsecsElapsed()) / 1e6;
        });
        while (effect < 0.0 && clock.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 1);
        toEffect.push_back(effect);
        // The abandoned render has let go once the new one counts rows.
        while (view->Job().RowsDone() == 0 && clock.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        toNewRows.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    view->Job().Cancel();
    std::printf("%d keys while it computes (milliseconds)\n", keys);
    std::printf("  %-46s %9s %9s %9s %9s\n", "", "quartile", "median", "quartile", "largest");
    PrintRow("key to its effect (moved, \"Working\")", Summarise(toEffect));
    PrintRow("key to the new picture's first row (coarse first)", Summarise(toNewRows));

    view->SetWaitsForPictures(TRUE);
    whole.start();
    view->RenderPicture(FALSE);
    std::printf("  %-46s %9.0f\n", "the same key, the view waiting (as before)",
                double(whole.elapsed()));
    frame->DestroyWindow();
    return 0;
}
