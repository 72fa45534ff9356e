// SPDX-License-Identifier: MIT
// File > Export Picture in the whole program: the file equals --render's, cancel, settings.
#include "app/export_dialog.h"
#include "app/main_frame.h"
#include "app/zorve_app.h"
#include "framework/ui/frame_wnd.h"
#include "framework/ui/message_box.h"
#include "program_fixture.h"
#include "view/zorve_view.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Runs the whole program, exports pictures through its File menu and checks the files, the
// messages and the status bar. A test gives ExportFromTheMenu a callback that fills in the dialog
// and, where it matters, a second one to run while the progress window shows. Timers carry both,
// because triggering the menu action does not return until the export has ended. Results are
// compared with the output of a separate rendering process, with what is left on disk, or with the
// settings as a new dialog reads them back.
int PresetIndex(const char *key)
{
    for (std::size_t index = 0; index < ExportSizePresets().size(); ++index)
        if (QLatin1String(ExportSizePresets()[index].key) == QLatin1String(key))
            return int(index);
    return -1;
}

QByteArray Contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every question (replace the file?) is answered Yes.
class ExportPicture : public zorve::test::ProgramTest
{
protected:
    ExportPicture()
        : ProgramTest(IDYES)
    { }

    void SetUp() override
    {
        ProgramTest::SetUp();
        m_app = std::make_unique<CZorveApp>();
        ASSERT_TRUE(m_app->InitInstance());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(AfxGetMainWnd()));
        // The main window and its view are there only after InitInstance. The cast is unchecked,
        // so the active view has to be a CZorveView.
        m_view = static_cast<CZorveView *>(AfxGetMainWnd()->GetActiveView());
    }

    // Chooses File > Export Picture, lets fill set up the dialog and presses Export;
    // returns once the export has ended. watch runs while the progress dialog shows.
    void ExportFromTheMenu(const std::function<void(CExportDialog &)> &fill,
                           const std::function<void(QProgressDialog &)> &watch = {})
    {
        // Right after Save As in the File menu.
        const QList<QAction *> file
            = AfxGetMainWnd()->menuBar()->actions().front()->menu()->actions();
        QAction *action = nullptr;
        // Starts at 1 because each item is compared along with the one before it; an item in any
        // other place leaves action null and fails the test.
        for (qsizetype index = 1; index < file.size(); ++index)
            if (file[index]->text() == QLatin1String("&Export Picture...")
                && file[index - 1]->text() == QLatin1String("Save &As..."))
                action = file[index];
        ASSERT_NE(action, nullptr);
        // Queued before trigger(), which blocks in the dialog's own event loop; the timer fires
        // inside that loop, when the dialog is the active modal widget. Capturing by reference
        // works because the locals stay alive until trigger() returns.
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<CExportDialog *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            fill(*dialog);
            // The polling has to be running before accept() lets the export begin.
            if (watch)
                WatchProgress(watch);
            dialog->accept();
            // A refused input leaves the dialog open, and without this its loop would go on and
            // trigger() would not return.
            if (dialog->isVisible())
                dialog->reject(); // refused: the message says why
        });
        action->trigger();
    }

    // Polls every 5 ms for the progress window, which the test has no pointer to. It counts as
    // found once it is visible and either has moved past 0 or has a maximum of 0, with which Qt
    // shows a busy bar without steps. The lambda holds its own copy of watch, since it runs after
    // this function has returned.
    static void WatchProgress(const std::function<void(QProgressDialog &)> &watch)
    {
        auto *timer = new QTimer;
        QObject::connect(timer, &QTimer::timeout, [timer, watch] {
            for (QWidget *widget : QApplication::topLevelWidgets())
                if (auto *progress = qobject_cast<QProgressDialog *>(widget); progress != nullptr
                    && progress->isVisible()
                    && (progress->value() > 0 || progress->maximum() == 0)) {
                    // Stopped before watch runs, so that events handled inside watch cannot call
                    // it a second time. The deletion is deferred because this lambda belongs to
                    // the timer's connection and is still running.
                    timer->deleteLater();
                    timer->stop();
                    watch(*progress);
                    return;
                }
        });
        timer->start(5);
    }

    // The preset comes first: typing a width or height switches the list to "other", so the
    // reverse order could overwrite the typed numbers. An empty size, such as QSize(), leaves the
    // numbers of the preset alone.
    static void Choose(CExportDialog &dialog, const char *preset, QSize size, const QString &path)
    {
        dialog.m_pSizeList->setCurrentIndex(PresetIndex(preset));
        if (!size.isEmpty()) {
            dialog.m_pWidth->setValue(size.width());
            dialog.m_pHeight->setValue(size.height());
        }
        dialog.m_pPath->setText(path);
    }

    QString Path(const char *name) const { return m_folder.filePath(QString::fromLatin1(name)); }
    static std::string MessagePane()
    {
        return static_cast<CMainFrame *>(AfxGetMainWnd())
            ->m_wndStatusBar.GetPaneText(0)
            .toStdString();
    }

    CZorveView *m_view = nullptr;
    QTemporaryDir m_folder;
};

TEST_F(ExportPicture, TheFileIsByteForByteWhatRenderWrites)
{
    const Location spiral {-0.743643887037151, 0.131825904205330, 5000.0};
    m_view->SetLocation(spiral);
    // Cases with no typed size expect the picture to have these dimensions.
    const QSize viewSize(m_view->GetSpec().width, m_view->GetSpec().height);
    const struct
    {
        const char *preset;
        QSize typed;
        const char *name;
        bool bounded;
        // Cases that leave this out are exported at 1.
        int supersample = 1;
    } cases[] = {
        {"view", QSize(), "view.png", false},
        {"view", QSize(), "view.jpg", true},
        {"other", QSize(333, 211), "other.png", true},
        {"other", QSize(333, 211), "other.jpg", false},
        {"other", QSize(333, 211), "supersampled.png", true, 3},
        {"other", QSize(123, 45), "supersampled.bmp", false, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Not a choice made in the dialog: the export takes it from the view, while the rendering
        // process is told by --bounded.
        m_view->SetBounded(c.bounded);
        ExportFromTheMenu([&](CExportDialog &dialog) {
            Choose(dialog, c.preset, c.typed, Path(c.name));
            // Set in every case, because the dialog remembers the last value: after the case with
            // 3, the next would otherwise start from 3.
            dialog.m_pSupersample->setValue(c.supersample);
        });
        EXPECT_TRUE(m_messages.isEmpty()) << qPrintable(m_messages.join('\n'));
        const QSize size = c.typed.isEmpty() ? viewSize : c.typed;
        EXPECT_EQ(MessagePane(),
                  QStringLiteral("Exported %1, %2 x %3")
                      .arg(QLatin1String(c.name))
                      .arg(size.width())
                      .arg(size.height())
                      .toStdString());

        // The prefix goes in front so that the extension stays: view.jpg is compared with
        // renderedview.jpg.
        const QString rendered = Path("rendered") + QString::fromLatin1(c.name);
        // Seventeen significant digits carry a double through text and back unchanged; with fewer,
        // the other process could compute a slightly different location.
        QStringList arguments = {"--render",
                                 rendered,
                                 "--size",
                                 QStringLiteral("%1x%2").arg(size.width()).arg(size.height()),
                                 "--location",
                                 QStringLiteral("%1,%2,%3")
                                     .arg(spiral.x, 0, 'g', 17)
                                     .arg(spiral.y, 0, 'g', 17)
                                     .arg(spiral.scale, 0, 'g', 17)};
        if (c.bounded)
            arguments.append("--bounded");
        // Left out for 1, so those cases also check that the command line's default agrees with
        // the dialog's 1.
        if (c.supersample != 1)
            arguments.append({"--supersample", QString::number(c.supersample)});
        QProcess render;
        render.start(QStringLiteral(ZORVE_EXECUTABLE), arguments);
        ASSERT_TRUE(render.waitForFinished(60000));
        ASSERT_EQ(render.exitCode(), 0) << render.readAllStandardError().constData();
        const QByteArray exported = Contents(Path(c.name));
        // Contents returns an empty array for a file it cannot open, so two missing files would
        // compare equal below.
        EXPECT_FALSE(exported.isEmpty());
        // Compared as a plain condition, so a failure does not print both pictures.
        EXPECT_TRUE(exported == Contents(rendered));
    }
}

TEST_F(ExportPicture, ACancelledExportLeavesNoFileAndKeepsAnOldOne)
{
    // Every point of this picture is in the set. At 8K it was done on 15 threads before the
    // click came now and then; this size takes seconds on any machine, so the click is first.
    m_view->SetLocation({-0.1, 0.0, 20.0});
    const QString fresh = Path("fresh.png");
    const QString old = Path("old.png");
    QFile file(old);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("the previous picture");
    file.close();
    for (const QString &path : {fresh, old}) {
        // Set only after the click, so the check below tells a cancelled export from one whose
        // progress window was never caught.
        bool cancelled = false;
        ExportFromTheMenu(
            [&](CExportDialog &dialog) { Choose(dialog, "other", QSize(40000, 40000), path); },
            [&](QProgressDialog &progress) {
                // The window's own loop runs meanwhile: this is called from it.
                auto *cancel = progress.findChild<QPushButton *>();
                ASSERT_NE(cancel, nullptr);
                QTest::mouseClick(cancel, Qt::LeftButton);
                cancelled = true;
            });
        EXPECT_TRUE(cancelled);
    }
    EXPECT_FALSE(QFile::exists(fresh));
    // The user had agreed to replace this file, yet a cancelled export must leave its old bytes in
    // place.
    EXPECT_EQ(Contents(old), "the previous picture");
    EXPECT_EQ(MessagePane().find("Exported"), std::string::npos);
    // Only the question before replacing the old file.
    EXPECT_EQ(m_messages.size(), 1) << qPrintable(m_messages.join('\n'));
}

// Leaving by exit() while an export computes, as Qt leaves when the display's connection
// breaks: the export is cancelled and joined first, so nothing it still uses is destroyed
// under it (AddressSanitizer reports it otherwise).
TEST_F(ExportPicture, AnExitDuringAnExportEndsTheExportFirst)
{
    // In this style the child process starts the test program afresh and repeats the test up to
    // the statement, instead of going on from a fork, which would copy only the calling thread of
    // a program with several.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    m_view->SetLocation({-0.1, 0.0, 20.0});
    // Big enough that the export still computes when its dialog shows: an 8K PNG was now
    // and then done on 15 threads before that (a BMP is made whole, at most 2^28 pixels).
    struct Case
    {
        const char *name;
        const char *preset;
        QSize size;
    };
    for (const Case &c : {Case {"exit.png", "other", QSize(40000, 40000)},
                          Case {"exit.bmp", "7680x4320", QSize()}}) {
        const QString path = Path(c.name);
        // Status 3 can come only from the callback, so the test also fails if the progress window
        // never shows and the statement just returns. The matcher reads the child's error output.
        EXPECT_EXIT(ExportFromTheMenu(
                        [&](CExportDialog &dialog) { Choose(dialog, c.preset, c.size, path); },
                        [](QProgressDialog &) { std::exit(3); }),
                    ::testing::ExitedWithCode(3), ::testing::Not(::testing::HasSubstr("Sanitizer")))
            << c.name;
    }
}

TEST_F(ExportPicture, TheSettingsKeepTheLastChoices)
{
    ExportFromTheMenu([&](CExportDialog &dialog) {
        Choose(dialog, "a4-landscape", QSize(), Path("page.bmp"));
        dialog.m_pSupersample->setValue(2);
    });
    {
        // The size passed in stands for the view's, and differs from the preset's so that a
        // forgotten choice would show up as 640 x 480.
        CExportDialog again(QSize(640, 480), m_app->GetProfile());
        EXPECT_EQ(again.Supersample(), 2);
        EXPECT_EQ(again.m_pSizeList->currentIndex(), PresetIndex("a4-landscape"));
        EXPECT_EQ(again.PictureSize(), QSize(3508, 2480));
        EXPECT_EQ(again.PathName(), Path("page.bmp"));
    }
    ExportFromTheMenu(
        [&](CExportDialog &dialog) { Choose(dialog, "other", QSize(123, 45), Path("small.ppm")); });
    // The view's own size follows the view.
    {
        CExportDialog again(QSize(640, 480), m_app->GetProfile());
        EXPECT_EQ(again.m_pSizeList->currentIndex(), PresetIndex("other"));
        EXPECT_EQ(again.PictureSize(), QSize(123, 45));
        again.m_pSizeList->setCurrentIndex(PresetIndex("view"));
        EXPECT_EQ(again.PictureSize(), QSize(640, 480));
        // A width typed by hand no longer matches the preset, so the list has to move from "view"
        // to "other" by itself.
        again.m_pWidth->setValue(700);
        EXPECT_EQ(again.m_pSizeList->currentIndex(), PresetIndex("other"));
    }
    EXPECT_TRUE(QFile::exists(Path("page.bmp")));
    // The supersampling of 2 remembered from the first export does not enlarge the file: it has
    // the typed size.
    EXPECT_EQ(QImage(Path("small.ppm")).size(), QSize(123, 45));
}

// The dialog starts with the last picture while its folder is there, else in the
// pictures folder (or at home); a bare name goes beside the last picture, not into
// the working directory.
TEST_F(ExportPicture, TheFileStartsInTheLastPicturesFolderElseInThePicturesFolder)
{
    const QString home = QDir::homePath();
    const QString pictures = QDir(home).filePath(QStringLiteral("Pictures"));
    // Removed so that the first check finds a home without the folder; it is made again for the
    // second.
    QDir(pictures).removeRecursively();
    // Makes a new dialog on each call, so the settings and the folders are looked at afresh.
    const auto shown = [&] {
        return CExportDialog(QSize(640, 480), m_app->GetProfile()).PathName().toStdString();
    };
    EXPECT_EQ(shown(), QDir(home).filePath(QStringLiteral("zorve.png")).toStdString());
    ASSERT_TRUE(QDir().mkpath(pictures));
    EXPECT_EQ(shown(), QDir(pictures).filePath(QStringLiteral("zorve.png")).toStdString());

    // The order matters: the first export makes the temporary folder the last one used, and the
    // bare name is then resolved against it.
    for (const QString &name : {Path("first.png"), QStringLiteral("bare.png")})
        ExportFromTheMenu(
            [&](CExportDialog &dialog) { Choose(dialog, "other", QSize(32, 24), name); });
    EXPECT_TRUE(QFile::exists(Path("bare.png"))) << "written to the working directory?";
    EXPECT_EQ(MessagePane(), "Exported bare.png, 32 x 24");
    EXPECT_EQ(shown(), Path("bare.png").toStdString());

    // The folder "gone" was never made, so only the name deep.png survives and the folder falls
    // back to Pictures.
    m_app->WriteProfileString(QStringLiteral("Export"), QStringLiteral("path"),
                              Path("gone/deep.png"));
    EXPECT_EQ(shown(), QDir(pictures).filePath(QStringLiteral("deep.png")).toStdString());
}

TEST_F(ExportPicture, WhatCannotBeMadeIsRefusedBeforeAnythingIsComputed)
{
    const struct
    {
        QSize size;
        const char *name;
        const char *message;
    } cases[] = {
        {QSize(70000, 70000), "huge.bmp", "too large"},
        {QSize(70000, 10), "wide.jpg", "JPEG"},
        {QSize(64, 48), "picture.gif", ".png"},
        {QSize(64, 48), "", "name"},
        {QSize(64, 48), "pipe.png", "does not name a regular file"},
        {QSize(64, 48), "pipe.bmp", "does not name a regular file"},
    };
    // Opening a pipe for writing blocks while nobody reads it, so the refusal has to come before
    // the file is opened; otherwise the test would hang.
    for (const char *pipe : {"pipe.png", "pipe.bmp"})
        ASSERT_EQ(mkfifo(QFile::encodeName(Path(pipe)).constData(), 0600), 0);
    for (const auto &c : cases) {
        // Each case expects exactly one message of its own.
        m_messages.clear();
        // An empty name has to reach the dialog empty; Path would turn it into the temporary
        // folder, which is a different case.
        const QString path = *c.name != 0 ? Path(c.name) : QString();
        ExportFromTheMenu([&](CExportDialog &dialog) { Choose(dialog, "other", c.size, path); });
        ASSERT_EQ(m_messages.size(), 1) << c.name;
        EXPECT_TRUE(m_messages.front().contains(QLatin1String(c.message)))
            << qPrintable(m_messages.front());
        if (!path.isEmpty()) {
            // Asks for a regular file and not for mere existence, because the two pipes are still
            // there after the refusal.
            EXPECT_FALSE(QFileInfo(path).isFile()) << c.name;
        }
    }
}

} // namespace
