// SPDX-License-Identifier: MIT
// Every key the program stores in its settings is named in the help book and the README.
#include "app/export_dialog.h"
#include "app/main_frame.h"
#include "app/zorve_help.h"
#include "framework/ui/message_box.h"
#include "program_fixture.h"
#include "res/command_ids.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QRegularExpression>
#include <QResource>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

namespace {

// Runs the program through one session, reads back the keys it left in its settings and looks each
// one up in the help page and the README. The fixture drives the session and returns the keys in
// the settings file's spelling, so the test can search for them as plain text. The help book has
// to be registered before its page is read, and both texts are checked for content before the
// session starts. A second test reads the README alone.
QString ReadText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

class StoredSettings : public zorve::test::ProgramTest
{
protected:
    // Uses what the program remembers: a picture exported, a document saved, the
    // window maximised and closed. Returns "section/key" as the settings file spells
    // the section.
    QStringList KeysAfterAFullSession()
    {
        m_app = std::make_unique<CZorveApp>();
        // A helper that returns a value cannot use the ASSERT macros, so a failed start is
        // recorded and the session goes on.
        EXPECT_TRUE(m_app->InitInstance());
        auto *frame = static_cast<CMainFrame *>(AfxGetMainWnd());
        EXPECT_TRUE(QTest::qWaitForWindowExposed(frame));
        {
            CExportDialog dialog(QSize(64, 48), m_app->GetProfile(), frame);
            dialog.m_pPath->setText(m_folder.filePath(QStringLiteral("picture.png")));
            dialog.accept();
        }
        const QString document = m_folder.filePath(QStringLiteral("maps.zvr"));
        setFileDialogHook([&](const FileDialogRequest &) { return document; });
        frame->SendCommand(ID_FILE_SAVE_AS);
        // The hook refers to the local document path, so it must be gone before this function
        // returns.
        setFileDialogHook({});
        frame->setWindowState(Qt::WindowMaximized);
        QCoreApplication::processEvents();
        frame->close();
        // Objects released with deleteLater wait for an event loop and none runs here, so their
        // deletion is delivered by hand before the settings are read.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        QStringList keys;
        QSettings settings(QStringLiteral("Orlent Software"), QStringLiteral("Zorve"));
        // A key read as "Recent File List/File1" becomes "Recent%20File%20List/File1".
        for (const QString &key : settings.allKeys())
            keys.append(QString(key).replace(QLatin1Char(' '), QStringLiteral("%20")));
        return keys;
    }

    QTemporaryDir m_folder;
};

// The recent files are named File1 to File8: the first stands for them all.
TEST_F(StoredSettings, EveryStoredKeyIsNamedOnTheSettingsPageAndInTheReadme)
{
    ASSERT_TRUE(QResource::registerResource(QStringLiteral(ZORVE_HELP_BOOK_FILE),
                                            QLatin1String(kHelpBookResourceRoot)));
    const QString page = ReadText(QStringLiteral(":/help/settings.html"));
    const QString readme = ReadText(QStringLiteral(ZORVE_README));
    ASSERT_FALSE(page.isEmpty());
    ASSERT_FALSE(readme.isEmpty());
    const QStringList keys = KeysAfterAFullSession();
    // Without this check a session that stored nothing would pass the loop below. The slash keeps
    // a section from matching a longer name that begins alike.
    for (const QString section :
         {"Initial", "Framesize", "Recent%20File%20List", "Folders", "Export"})
        EXPECT_TRUE(std::any_of(keys.begin(), keys.end(),
                                [&](const QString &key) { return key.startsWith(section + '/'); }))
            << "the session stored nothing in " << section.toStdString();
    static const QRegularExpression recentFile(QStringLiteral("^File[0-9]+$"));
    for (const QString &stored : keys) {
        const QString section = stored.section(QLatin1Char('/'), 0, 0);
        // Recent%20File%20List/File3 splits at its first slash, and its key File3 is looked up as
        // File1.
        QString key = stored.section(QLatin1Char('/'), 1);
        if (recentFile.match(key).hasMatch())
            key = QStringLiteral("File1");
        EXPECT_TRUE(page.contains(QStringLiteral("<code>[%1]</code>").arg(section)))
            << "settings.html: " << section.toStdString();
        EXPECT_TRUE(page.contains(QStringLiteral("<code>%1</code>").arg(key)))
            << "settings.html: " << stored.toStdString();
        EXPECT_TRUE(readme.contains(QStringLiteral("`[%1]`").arg(section)))
            << "README: " << section.toStdString();
        EXPECT_TRUE(readme.contains(QStringLiteral("`%1`").arg(key)))
            << "README: " << stored.toStdString();
    }
}

// Shift+F1 starts the help mode; the book opens at the click that follows.
TEST(Readme, SaysWhatShiftF1Does)
{
    const QString readme = ReadText(QStringLiteral(ZORVE_README));
    ASSERT_FALSE(readme.isEmpty());
    int mentions = 0;
    for (const QString &paragraph : readme.split(QStringLiteral("\n\n"))) {
        if (!paragraph.contains(QLatin1String("Shift+F1")))
            continue;
        ++mentions;
        EXPECT_TRUE(paragraph.contains(QLatin1String("help mode"))) << paragraph.toStdString();
    }
    // A README without the shortcut would otherwise pass with no paragraph checked.
    EXPECT_GT(mentions, 0);
}

} // namespace
