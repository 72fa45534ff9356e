// SPDX-License-Identifier: MIT
// The help contexts that F1, the help mode and the help commands ask for on the main frame.
#include "framework/ui/status_bar.h"
#include "tests/app/shell_fixture.h"

#include <QCursor>
#include <QLabel>
#include <QMenu>
#include <QTimer>
#include <QWhatsThis>

namespace zorve::test {
namespace {

// Drives the main frame with keys, clicks and commands and checks which help request the
// application records for each. A test starts the frame through the shared fixture, pops up a menu
// with the free functions where it needs one, and compares the recorded pair of context number and
// help command. Requests pile up in one list for the length of a test, so each check names the
// position it expects, and that number has to grow by one with each action that asks for help.
QMenu *MenuNamed(CFrameWnd *frame, const QString &title)
{
    for (QAction *action : frame->menuBar()->actions())
        if (action->text() == title)
            return action->menu();
    return nullptr;
}

// popup() returns at once instead of running its own loop, so the caller can go on sending events
// to the open menu. The title must match the menu bar's text with its ampersand, as in "&View";
// with no match the result is null.
QMenu *OpenMenu(CFrameWnd *frame, const QString &title)
{
    QMenu *menu = MenuNamed(frame, title);
    if (menu == nullptr)
        return nullptr;
    menu->popup(frame->mapToGlobal(QPoint(20, 20)));
    EXPECT_TRUE(QTest::qWaitForWindowExposed(menu));
    return menu;
}

class ContextHelp : public Shell
{
protected:
    // count is one-based and must be at least 1: Request(2) waits up to two seconds for a second
    // entry and returns element 1. On a timeout the expectation fails and a pair of zeros comes
    // back, so the index never runs past the end of the list.
    std::pair<DWORD, UINT> Request(size_t count)
    {
        EXPECT_TRUE(QTest::qWaitFor([&] { return m_app->helpRequests.size() >= count; }, 2000));
        return m_app->helpRequests.size() >= count ? m_app->helpRequests[count - 1]
                                                   : std::pair<DWORD, UINT> {};
    }
};

TEST_F(ContextHelp, F1OverTheMainWindowAsksForTheViewAndTheMouseCaptureComesFirst)
{
    CMainFrame *frame = Start();
    ASSERT_NE(frame, nullptr);
    m_view->setFocus();
    QTest::keyClick(frame, Qt::Key_F1);
    EXPECT_EQ(Request(1), std::make_pair(HID_BASE_RESOURCE + AFX_IDW_PANE_FIRST, HELP_CONTEXT));

    // While a window holds the mouse (a drag in progress), F1 is about that window.
    frame->m_wndToolBar.grabMouse();
    ASSERT_TRUE(frame->SendCommand(ID_HELP));
    frame->m_wndToolBar.releaseMouse();
    EXPECT_EQ(Request(2), std::make_pair(HID_BASE_RESOURCE + AFX_IDW_TOOLBAR, HELP_CONTEXT));
}

TEST_F(ContextHelp, F1OnAHighlightedMenuItemAsksForItsCommandAndClosesTheMenu)
{
    CMainFrame *frame = Start();
    ASSERT_NE(frame, nullptr);
    struct Case
    {
        const char *menu;
        UINT command;
    };
    const Case cases[] = {
        {"&View", ID_HOME},      {"&Edit", ID_EDIT_UNDO},      {"&File", ID_FILE_SAVE_AS},
        {"&Help", ID_APP_ABOUT}, {"&File", ID_FILE_MRU_FILE1}, // greyed, still answers
    };
    size_t count = 0;
    for (const Case &test : cases) {
        QMenu *menu = OpenMenu(frame, QLatin1String(test.menu));
        ASSERT_NE(menu, nullptr) << test.menu;
        QAction *item = frame->GetCommandAction(test.command);
        ASSERT_NE(item, nullptr);
        // Qt highlights no greyed item: the pointer rests on it instead.
        const QPoint middle = menu->actionGeometry(item).center();
        QCursor::setPos(menu->mapToGlobal(middle));
        QTest::mouseMove(menu, middle);
        if (item->isEnabled())
            menu->setActiveAction(item);
        QTest::keyClick(menu, Qt::Key_F1);
        // count goes up before the lookup, so the first case reads request 1 and the fifth reads
        // request 5.
        EXPECT_EQ(Request(++count), std::make_pair(HID_BASE_COMMAND + test.command, HELP_CONTEXT))
            << test.menu << " " << test.command;
        EXPECT_FALSE(menu->isVisible());
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    }
    // Undo was among the items asked about, so a zero here shows that F1 did not run it as well.
    EXPECT_EQ(m_view->undos, 0);

    // Nothing highlighted, the pointer away: the help of what is beneath the menu.
    QMenu *menu = OpenMenu(frame, QStringLiteral("&View"));
    ASSERT_NE(menu, nullptr);
    QCursor::setPos(menu->mapToGlobal(QPoint(-50, -50)));
    menu->setActiveAction(nullptr);
    QTest::keyClick(menu, Qt::Key_F1);
    // Only the kind of request is compared; which context it carries is left open.
    EXPECT_EQ(Request(++count).second, HELP_CONTEXT);
}

TEST_F(ContextHelp, HelpModeAnswersForMenuItemsPanesAndBarsInsteadOfRunningThem)
{
    CMainFrame *frame = Start();
    ASSERT_NE(frame, nullptr);
    size_t count = 0;

    // A menu item: its command's help, not the command.
    ASSERT_TRUE(frame->SendCommand(ID_CONTEXT_HELP));
    // Without the mode the click below would simply run Copy.
    ASSERT_TRUE(QWhatsThis::inWhatsThisMode());
    QMenu *edit = OpenMenu(frame, QStringLiteral("&Edit"));
    ASSERT_NE(edit, nullptr);
    QAction *copy = frame->GetCommandAction(ID_EDIT_COPY);
    QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, edit->actionGeometry(copy).center());
    EXPECT_EQ(Request(++count), std::make_pair(HID_BASE_COMMAND + ID_EDIT_COPY, HELP_CONTEXT));
    EXPECT_EQ(m_view->copies, 0);
    EXPECT_FALSE(QWhatsThis::inWhatsThisMode());
    EXPECT_FALSE(edit->isVisible());
    EXPECT_EQ(frame->m_wndStatusBar.GetPaneText(0), QStringLiteral("For Help, press F1"));

    // A status-bar pane: its indicator's help; the message pane: the bar's.
    const std::pair<int, DWORD> panes[] = {
        {1, HID_BASE_COMMAND + ID_INDICATOR_SCALE},
        {2, HID_BASE_COMMAND + ID_INDICATOR_POSITION},
        {3, HID_BASE_COMMAND + ID_INDICATOR_CAPS},
        {0, HID_BASE_RESOURCE + AFX_IDW_STATUS_BAR},
    };
    for (const auto &[index, context] : panes) {
        // The answer for the menu item ended the mode, so it is entered anew for each pane. The
        // panes give requests 2 to 5.
        ASSERT_TRUE(frame->SendCommand(ID_CONTEXT_HELP));
        QLabel *label = frame->m_wndStatusBar.GetPaneLabel(index);
        ASSERT_NE(label, nullptr);
        QTest::mouseClick(label, Qt::LeftButton, Qt::NoModifier, label->rect().center());
        EXPECT_EQ(Request(++count), std::make_pair(context, HELP_CONTEXT)) << "pane " << index;
    }

    // Help Topics leaves the mode first.
    ASSERT_TRUE(frame->SendCommand(ID_CONTEXT_HELP));
    ASSERT_TRUE(frame->SendCommand(ID_HELP_FINDER));
    EXPECT_FALSE(QWhatsThis::inWhatsThisMode());
    EXPECT_EQ(Request(++count), std::make_pair(DWORD(0), HELP_FINDER));
    // The mode is already off here, and the command gives the same request as Help Topics, as the
    // seventh entry.
    ASSERT_TRUE(frame->SendCommand(ID_DEFAULT_HELP));
    EXPECT_EQ(Request(++count), std::make_pair(DWORD(0), HELP_FINDER));
}

} // namespace
} // namespace zorve::test
