// SPDX-License-Identifier: MIT
// Texts of the shell: panes that shorten long texts, prompts of greyed menu items,
// help mode, and where message boxes open.
#include "framework/base/resources.h"
#include "framework/ui/status_bar.h"
#include "tests/app/shell_fixture.h"

#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QTimer>
#include <QWhatsThis>

namespace {

using namespace zorve::test;

// Starts the main frame through the shared fixture and reads back what the user would see: status
// bar labels, highlighted menu items, the pointer and the open message box. Much of this changes
// only once Qt has handled its events, so the tests wait for a state with a time limit instead of
// checking at once. The fixture's view and application record copies and help requests, which
// shows whether a click ran a command or only asked for help.
const QChar kEllipsis(0x2026);

// Finds the label by position, at the middle of the pane, so the bar must already be laid out.
// Gives null when nothing or another kind of widget is there.
QLabel *PaneLabel(CStatusBar &bar, int index)
{
    return qobject_cast<QLabel *>(bar.childAt(bar.GetItemRect(index).center()));
}

// Looks only at the direct entries of the menus in the menu bar. An action inside a submenu is not
// found and gives null.
QMenu *MenuHolding(CFrameWnd *frame, QAction *action)
{
    const QList<QAction *> menus = frame->menuBar()->actions();
    for (QAction *entry : menus)
        if (entry->menu() != nullptr && entry->menu()->actions().contains(action))
            return entry->menu();
    return nullptr;
}

TEST_F(Shell, ATextLongerThanItsPaneEndsInAnEllipsisWithTheWholeTextAsTooltip)
{
    CMainFrame *frame = Start();
    ASSERT_NE(frame, nullptr);
    CStatusBar &bar = frame->m_wndStatusBar;
    const QFontMetrics metrics(bar.font());
    // Taken before any text is set, so the comparison after the loop shows whether a long text
    // stretched its pane.
    const int scaleWidth = bar.GetItemRect(1).width();
    const int positionWidth = bar.GetItemRect(2).width();

    const struct
    {
        int pane;
        QString text;
        bool fits;
    } cases[] = {
        {0, QStringLiteral("Working"), true},
        {0, QStringLiteral("Done - 261351 pixels in 3 milliseconds and a few words more"), false},
        {1, QStringLiteral("scale = 1"), true},
        {2, QStringLiteral("x=-0.12488262911 y=-0.01971830986 and more"), false},
    };
    for (const auto &c : cases) {
        ASSERT_TRUE(bar.SetPaneText(c.pane, c.text));
        QLabel *label = PaneLabel(bar, c.pane);
        ASSERT_NE(label, nullptr) << c.pane;
        // The bar must return the whole text even while the label shows a shortened one.
        EXPECT_EQ(bar.GetPaneText(c.pane), c.text);
        if (c.fits) {
            EXPECT_EQ(label->text(), c.text);
            EXPECT_TRUE(label->toolTip().isEmpty()) << c.text.toStdString();
        } else {
            EXPECT_TRUE(label->text().endsWith(kEllipsis)) << label->text().toStdString();
            // Without the ellipsis, the rest must be the beginning of the text, so it was cut at
            // the end and not in the middle.
            EXPECT_TRUE(c.text.startsWith(label->text().chopped(1)));
            EXPECT_EQ(label->toolTip(), c.text);
        }
    }
    // The panes keep the widths their sample texts gave them.
    EXPECT_EQ(bar.GetItemRect(1).width(), scaleWidth);
    EXPECT_EQ(bar.GetItemRect(2).width(), positionWidth);
    // The pane is as wide as its sample text in the bar's font plus 8 pixels; a sample of 60
    // pixels gives 68.
    EXPECT_EQ(scaleWidth, metrics.horizontalAdvance(AfxLoadString(ID_INDICATOR_SCALE)) + 8);

    // A wider window gives the message pane room for the whole text again.
    const QString done = QStringLiteral("Done - 261351 pixels in 3 milliseconds");
    bar.SetPaneText(0, done);
    // No text is set after this, so the bar has to shorten the text anew from the whole one when
    // its size changes.
    frame->resize(frame->width() + 400, frame->height());
    EXPECT_TRUE(QTest::qWaitFor([&] { return PaneLabel(bar, 0)->text() == done; }));
    EXPECT_TRUE(PaneLabel(bar, 0)->toolTip().isEmpty());
}

TEST_F(Shell, AGreyedMenuItemShowsItsOwnPromptWhileHighlighted)
{
    CMainFrame *frame = Start();
    ASSERT_NE(frame, nullptr);
    // Brings the enabled states up to date before they are checked; the test needs one greyed and
    // one enabled item.
    frame->UpdateCommandUI();
    QAction *undo = frame->GetCommandAction(ID_EDIT_UNDO);
    QAction *copy = frame->GetCommandAction(ID_EDIT_COPY);
    ASSERT_FALSE(undo->isEnabled());
    ASSERT_TRUE(copy->isEnabled());
    QMenu *edit = MenuHolding(frame, undo);
    ASSERT_NE(edit, nullptr);
    // Unlike exec, popup returns at once, so the test can move the mouse while the menu is open.
    edit->popup(frame->mapToGlobal(QPoint(20, 20)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(edit));

    EXPECT_EQ(undo->statusTip(), commandPrompt(ID_EDIT_UNDO));
    // The greyed item is entered from an enabled one and left again, so a prompt that merely
    // stayed in the pane would be noticed.
    for (QAction *action : {copy, undo, copy}) {
        QTest::mouseMove(edit, edit->actionGeometry(action).center());
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return frame->m_wndStatusBar.GetPaneText(0) == action->statusTip(); }, 2000))
            << action->statusTip().toStdString() << " / "
            << frame->m_wndStatusBar.GetPaneText(0).toStdString();
    }
    edit->hide();
}

TEST_F(Shell, HelpModeShowsItsPromptAndPointerAndAsksForTheHelpOfWhatIsClicked)
{
    CMainFrame *frame = Start();
    ASSERT_NE(frame, nullptr);
    const auto pane = [&] {
        return frame->m_wndStatusBar.GetPaneText(0);
    };
    // A failed ASSERT in here leaves only the lambda, and the test continues with the failure
    // recorded.
    const auto enter = [&] {
        ASSERT_TRUE(frame->SendCommand(ID_CONTEXT_HELP));
        EXPECT_TRUE(QWhatsThis::inWhatsThisMode());
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WhatsThisCursor);
        EXPECT_EQ(pane(), "Select an object on which to get Help");
    };

    // A click on the view asks for the view's help and does nothing else.
    enter();
    QTest::mouseClick(m_view, Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
    EXPECT_FALSE(QWhatsThis::inWhatsThisMode());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(pane(), "For Help, press F1");
    // Checked with ASSERT because the next statement reads the first element.
    ASSERT_EQ(m_app->helpRequests.size(), 1u);
    EXPECT_EQ(m_app->helpRequests[0],
              std::make_pair(HID_BASE_RESOURCE + AFX_IDW_PANE_FIRST, HELP_CONTEXT));

    // A click on a button asks for its command's help instead of running it.
    enter();
    QToolButton *copy = frame->m_wndToolBar.GetButton(ID_EDIT_COPY);
    ASSERT_NE(copy, nullptr);
    QTest::mouseClick(copy, Qt::LeftButton, Qt::NoModifier, copy->rect().center());
    // Still no copy made: the click was used up by help mode and never reached the command.
    EXPECT_EQ(m_view->copies, 0);
    ASSERT_EQ(m_app->helpRequests.size(), 2u);
    EXPECT_EQ(m_app->helpRequests[1],
              std::make_pair(HID_BASE_COMMAND + ID_EDIT_COPY, HELP_CONTEXT));

    // Escape leaves without asking.
    enter();
    QTest::keyClick(frame, Qt::Key_Escape);
    EXPECT_FALSE(QWhatsThis::inWhatsThisMode());
    EXPECT_EQ(pane(), "For Help, press F1");
    // The two requests come from the clicks above; Escape added none.
    EXPECT_EQ(m_app->helpRequests.size(), 2u);
}

// With no window of the program active (another program has the focus), a box
// still belongs to the main window and opens over its middle.
TEST_F(Shell, AMessageBoxOpensCentredOnTheMainWindow)
{
    CMainFrame *frame = Start();
    ASSERT_NE(frame, nullptr);
    frame->move(0, 0);
    // Small and in the corner, the frame has its middle near (200, 150), well away from the other
    // window at (500, 400), so a box centred on anything else is easy to tell apart.
    frame->resize(400, 300);
    QWidget other;
    other.move(500, 400);
    other.show();
    // Activating a second window and then hiding it takes the focus from the frame and leaves the
    // program without an active window.
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    other.hide();
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activeWindow() == nullptr; }));

    // With an empty hook a real box opens, which the timer below can find.
    setMessageBoxHook({});
    QRect box;
    QWidget *owner = nullptr;
    // Queued beforehand because AfxMessageBox blocks until the box is closed; the lambda runs in
    // the event loop of the box.
    QTimer::singleShot(0, [&] {
        EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::activeModalWidget() != nullptr; }));
        QWidget *shown = QApplication::activeModalWidget();
        // Position and owner are read before closing, since the box may no longer exist once the
        // call returns.
        box = shown->frameGeometry();
        owner = shown->parentWidget();
        shown->close();
    });
    AfxMessageBox(QStringLiteral("Cannot open missing.zvr."), MB_OK | MB_ICONEXCLAMATION);
    EXPECT_EQ(owner, frame);
    const QPoint offset = box.center() - frame->frameGeometry().center();
    // The horizontal and vertical distances are added: 2 and 2 pass, 3 and 2 do not.
    EXPECT_LE(offset.manhattanLength(), 4) << offset.x() << ", " << offset.y();
}

} // namespace
