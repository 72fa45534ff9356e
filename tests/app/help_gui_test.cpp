// SPDX-License-Identifier: MIT
// Help in the whole program: the book beside the program, Help Topics, F1 on a menu
// item and over the picture, Shift+F1 then a click on a button.
#include "app/zorve_app.h"
#include "framework/ui/frame_wnd.h"
#include "framework/ui/help_window.h"
#include "framework/ui/message_box.h"
#include "framework/ui/tool_bar.h"
#include "res/command_ids.h"
#include "tests/app/program_fixture.h"
#include "view/zorve_view.h"

#include <QApplication>
#include <QCursor>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWhatsThis>
#include <gtest/gtest.h>

namespace {

// Runs the whole program for each test and asks for help as a user would: by command, by F1 and by
// Shift+F1 with a click. SetUp() starts the application and waits until its main window is active,
// so that the keys sent later find it ready. ShownTopic() is the common way to read the outcome
// from the help window. Where a modal dialog is involved, a zero timer is set before
// SendCommand(), because that call returns only after the dialog has closed; the timer's code
// works inside the dialog and must close it.
class ProgramHelp : public zorve::test::ProgramTest
{
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        m_app = std::make_unique<CZorveApp>();
        // A fatal failure in SetUp() keeps the test body from running, so the tests use m_frame
        // without checking it again.
        ASSERT_TRUE(m_app->InitInstance());
        m_frame = m_app->m_pMainWnd;
        ASSERT_NE(m_frame, nullptr);
        m_frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_frame));
    }
    // The topic the help window shows once it shows one; empty when none opened.
    QString ShownTopic()
    {
        // Only the first help window is waited for. Once it exists this returns at once with the
        // topic of that moment, which may still be the previous one.
        if (!QTest::qWaitFor([&] { return m_app->Help().Window() != nullptr; }, 2000))
            return QString();
        CHelpWindow *window = m_app->Help().Window();
        return window != nullptr && window->isVisible() ? window->CurrentTopic() : QString();
    }

    // The title is compared with its mnemonic, as in "&View"; a title that no menu has gives null.
    QMenu *Menu(const char *title) const
    {
        for (QAction *action : m_frame->menuBar()->actions())
            if (action->text() == QLatin1String(title))
                return action->menu();
        return nullptr;
    }

    CFrameWnd *m_frame = nullptr;
};

TEST_F(ProgramHelp, HelpTopicsOpensGettingStartedFromTheBookBesideTheProgram)
{
    ASSERT_TRUE(m_frame->SendCommand(ID_HELP_FINDER));
    EXPECT_EQ(ShownTopic(), QStringLiteral("getting_started.html"));
    EXPECT_TRUE(m_app->Help().Loader().LoadedPath().endsWith(QLatin1String("/Zorve.rcc")));
    EXPECT_EQ(m_app->Help().Window()->windowTitle(), QStringLiteral("Zorve Help"));
    // The help window goes with the main window.
    m_frame->DestroyWindow();
    // Deletions put off with deleteLater() need an event loop, and none runs between
    // DestroyWindow() and the check, so they are carried out here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(m_app->Help().Window()->isVisible());
}

TEST_F(ProgramHelp, F1OverThePictureOpensGettingStarted)
{
    auto *view = static_cast<CZorveView *>(m_frame->GetActiveView());
    ASSERT_NE(view, nullptr);
    view->setFocus();
    QTest::keyClick(m_frame, Qt::Key_F1);
    EXPECT_EQ(ShownTopic(), QStringLiteral("getting_started.html"));
}

TEST_F(ProgramHelp, F1OnAHighlightedMenuItemOpensItsTopic)
{
    const std::pair<const char *, UINT> items[] = {
        {"&View", ID_HOME},
        {"&Edit", ID_FAVORITE},
        {"&File", ID_FILE_OPEN},
        {"&Help", ID_APP_ABOUT},
    };
    // Paired with items by index. The topic need not lie on the page of its menu: ID_FAVORITE is
    // in Edit, but its help is in favorites.html.
    const char *topics[] = {"view_menu.html#home", "favorites.html#dialog", "file_menu.html#open",
                            "help_menu.html#about"};
    for (size_t i = 0; i < std::size(items); ++i) {
        QMenu *menu = Menu(items[i].first);
        ASSERT_NE(menu, nullptr);
        // popup() returns at once, whereas exec() would hold the test until the menu closed.
        menu->popup(m_frame->mapToGlobal(QPoint(10, 10)));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
        QAction *item = m_frame->GetCommandAction(items[i].second);
        ASSERT_NE(item, nullptr);
        const QPoint middle = menu->actionGeometry(item).center();
        // Pointer, move event and active action all name the same item, so the highlight cannot
        // rest on a neighbour when F1 arrives.
        QCursor::setPos(menu->mapToGlobal(middle));
        QTest::mouseMove(menu, middle);
        menu->setActiveAction(item);
        QTest::keyClick(menu, Qt::Key_F1);
        // From the second item on the help window already exists and may still show the topic
        // before, so the expected one is polled for.
        EXPECT_TRUE(QTest::qWaitFor([&] { return ShownTopic() == QLatin1String(topics[i]); }, 2000))
            << topics[i] << " / " << ShownTopic().toStdString();
        EXPECT_FALSE(menu->isVisible());
    }
}

TEST_F(ProgramHelp, ShiftF1ThenAClickOnHomeOpensHomesTopicAndStaysPut)
{
    auto *view = static_cast<CZorveView *>(m_frame->GetActiveView());
    ASSERT_NE(view, nullptr);
    // A scale of 20 away from home makes a jump home visible in the last check.
    view->SetLocation(Location {-0.75, 0.1, 20.0});
    m_frame->setFocus();
    QTest::keyClick(m_frame, Qt::Key_F1, Qt::ShiftModifier);
    ASSERT_TRUE(QWhatsThis::inWhatsThisMode());
    auto *bar = m_frame->findChild<CToolBar *>();
    ASSERT_NE(bar, nullptr);
    QToolButton *home = bar->GetButton(ID_HOME);
    ASSERT_NE(home, nullptr);
    QTest::mouseClick(home, Qt::LeftButton, Qt::NoModifier, home->rect().center());
    EXPECT_EQ(ShownTopic(), QStringLiteral("view_menu.html#home"));
    EXPECT_FALSE(QWhatsThis::inWhatsThisMode());
    EXPECT_EQ(view->GetLocation().scale, 20.0) << "the click asked for help and did not go home";
}

TEST_F(ProgramHelp, F1InTheAboutBoxOpensItsTopicInAWindowThatStaysUsable)
{
    EXPECT_TRUE(m_frame->QueryCommandUI(ID_APP_ABOUT).IsEnabled());
    // An ASSERT in the timer's code leaves only that lambda, so this flag tells the test that the
    // code ran to its end.
    bool checked = false;
    QTimer::singleShot(0, m_frame, [&] {
        QWidget *box = QApplication::activeModalWidget();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->windowTitle(), QStringLiteral("About Zorve"));
        EXPECT_EQ(box->parentWidget(), m_frame);
        QTest::keyClick(box, Qt::Key_F1);
        EXPECT_EQ(ShownTopic(), QStringLiteral("help_menu.html#about"));
        // A click on the help window's Home goes through while the box is open.
        CHelpWindow *help = m_app->Help().Window();
        ASSERT_NE(help, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(help));
        auto *bar = help->findChild<QToolBar *>(QStringLiteral("helpNavigation"));
        QWidget *home
            = bar->widgetForAction(help->findChild<QAction *>(QStringLiteral("helpHome")));
        // Sent to the native window, not to the button, so that Qt's modal blocking applies to it.
        // The position must therefore be in the help window's coordinates.
        QTest::mouseClick(help->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                          home->mapTo(help, home->rect().center()));
        EXPECT_EQ(help->CurrentTopic(), QStringLiteral("getting_started.html"));
        checked = true;
        // Ends the box; until then SendCommand() below does not return.
        QTest::keyClick(box, Qt::Key_Escape);
    });
    ASSERT_TRUE(m_frame->SendCommand(ID_APP_ABOUT));
    EXPECT_TRUE(checked);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(ProgramHelp, F1InTheFavoritesDialogOpensItsTopic)
{
    bool checked = false;
    QTimer::singleShot(0, m_frame, [&] {
        QWidget *dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Favorites"));
        // From the name box, which has no help of its own.
        auto *name = dialog->findChild<QLineEdit *>();
        ASSERT_NE(name, nullptr);
        // F1 pressed in a child control has to find its way up to the dialog's topic.
        name->setFocus();
        QTest::keyClick(name, Qt::Key_F1);
        EXPECT_EQ(ShownTopic(), QStringLiteral("favorites.html#dialog"));
        checked = true;
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    ASSERT_TRUE(m_frame->SendCommand(ID_FAVORITE));
    EXPECT_TRUE(checked);
}

} // namespace
