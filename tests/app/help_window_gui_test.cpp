// SPDX-License-Identifier: MIT
// The help window over the built book: one window without an owner, topics, contents,
// history, search, find, usable beside a modal dialog, closed with the main window.
#include "app/zorve_help.h"
#include "framework/ui/help_window.h"
#include "res/command_ids.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QListWidget>
#include <QMainWindow>
#include <QTest>
#include <QTextBrowser>
#include <QToolBar>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// Drives CZorveHelp and its CHelpWindow over the built book without starting the whole program. A
// test hands a loader to CZorveHelp and calls WinHelp(); the first request that opens a topic
// brings up the window, and later ones reuse it. The outcome is read back through CurrentTopic(),
// the text browser, the contents tree and the tool bar actions. The last tests add a main window
// through SetMainWindow(), to see the help window work beside its dialogs and close along with it.
CHelpBookLoader BuiltBook()
{
    return CHelpBookLoader({QStringLiteral(ZORVE_HELP_BOOK_FILE)},
                           QLatin1String(kHelpBookResourceRoot));
}

// Finds an action by its object name; the result is null when the window has none of that name, so
// the names here must match those the window sets.
QAction *NavigationAction(CHelpWindow *window, const char *name)
{
    return window->findChild<QAction *>(QLatin1String(name));
}

TEST(HelpBookLoader, LooksBesideTheProgramThenInTheSharedDataFolder)
{
    const QString program = QCoreApplication::applicationDirPath();
    const QStringList places = ZorveHelpBookPlaces();
    // At least two places are needed for the indexes below. More may follow, and the last must
    // still be a shared data folder.
    ASSERT_GE(places.size(), 2);
    EXPECT_EQ(places[0], program + QStringLiteral("/Zorve.rcc"));
    // cleanPath() resolves the ".." in the text alone: for a program in /usr/bin this is
    // /usr/share/zorve/Zorve.rcc.
    EXPECT_EQ(places[1], QDir::cleanPath(program + QStringLiteral("/../share/zorve/Zorve.rcc")));
    EXPECT_TRUE(places.last().endsWith(QLatin1String("/share/zorve/Zorve.rcc")));
}

TEST(HelpWindow, OneWindowWithoutOwnerRaisedAtTheTopicAskedFor)
{
    CZorveHelp help(BuiltBook());
    help.WinHelp(HID_BASE_COMMAND + ID_HOME, HELP_CONTEXT);
    CHelpWindow *window = help.Window();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Zorve Help"));
    EXPECT_EQ(window->parentWidget(), nullptr);
    EXPECT_TRUE(window->isWindow());
    // With this attribute set, an open help window would keep the program running after its main
    // window had closed.
    EXPECT_FALSE(window->testAttribute(Qt::WA_QuitOnClose));
    EXPECT_EQ(window->CurrentTopic(), QStringLiteral("view_menu.html#home"));
    EXPECT_TRUE(window->Browser()->toPlainText().contains(QLatin1String("home location")));

    // Closing only hides the window. The next request must bring back the same object, which the
    // pointer comparison checks.
    window->close();
    help.WinHelp(0, HELP_FINDER);
    EXPECT_EQ(help.Window(), window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->CurrentTopic(), QStringLiteral("getting_started.html"));
    // The contents follow the page.
    EXPECT_EQ(window->findChild<QTreeWidget *>()->currentItem()->text(0),
              QStringLiteral("Getting Started"));
}

TEST(HelpWindow, CommandsOtherThanContextAndFinderOpenNothing)
{
    CZorveHelp help(BuiltBook());
    help.WinHelp(HID_BASE_COMMAND + ID_HOME, HELP_QUIT);
    help.WinHelp(0, 0x0003);
    // No window is made ahead of need, so the pointer stays null until a request has a topic to
    // open.
    EXPECT_EQ(help.Window(), nullptr);
}

TEST(HelpWindow, MissingBookOpensNoWindowAndIsNotLookedForAgain)
{
    int attempts = 0;
    // With a single place to look, one attempt in all means that the second request did not try
    // again, so the loader's memory of its failure holds inside CZorveHelp too.
    CZorveHelp help(CHelpBookLoader(
        {QStringLiteral("/nowhere/Zorve.rcc")},
        [&](const QString &) {
            ++attempts;
            return false;
        },
        [](const QStringList &) {}));
    help.WinHelp(0, HELP_FINDER);
    help.WinHelp(HID_BASE_COMMAND + ID_HOME, HELP_CONTEXT);
    EXPECT_EQ(help.Window(), nullptr);
    EXPECT_EQ(attempts, 1);
    EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty()
                || std::none_of(QApplication::topLevelWidgets().begin(),
                                QApplication::topLevelWidgets().end(),
                                [](const QWidget *w) { return w->isVisible(); }));
}

TEST(HelpWindow, BackForwardHomeLinksAndContents)
{
    CZorveHelp help(BuiltBook());
    help.WinHelp(HID_BASE_COMMAND + ID_EDIT_UNDO, HELP_CONTEXT);
    CHelpWindow *window = help.Window();
    ASSERT_NE(window, nullptr);
    QAction *back = NavigationAction(window, "helpBack");
    QAction *forward = NavigationAction(window, "helpForward");
    QAction *home = NavigationAction(window, "helpHome");
    ASSERT_TRUE(back && forward && home);
    // The first topic opened has nothing before it in the history.
    EXPECT_FALSE(back->isEnabled());

    // The history runs undo, getting started; back returns to undo, anchor included, and forward
    // leads to getting started again.
    home->trigger();
    EXPECT_EQ(window->CurrentTopic(), QStringLiteral("getting_started.html"));
    EXPECT_TRUE(back->isEnabled());
    back->trigger();
    EXPECT_EQ(window->CurrentTopic(), QStringLiteral("edit_menu.html#undo"));
    EXPECT_TRUE(forward->isEnabled());
    forward->trigger();
    EXPECT_EQ(window->CurrentTopic(), QStringLiteral("getting_started.html"));

    // A link in the page, followed as a click on it would.
    window->Browser()->setSource(
        window->Browser()->source().resolved(QUrl(QStringLiteral("mouse.html#slider"))));
    EXPECT_EQ(window->CurrentTopic(), QStringLiteral("mouse.html#slider"));
    EXPECT_EQ(window->findChild<QTreeWidget *>()->currentItem()->text(0),
              QStringLiteral("The zoom slider"));

    // A click in the contents.
    QTreeWidget *contents = window->findChild<QTreeWidget *>();
    // The entry may lie below another one, and without MatchRecursive only the top level of the
    // tree would be searched.
    const auto found = contents->findItems(QStringLiteral("The .zvr file"), Qt::MatchRecursive);
    ASSERT_EQ(found.size(), 1);
    // Emitting the signal stands for the click, so the entry need not be scrolled into view or
    // unfolded first.
    Q_EMIT contents->itemClicked(found.first(), 0);
    EXPECT_EQ(window->CurrentTopic(), QStringLiteral("zvr_file.html"));
}

TEST(HelpWindow, SearchListsTopicsHoldingEveryWordAndFindWraps)
{
    CZorveHelp help(BuiltBook());
    help.WinHelp(0, HELP_FINDER);
    CHelpWindow *window = help.Window();
    ASSERT_NE(window, nullptr);
    EXPECT_GE(window->Search(QStringLiteral("slider")), 2);
    QStringList titles;
    for (int i = 0; i < window->SearchResults()->count(); ++i)
        titles.append(window->SearchResults()->item(i)->text());
    EXPECT_TRUE(titles.contains(QStringLiteral("Exploring with the mouse")));
    // Every word has to be on the page, in any place: the command line page alone holds both of
    // these.
    EXPECT_EQ(window->Search(QStringLiteral("--print-to lpstat")), 1);
    EXPECT_EQ(window->SearchResults()->item(0)->text(), QStringLiteral("The command line"));
    // Activating a result opens its page and selects the first word of the query there, here
    // --print-to.
    Q_EMIT window->SearchResults()->itemActivated(window->SearchResults()->item(0));
    EXPECT_EQ(window->CurrentTopic(), QStringLiteral("command_line.html"));
    EXPECT_EQ(window->Browser()->textCursor().selectedText(), QStringLiteral("--print-to"));

    EXPECT_EQ(window->Search(QStringLiteral("nonsenseword")), 0);
    EXPECT_TRUE(window->FindInPage(QStringLiteral("printer")));
    // The cursor position after the first hit marks the start of the round.
    const int first = window->Browser()->textCursor().position();
    int rounds = 0;
    // Goes from hit to hit until the first comes up again, which happens only if the search wraps.
    // With one hit on the page the first step already ends the loop, and the limit of 100 stops a
    // search that never returns to its start.
    while (window->FindInPage(QStringLiteral("printer"))
           && window->Browser()->textCursor().position() != first && rounds < 100)
        ++rounds;
    EXPECT_EQ(window->Browser()->textCursor().position(), first) << "the search wraps round";
    EXPECT_FALSE(window->FindInPage(QStringLiteral("nonsenseword")));
}

// A click that reaches the window through the platform, as the user's would: it is
// dropped when a modal dialog blocks the window.
void ClickHome(CHelpWindow *window)
{
    auto *bar = window->findChild<QToolBar *>(QStringLiteral("helpNavigation"));
    QWidget *button = bar->widgetForAction(NavigationAction(window, "helpHome"));
    // The click goes to the native window, so the middle of the button is converted to that
    // window's coordinates.
    const QPoint at = button->mapTo(window, button->rect().center());
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
}

TEST(HelpWindow, UsableWhileTheMainWindowHasAModalDialog)
{
    QMainWindow main;
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    CZorveHelp help(BuiltBook());
    help.SetMainWindow(&main);
    QDialog dialog(&main);
    // A window-modal dialog blocks its parent and the windows above that one. The help window has
    // no owner, so it lies outside that chain and stays usable.
    dialog.setWindowModality(Qt::WindowModal);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    help.WinHelp(HID_BASE_COMMAND + ID_HOME, HELP_CONTEXT);
    CHelpWindow *window = help.Window();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    // The topic is view_menu.html#home at this point, so the change to getting started shows that
    // the click arrived.
    ClickHome(window);
    EXPECT_EQ(window->CurrentTopic(), QStringLiteral("getting_started.html"));
    dialog.hide();

    // The check can fail: an application-modal dialog does block the same click.
    help.WinHelp(HID_BASE_COMMAND + ID_HOME, HELP_CONTEXT);
    QDialog blocking;
    blocking.setWindowModality(Qt::ApplicationModal);
    blocking.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&blocking));
    ClickHome(window);
    // The topic was set back to view_menu.html#home before the click; had the click come through,
    // getting started would show here.
    EXPECT_EQ(window->CurrentTopic(), QStringLiteral("view_menu.html#home"));
}

TEST(HelpWindow, ClosesWithTheMainWindow)
{
    // Held by pointer so that it can be destroyed in the middle of the test, while help lives on.
    auto main = std::make_unique<QMainWindow>();
    main->show();
    CZorveHelp help(BuiltBook());
    help.SetMainWindow(main.get());
    help.WinHelp(0, HELP_FINDER);
    ASSERT_NE(help.Window(), nullptr);
    EXPECT_TRUE(help.Window()->isVisible());
    main.reset();
    // The help window itself outlasts the main window: it is hidden, and Window() can still be
    // asked for it.
    EXPECT_FALSE(help.Window()->isVisible());
}

} // namespace
