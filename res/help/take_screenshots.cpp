// SPDX-License-Identifier: MIT
// Takes the help book's pictures from the real program: the window at a chosen place,
// the zoom slider held over the picture. Run by take_screenshots.sh.
#include "app/zorve_app.h"
#include "framework/ui/frame_wnd.h"
#include "framework/ui/view.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

namespace {

void Settle()
{
    for (int i = 0; i < 20; ++i)
        QApplication::processEvents();
}

// Shrunk smoothly to the width the help pages show it at, so that the help window
// need not scale it (which it does without smoothing).
constexpr int kPictureWidth = 480;

bool Save(const QPixmap &picture, const QString &folder, const char *name)
{
    const QString path = QDir(folder).filePath(QLatin1String(name));
    const QPixmap shown = picture.width() > kPictureWidth
        ? picture.scaledToWidth(kPictureWidth, Qt::SmoothTransformation)
        : picture;
    if (!shown.save(path)) {
        std::fprintf(stderr, "take_screenshots: cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

// Settings of a fresh user who left the window at the home location, bounded off.
void WriteStartSettings(const QString &configFolder)
{
    QSettings settings(configFolder + QStringLiteral("/Orlent Software/Zorve.conf"),
                       QSettings::IniFormat);
    settings.setValue(QStringLiteral("Framesize/x1"), 0);
    settings.setValue(QStringLiteral("Framesize/y1"), 0);
    settings.setValue(QStringLiteral("Framesize/x2"), 640);
    settings.setValue(QStringLiteral("Framesize/y2"), 480);
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: take_screenshots FOLDER\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    WriteStartSettings(home.path());
    QApplication application(argc, argv);
    CZorveApp theApp;
    if (!theApp.InitInstance() || theApp.m_pMainWnd == nullptr) {
        std::fprintf(stderr, "take_screenshots: the program did not start\n");
        return 1;
    }
    CFrameWnd *frame = theApp.m_pMainWnd;
    Settle();
    bool saved = Save(frame->grab(), folder, "main_window.png");

    // The slider: the right button held in the middle and moved up a fifth of the height.
    CView *view = frame->GetActiveView();
    if (view == nullptr) {
        std::fprintf(stderr, "take_screenshots: no view\n");
        return 1;
    }
    const QPoint press(view->width() / 2, view->height() / 2);
    QTest::mousePress(view, Qt::RightButton, Qt::NoModifier, press);
    QTest::mouseMove(view, press - QPoint(0, view->height() / 5));
    Settle();
    // The strip lives in the view's overlay until the next repaint, which grabbing is:
    // keep it and lay it over the grabbed window.
    const QImage strip = view->ClientOverlay().copy();
    QPixmap window = frame->grab();
    {
        QPainter painter(&window);
        painter.drawImage(view->mapTo(frame, QPoint(0, 0)), strip);
    }
    saved = Save(window, folder, "zoom_slider.png") && saved;
    QTest::mouseRelease(view, Qt::RightButton, Qt::NoModifier, press);

    frame->close();
    Settle();
    return saved ? 0 : 1;
}
