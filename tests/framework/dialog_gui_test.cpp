// SPDX-License-Identifier: MIT
// Tests of CDialog: layout from a template, keys, tab order, help, data exchange, modality.
#include "framework/base/dialog_template.h"
#include "framework/ui/dialog.h"
#include "framework/ui/dialog_controls.h"
#include "tests/support/modal_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <vector>

namespace {

using zorve::test::WhenModal;

// Checks dialogs built from a small template, first the arithmetic that turns template units into
// pixels, then whole modal runs over a shown owner window. Each run hands a callback to WhenModal
// before DoModal, because DoModal blocks until the dialog ends; the callback acts on the shown
// dialog and has to end it. TestDialog logs its notifications and its OnOK and OnCancel calls, and
// the tests compare that log and the result once DoModal has returned.
constexpr UINT kTemplate = 200;
constexpr int kApply = 1001; // a push button without a tab stop
constexpr int kText = 1002;
constexpr int kList = 1003;
constexpr int kLabel = 1004;

DialogResource TestTemplate(int pointSize = 8)
{
    DialogResource dialog;
    dialog.id = kTemplate;
    dialog.caption = QStringLiteral("Test");
    dialog.size = QSize(200, 100);
    dialog.pointSize = pointSize;
    dialog.style = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;
    using Kind = DialogControlKind;
    // The order of this list is also the tab order. Apply and the label carry no WS_TABSTOP, so
    // Tab passes over them. The rectangles are in dialog units, not pixels.
    dialog.controls = {
        {IDOK, Kind::defaultPushButton, QStringLiteral("OK"), QRect(140, 7, 50, 14), WS_TABSTOP},
        {kApply, Kind::pushButton, QStringLiteral("Apply"), QRect(140, 26, 50, 14), 0},
        {IDCANCEL, Kind::pushButton, QStringLiteral("Cancel"), QRect(140, 45, 50, 14), WS_TABSTOP},
        {kText, Kind::edit, QString(), QRect(7, 7, 120, 10), WS_BORDER | WS_TABSTOP},
        {kList, Kind::listBox, QString(), QRect(7, 22, 120, 60),
         LBS_NOTIFY | LBS_SORT | WS_VSCROLL | WS_BORDER | WS_TABSTOP},
        {kLabel, Kind::staticText, QStringLiteral("label"), QRect(7, 85, 60, 8), WS_GROUP},
    };
    return dialog;
}

// Records what reaches it; refuses to close on Cancel while told to.
class TestDialog : public CDialog
{
    Q_OBJECT

public:
    explicit TestDialog(QWidget *owner = nullptr)
        : CDialog(kTemplate, owner)
    {
        OnControlNotify(BN_CLICKED, kApply, [this] { calls.push_back("apply"); });
        // Each change copies the edit's text into the member text, so a test can see that the
        // handler ran after the new text was in place.
        OnControlNotify(EN_CHANGE, kText, [this] {
            calls.push_back("change");
            UpdateData(TRUE);
        });
        OnControlNotify(LBN_SELCHANGE, kList, [this] { calls.push_back("selchange"); });
    }

    QWidget *Item(int id) const { return GetDlgItem(id); }

    std::vector<std::string> calls;
    QString text;
    CListBox list;
    bool keepOpenOnCancel = false;

protected:
    // Serves both directions: UpdateData(TRUE) reads the edit into text, UpdateData(FALSE) writes
    // text into the edit. It also ties list to its widget, without which the member's calls would
    // do nothing.
    void DoDataExchange(CDataExchange *exchange) override
    {
        DDX_Control(exchange, kList, list);
        DDX_Text(exchange, kText, text);
    }
    BOOL OnInitDialog() override
    {
        // Logged before the base class runs, so anything logged during the initialization would
        // come after "init".
        calls.push_back("init");
        return CDialog::OnInitDialog();
    }
    void OnOK() override
    {
        calls.push_back("ok");
        CDialog::OnOK();
    }
    void OnCancel() override
    {
        calls.push_back("cancel");
        // Skipping the base call is what keeps the dialog open; the attempt is logged either way.
        if (!keepOpenOnCancel)
            CDialog::OnCancel();
    }
};

class DialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // DoModal finds the template by its number, so it has to be registered before a test runs
        // its dialog.
        registerDialogResource(TestTemplate());
        owner.resize(800, 600);
        owner.move(100, 80);
        owner.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    }
    // One test changes the application's font, which would otherwise alter the layout in the tests
    // after it.
    void TearDown() override { QApplication::setFont(m_desktopFont); }

    QMainWindow owner;
    QFont m_desktopFont = QApplication::font();
};

TEST(DialogUnits, BecomePixelsByTheFontsAverageWidthAndHeight)
{
    struct Case
    {
        QRect units;
        DialogBaseUnits base;
        QRect pixels;
    };
    // The edges are scaled and rounded, and the size follows from them. In the third row the top
    // is 86 * 18 / 8 = 193.5 -> 194 and the bottom 100 * 18 / 8 = 225, so the height is 31;
    // scaling the height 14 by itself would give 31.5 -> 32. In the first row the bottom is 21 *
    // 13 / 8 = 34.1 -> 34, and QRect's corner is the last pixel inside, 33.
    const Case cases[] = {
        // left 7 * 6 / 4 = 10.5 -> 11, right 57 * 6 / 4 = 85.5 -> 86; top 7 * 13 / 8 = 11.4 -> 11.
        {QRect(7, 7, 50, 14), {6, 13}, QRect(QPoint(11, 11), QPoint(85, 33))},
        {QRect(0, 0, 4, 8), {7, 16}, QRect(0, 0, 7, 16)},
        {QRect(314, 86, 50, 14), {8, 18}, QRect(628, 194, 100, 31)},
        {QRect(0, 0, 0, 0), {6, 13}, QRect(0, 0, 0, 0)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(mapDialogRect(c.units, c.base), c.pixels) << c.units.x() << "," << c.units.y();
    // 371 * 6 / 4 = 556.5 -> 557 and 175 * 13 / 8 = 284.4 -> 284.
    EXPECT_EQ(mapDialogSize(QSize(371, 175), {6, 13}), QSize(557, 284));
}

TEST(DialogUnits, StaticTextsReachOnOverTheFreeSpaceToTheirRight)
{
    DialogResource dialog;
    dialog.size = QSize(371, 175);
    using Kind = DialogControlKind;
    dialog.controls = {
        {-1, Kind::staticText, "X =", QRect(7, 7, 12, 8), 0},
        {1005, Kind::staticText, "0.0", QRect(25, 7, 63, 8), 0},
        {-1, Kind::staticText, "Y =", QRect(98, 7, 12, 8), 0},
        {1, Kind::defaultPushButton, "Show", QRect(314, 7, 50, 14), 0},
        {1007, Kind::staticText, "1.0", QRect(217, 7, 64, 8), 0},
        {1004, Kind::edit, "", QRect(7, 22, 288, 10), 0}, // below the row: no bound
        {1006, Kind::staticText, "last", QRect(7, 160, 20, 8), 0},
        {1008, Kind::staticText, "wide", QRect(7, 150, 400, 8), 0},
    };
    // A static text grows to the left edge of the nearest control on its row, wherever that
    // control stands in the list: "0.0" from 25 to 98 is 73 wide, "1.0" from 217 to the button at
    // 314 is 97. With nothing to its right it grows to the dialog's edge, 371 - 7 = 364. The text
    // of width 400 already reaches past that edge and is not shortened. Other kinds keep their
    // rectangles.
    const QRect expected[] = {
        QRect(7, 7, 18, 8),   QRect(25, 7, 73, 8),   QRect(98, 7, 119, 8),  QRect(314, 7, 50, 14),
        QRect(217, 7, 97, 8), QRect(7, 22, 288, 10), QRect(7, 160, 364, 8), QRect(7, 150, 400, 8),
    };
    for (std::size_t i = 0; i < dialog.controls.size(); ++i)
        EXPECT_EQ(controlRect(dialog, dialog.controls[i]), expected[i]) << i;
}

TEST(DialogUnits, FollowTheDesktopFontScaledByTheTemplatesPointSize)
{
    QFont desktop = QApplication::font();
    desktop.setPointSizeF(9);
    // The desktop size counts as the size for an 8 point template: 9 * 8 / 8 = 9, and for 10
    // points 9 * 10 / 8 = 11.25.
    EXPECT_DOUBLE_EQ(dialogFont(desktop, 8).pointSizeF(), 9);
    EXPECT_DOUBLE_EQ(dialogFont(desktop, 10).pointSizeF(), 11.25);
    QFont pixels = desktop;
    pixels.setPixelSize(12);
    // A font sized in pixels has no point size to scale, so its pixel size is scaled instead: 12 *
    // 10 / 8 = 15.
    EXPECT_EQ(dialogFont(pixels, 10).pixelSize(), 15);

    // Twice the font, close to twice the units (each rounded on its own).
    QFont big = desktop;
    big.setPointSizeF(18);
    const DialogBaseUnits small = dialogBaseUnits(desktop);
    const DialogBaseUnits large = dialogBaseUnits(big);
    EXPECT_GT(small.averageWidth, 0);
    EXPECT_NEAR(large.averageWidth, 2 * small.averageWidth, 2);
    EXPECT_NEAR(large.height, 2 * small.height, 2);
}

TEST_F(DialogTest, ControlsSitWhereTheTemplatePutsThemAtAnyFontSize)
{
    for (const double points : {9.0, 18.0}) {
        QFont font = m_desktopFont;
        font.setPointSizeF(points);
        // Has to come before the dialog is built, whose font and layout derive from it.
        QApplication::setFont(font);
        TestDialog dialog(&owner);
        WhenModal<TestDialog>([&](TestDialog *shown) {
            const DialogBaseUnits units = dialogBaseUnits(shown->font());
            EXPECT_DOUBLE_EQ(shown->font().pointSizeF(), points);
            EXPECT_EQ(shown->size(), mapDialogSize(QSize(200, 100), units));
            EXPECT_EQ(shown->minimumSize(), shown->maximumSize()) << "fixed size";
            for (const DialogControlResource &control : TestTemplate().controls) {
                // Nothing stands to the right of the label, so it is widened to the dialog's edge,
                // 200 - 7 = 193 units.
                const QRect rect = control.kind == DialogControlKind::staticText
                    ? QRect(control.rect.topLeft(), QSize(200 - 7, 8))
                    : control.rect;
                EXPECT_EQ(shown->Item(control.id)->geometry(), mapDialogRect(rect, units))
                    << control.id;
            }
            EXPECT_EQ(shown->windowTitle(), "Test");
            // Ends the DoModal call below; without it the test would hang.
            shown->reject();
        });
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    }
}

TEST_F(DialogTest, RunsModalToItsOwnersWindowOnlyAndCentredOnIt)
{
    QWidget child(&owner);
    QWidget helpViewer; // stands for a window of its own, like a help viewer
    helpViewer.resize(200, 100);
    auto *helpButton = new QPushButton(QStringLiteral("Back"), &helpViewer);
    helpButton->resize(200, 100);
    helpViewer.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&helpViewer));
    auto *ownerButton = new QPushButton(QStringLiteral("Home"), &owner);
    ownerButton->setGeometry(0, 0, 200, 100);
    ownerButton->show();
    int helpClicks = 0;
    int ownerClicks = 0;
    QObject::connect(helpButton, &QPushButton::clicked, [&] { ++helpClicks; });
    QObject::connect(ownerButton, &QPushButton::clicked, [&] { ++ownerClicks; });

    TestDialog dialog(&child); // any child stands for its window
    WhenModal<TestDialog>([&](TestDialog *shown) {
        // The dialog was given a child widget, but its parent has to be the window that contains
        // it, since modality and centring concern whole windows.
        EXPECT_EQ(shown->parentWidget(), &owner);
        EXPECT_EQ(shown->windowModality(), Qt::WindowModal);
        // Allows a little for halves lost when centres of odd sizes are rounded.
        EXPECT_LE(
            (shown->frameGeometry().center() - owner.frameGeometry().center()).manhattanLength(),
            2);
        // Through the window system, as a real click arrives.
        QTest::mouseClick(owner.windowHandle(), Qt::LeftButton, {}, QPoint(50, 50));
        QTest::mouseClick(helpViewer.windowHandle(), Qt::LeftButton, {}, QPoint(50, 50));
        shown->reject();
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // The point (50, 50) lies inside the button of both windows, so modality alone explains the
    // difference. The block acts on events that come through a window; clicks sent straight to a
    // button widget would get past it.
    EXPECT_EQ(ownerClicks, 0);
    EXPECT_EQ(helpClicks, 1);
}

TEST_F(DialogTest, EnterIsTheDefaultButtonWhereverTheFocusIs)
{
    for (const int focused : {kText, kApply, kList}) {
        TestDialog dialog(&owner);
        WhenModal<TestDialog>([&](TestDialog *shown) {
            shown->Item(focused)->setFocus();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
        EXPECT_EQ(dialog.DoModal(), IDOK) << focused;
        // With the focus on Apply, Enter still means OK: the log holds no "apply".
        EXPECT_EQ(dialog.calls, (std::vector<std::string> {"init", "ok"})) << focused;
    }
    // Space presses the button that has the focus.
    TestDialog dialog(&owner);
    WhenModal<TestDialog>([&](TestDialog *shown) {
        shown->Item(kApply)->setFocus();
        QTest::keyClick(shown->Item(kApply), Qt::Key_Space);
        // Space has pressed Apply and left the dialog open, so a further key is needed to end it.
        QTest::keyClick(shown->Item(kApply), Qt::Key_Escape);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(dialog.calls, (std::vector<std::string> {"init", "apply", "cancel"}));
}

TEST_F(DialogTest, EscapeAndTheCloseButtonAreCancelWhichDecidesWhetherItEnds)
{
    TestDialog dialog(&owner);
    dialog.keepOpenOnCancel = true;
    WhenModal<TestDialog>([&](TestDialog *shown) {
        // With keepOpenOnCancel set, neither this key nor the first close ends the dialog, yet
        // both are logged. Together with the close after the flag is cleared that makes three
        // cancels.
        QTest::keyClick(shown->Item(kText), Qt::Key_Escape);
        EXPECT_TRUE(shown->isVisible());
        shown->close(); // the title bar's close button
        EXPECT_TRUE(shown->isVisible());
        shown->keepOpenOnCancel = false;
        shown->close();
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(dialog.calls, (std::vector<std::string> {"init", "cancel", "cancel", "cancel"}));

    // Ending with OK closes the window without a Cancel after it.
    TestDialog ok(&owner);
    WhenModal<TestDialog>(
        [&](TestDialog *shown) { QTest::mouseClick(shown->Item(IDOK), Qt::LeftButton); });
    EXPECT_EQ(ok.DoModal(), IDOK);
    // Closing the window normally counts as Cancel, so an "ok" alone shows that the close after OK
    // is told apart.
    EXPECT_EQ(ok.calls, (std::vector<std::string> {"init", "ok"}));
    EXPECT_FALSE(ok.isVisible());
}

TEST_F(DialogTest, FocusStartsOnTheFirstTabStopAndTabFollowsTheTemplate)
{
    TestDialog dialog(&owner);
    std::vector<int> visited;
    WhenModal<TestDialog>([&](TestDialog *shown) {
        // Four tab stops and one step more, to see the focus return to the first. The number is
        // noted before Tab is pressed, so the first entry is where the focus started.
        for (int i = 0; i < 5; ++i) {
            visited.push_back(dialogControlId(QApplication::focusWidget()));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        shown->reject();
    });
    dialog.DoModal();
    // The button without a tab stop and the label are passed over.
    EXPECT_EQ(visited, (std::vector<int> {IDOK, IDCANCEL, kText, kList, IDOK}));
}

// Through the owner's frame to the application: tests/app/dialog_over_frame_gui_test.cpp.
TEST_F(DialogTest, F1AsksForTheDialogsHelpContext)
{
    std::vector<std::pair<DWORD, UINT>> told;
    TestDialog dialog(&owner);
    dialog.SetHelpHandler([&](DWORD context, UINT command) { told.push_back({context, command}); });
    WhenModal<TestDialog>([&](TestDialog *shown) {
        QTest::keyClick(shown->Item(kText), Qt::Key_F1);
        QTest::keyClick(shown->Item(IDOK), Qt::Key_F1);
        shown->reject();
    });
    dialog.DoModal();
    // The context is 0x20000 plus the template's number, 131072 + 200 = 131272. Both presses
    // expect the same value, as it belongs to the dialog and not to the control with the focus.
    const std::pair<DWORD, UINT> expected {0x20000 + kTemplate, HELP_CONTEXT};
    EXPECT_EQ(told, (std::vector<std::pair<DWORD, UINT>> {expected, expected}));
    // The "cancel" comes from the reject() that ends the run.
    EXPECT_EQ(dialog.calls, (std::vector<std::string> {"init", "cancel"})) << "F1 only asks";
}

TEST_F(DialogTest, NotificationsComeFromTheUserNotFromTheDialogsOwnWrites)
{
    TestDialog dialog(&owner);
    WhenModal<TestDialog>([&](TestDialog *shown) {
        shown->text = QStringLiteral("written");
        shown->UpdateData(FALSE);
        EXPECT_EQ(static_cast<QLineEdit *>(shown->Item(kText))->text(), "written");
        shown->list.AddString(QStringLiteral("b"));
        shown->list.AddString(QStringLiteral("a"));
        // The list is sorted, so index 1 is "b" although it was added first. Deleting it leaves
        // "a" alone and nothing selected, so the click further down is a real change of selection.
        shown->list.SetCurSel(1);
        shown->list.DeleteString(1);
        EXPECT_EQ(shown->calls, (std::vector<std::string> {"init"}));

        // Two keys make two "change" entries, and the handler has copied the text each time.
        QTest::keyClicks(shown->Item(kText), QStringLiteral("xy"));
        EXPECT_EQ(shown->text, "writtenxy");
        auto *list = static_cast<QListWidget *>(shown->Item(kList));
        // Sent to the viewport, which receives a list's mouse events and whose coordinates
        // visualItemRect uses.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(0)).center());
        EXPECT_EQ(shown->list.GetCurSel(), 0);
        shown->reject();
    });
    dialog.DoModal();
    EXPECT_EQ(dialog.calls,
              (std::vector<std::string> {"init", "change", "change", "selchange", "cancel"}));
}

TEST_F(DialogTest, AnUnknownTemplateRunsNothing)
{
    CDialog dialog(9999, &owner);
    // No callback is set to end a dialog here, so the call has to return at once, with -1 as
    // distinct from IDOK and IDCANCEL.
    EXPECT_EQ(dialog.DoModal(), -1);
    EXPECT_FALSE(dialog.isVisible());
}

} // namespace

#include "dialog_gui_test.moc"
