// SPDX-License-Identifier: MIT
// Takes the help book's pictures from the real program: the window at a chosen place,
// the zoom slider held over the picture, palettes and the Colours dialog. Run by
// take_screenshots.sh.
#include "app/zorve_app.h"
#include "engine/palettes.h"
#include "framework/ui/frame_wnd.h"
#include "framework/ui/view.h"
#include "res/command_ids.h"
#include "view/zorve_view.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QtEndian>
#include <cstdio>
#include <cstring>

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

// A favourites document with a few places: the header 1.0, then per favourite 'a',
// x, y, scale (little-endian doubles) and the name with its length byte; then '#'.
QByteArray FavoritesDocument()
{
    QByteArray bytes;
    const auto put = [&bytes](double value) {
        const auto little = qToLittleEndian(value);
        bytes.append(reinterpret_cast<const char *>(&little), sizeof little);
    };
    struct Place
    {
        double x, y, scale;
        const char *name;
    };
    const Place places[] = {
        {-0.7436438870, 0.1318259042, 400.0, "Seahorse valley"},
        {0.2820, 0.0100, 60.0, "Elephant valley"},
        {-1.7687, 0.0017, 300.0, "Mini set on the needle"},
    };
    put(1.0);
    for (const Place &place : places) {
        bytes.append('a');
        put(place.x);
        put(place.y);
        put(place.scale);
        bytes.append(char(std::strlen(place.name)));
        bytes.append(place.name);
    }
    bytes.append('#');
    return bytes;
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
    const QString document = home.filePath(QStringLiteral("Favourite places.zvr"));
    if (QFile file(document);
        !file.open(QIODevice::WriteOnly) || file.write(FavoritesDocument()) < 0) {
        std::fprintf(stderr, "take_screenshots: cannot write %s\n", qPrintable(document));
        return 1;
    }
    QApplication application(argc, argv);
    CZorveApp theApp;
    theApp.SetCommandLineDocument(document);
    if (!theApp.InitInstance() || theApp.m_pMainWnd == nullptr) {
        std::fprintf(stderr, "take_screenshots: the program did not start\n");
        return 1;
    }
    CFrameWnd *frame = theApp.m_pMainWnd;
    Settle();
    // Each picture is shown finished before it is grabbed.
    if (auto *started = qobject_cast<CZorveView *>(frame->GetActiveView())) {
        started->WaitForPicture();
        started->SetWaitsForPictures(TRUE);
        Settle();
    }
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

    // The Favorites dialog over the document's places, with the one on screen selected.
    auto *zorveView = static_cast<CZorveView *>(view);
    zorveView->SetLocation(Location {-0.7436438870, 0.1318259042, 400.0});
    zorveView->RenderPicture(TRUE);
    QTimer::singleShot(0, frame, [&] {
        QWidget *dialog = QApplication::activeModalWidget();
        if (dialog == nullptr) {
            std::fprintf(stderr, "take_screenshots: the Favorites dialog did not open\n");
            saved = false;
            return;
        }
        Settle();
        saved = Save(dialog->grab(), folder, "favorites_dialog.png") && saved;
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    frame->SendCommand(ID_FAVORITE);

    // The same place in three palettes, then deep in the valley with a gradient made
    // wide, cycled and smooth, and the Colours dialog over it.
    const auto colouring = [](const char *palette, double density) {
        Colouring chosen;
        chosen.paletteName = palette;
        chosen.entries = BuiltInPalette(palette)->entries;
        chosen.density = density;
        return chosen;
    };
    const struct
    {
        const char *palette;
        double density;
        const char *file;
    } palettes[] = {{"Classic", 1.0, "palette_classic.png"},
                    {"Sunset", 1.0, "palette_sunset.png"},
                    {"Fire", 1.0, "palette_fire.png"}};
    for (const auto &shown : palettes) {
        zorveView->SetColouring(colouring(shown.palette, shown.density));
        zorveView->RenderPicture(FALSE);
        Settle();
        saved = Save(view->grab(), folder, shown.file) && saved;
    }
    zorveView->SetLocation(Location {-0.743643887037151, 0.131825904205330, 2.0e5});
    zorveView->SetIterationLimit(3000);
    zorveView->SetColouring(colouring("Sunset", 0.25));
    zorveView->RenderPicture(TRUE);
    Settle();
    saved = Save(view->grab(), folder, "deep_sunset.png") && saved;
    // The same place in smooth colours, which the Colours dialog then shows.
    Colouring smooth = colouring("Sunset", 0.25);
    smooth.rule = ColouringRule::Smooth;
    zorveView->SetColouring(smooth);
    zorveView->RenderPicture(TRUE);
    Settle();
    saved = Save(view->grab(), folder, "deep_smooth.png") && saved;
    QTimer::singleShot(0, frame, [&] {
        QWidget *dialog = QApplication::activeModalWidget();
        if (dialog == nullptr) {
            std::fprintf(stderr, "take_screenshots: the Colours dialog did not open\n");
            saved = false;
            return;
        }
        Settle();
        saved = Save(dialog->grab(), folder, "colours_dialog.png") && saved;
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    frame->SendCommand(ID_COLOURS);

    frame->close();
    Settle();
    return saved ? 0 : 1;
}
