// SPDX-License-Identifier: MIT
// Tests of View > Iteration Limit: the typed text, the dialog's presets, refusals, Cancel and
// F1, and what OK does to the view, its history and its status bar.
#include "framework/ui/status_bar.h"
#include "res/dialog_ids.h"
#include "res/dialogs.h"
#include "tests/support/modal_dialog.h"
#include "view/iteration_limit_dlg.h"
#include "view_fixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <variant>

namespace {

using namespace zorve::test;

// Follows an iteration limit from typed text to the picture, the status bar and the stored
// settings. ParseIterationLimit is tested alone on a table of texts, and the other tests work the
// dialog through the frame's command, as a user would. The fixture's IterationLimit registers the
// steps before it sends the command, and the steps must close the dialog for the command to
// return. Stored settings and m_runLimit are set before Start, as they take effect when the view
// starts.
TEST(IterationLimitText, WholeNumbersFromTwoToOneBillionAreLimitsAndNothingElse)
{
    // Both ends of the range appear with their refused neighbours, 1 and 1000000001. Two texts are
    // too large for 32 and 64 bits, so a parser that wraps around or overflows is noticed. Commas
    // count only between full groups of three: "100,000" is read, "1,0000" and ",100" are not.
    const std::pair<const char *, std::optional<int>> cases[] = {
        {"254", 254},
        {" 1000 ", 1000},
        {"2", 2},
        {"1000000000", 1000000000},
        {"1,000,000", 1000000},
        {"100,000", 100000},
        {"0010", 10},
        {"1", std::nullopt},
        {"0", std::nullopt},
        {"1000000001", std::nullopt},
        {"4294967296", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"-5", std::nullopt},
        {"+5", std::nullopt},
        {"abc", std::nullopt},
        {"", std::nullopt},
        {"1e3", std::nullopt},
        {"12.5", std::nullopt},
        {"1,0000", std::nullopt},
        {",100", std::nullopt},
        {"1 000", std::nullopt},
    };
    for (const auto &[text, limit] : cases)
        EXPECT_EQ(ParseIterationLimit(QString::fromLatin1(text)), limit) << '"' << text << '"';
}

class IterationLimitTest : public ViewTest
{
protected:
    // The view starts where every point escapes within a few steps, so that pictures
    // at the highest limits take no longer than at the default one.
    void SetUp() override
    {
        ViewTest::SetUp();
        RegisterZorveDialogs();
        // Written before any test calls Start, so the view opens at this point.
        QSettings settings(QStringLiteral("Orlent Software"), QStringLiteral("Zorve"));
        settings.setValue("Initial/x", "3.0");
        settings.setValue("Initial/y", "3.0");
    }

    // The command as the menu gives it, with steps in the dialog.
    void IterationLimit(const std::function<void(CIterationLimitDlg *)> &steps)
    {
        // Shows that the dialog opened and the steps reached their end. Otherwise their
        // expectations could be skipped without a failure.
        bool ran = false;
        WhenModal<CIterationLimitDlg>([&](CIterationLimitDlg *shown) {
            steps(shown);
            ran = true;
        });
        EXPECT_TRUE(Frame()->SendCommand(ID_ITERATION_LIMIT));
        EXPECT_TRUE(ran);
    }

    static QLineEdit *Box(CIterationLimitDlg *dialog)
    {
        return qobject_cast<QLineEdit *>(dialog->GetDlgItem(IDC_LIMIT));
    }
    static void Click(CIterationLimitDlg *dialog, int id)
    {
        auto *button = qobject_cast<QPushButton *>(dialog->GetDlgItem(id));
        // Leaves Click alone on failure, and the calling test continues.
        ASSERT_NE(button, nullptr) << id;
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // Typing replaces the selected number, as a user's keys would.
    static void Type(CIterationLimitDlg *dialog, const QString &text)
    {
        Box(dialog)->selectAll();
        // Needed for the empty text, for which keyClicks sends nothing and the old number would
        // stay selected in the box.
        QTest::keyClick(Box(dialog), Qt::Key_Backspace);
        QTest::keyClicks(Box(dialog), text);
    }

    // Finds the pane by its command id, so the tests do not depend on its position in the bar.
    QLabel *LimitPane() const
    {
        CStatusBar *bar = Frame()->GetMessageBar();
        return bar->GetPaneLabel(bar->CommandToIndex(ID_INDICATOR_LIMIT));
    }
    QString LimitText() const
    {
        CStatusBar *bar = Frame()->GetMessageBar();
        return bar->GetPaneText(bar->CommandToIndex(ID_INDICATOR_LIMIT));
    }
};

TEST_F(IterationLimitTest, PresetsAndTypedNumbersBecomeTheLimitWithAHistoryStep)
{
    CZorveView *view = Start();
    ASSERT_NE(LimitPane(), nullptr);
    // At the default limit the pane is hidden and its text is empty.
    EXPECT_TRUE(LimitPane()->isHidden());
    EXPECT_EQ(LimitText(), "");

    // A preset button's id, or the text typed; then the limit and the pane's text.
    struct Case
    {
        // An int is the id of a preset button to click, a string is text to type.
        std::variant<int, const char *> choice;
        int limit;
        const char *pane; // nullptr: hidden
    };
    const Case cases[] = {
        {IDC_PRESET_10000, 10000, "limit = 10000"},
        {IDC_PRESET_1000, 1000, "limit = 1000"},
        {IDC_PRESET_100000, 100000, "limit = 100000"},
        {" 2 ", 2, "limit = 2"},
        {"1,000,000,000", 1000000000, "limit = 1000000000"},
        {IDC_PRESET_254, 254, nullptr},
        {"5000", 5000, "limit = 5000"}, // and the same again below
        {"5000", 5000, "limit = 5000"},
    };
    // The limit the next dialog must open with. It follows the cases, so after "1,000,000,000" the
    // box must show 1000000000, without the commas.
    int shownBefore = kDefaultIterationLimit;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.limit);
        const int depth = UndoDepth(view->GetHistory());
        IterationLimit([&](CIterationLimitDlg *dialog) {
            EXPECT_EQ(Box(dialog)->text(), QString::number(shownBefore));
            EXPECT_EQ(Box(dialog)->selectedText(), QString::number(shownBefore));
            if (const int *id = std::get_if<int>(&c.choice))
                Click(dialog, *id);
            else
                Type(dialog, QString::fromLatin1(std::get<const char *>(c.choice)));
            // Needed after a preset as well: the button does not close the dialog.
            Click(dialog, IDOK);
        });
        EXPECT_EQ(view->GetSpec().limit, c.limit);
        // What is on screen is the picture of the view's PictureSpec, pixel for pixel.
        EXPECT_EQ(view->GetPicture().ComputedSpec(), view->GetSpec());
        // Rendered apart from the view with the same spec, so a picture left over from the
        // previous limit would not match.
        CPicture expected;
        NoProgress progress;
        expected.Render(progress, view->GetSpec());
        ASSERT_TRUE(expected.HasBitmap());
        EXPECT_EQ(*view->GetPicture().Bitmap(), *expected.Bitmap());
        // Holds for the second 5000 too: OK adds a step even when the limit stays the same.
        EXPECT_EQ(UndoDepth(view->GetHistory()), depth + 1);
        // Only the case of 254, the default, expects a hidden pane.
        EXPECT_EQ(LimitPane()->isHidden(), c.pane == nullptr);
        EXPECT_EQ(LimitText(), c.pane != nullptr ? QString::fromLatin1(c.pane) : QString());
        shownBefore = c.limit;
    }
    EXPECT_EQ(m_beeps, 0);
    // Undo goes back to the location; the limit is no part of the history.
    ASSERT_TRUE(Frame()->SendCommand(ID_EDIT_UNDO));
    // 5000 is the limit of the last case, and undoing its step does not change it.
    EXPECT_EQ(view->GetSpec().limit, 5000);
}

TEST_F(IterationLimitTest, RefusedTextsKeepTheDialogOpenAndCancelKeepsTheLimit)
{
    CZorveView *view = Start();
    const int depth = UndoDepth(view->GetHistory());
    const QString scale = Pane(1);
    IterationLimit([&](CIterationLimitDlg *dialog) {
        const QString range = dialog->GetDlgItemText(IDC_LIMIT_RANGE);
        EXPECT_EQ(range, "A whole number from 2 to 1,000,000,000.");
        // Starts from the fixture's count, so each refusal must add exactly one beep.
        int beeps = m_beeps;
        for (const char *text : {"1", "0", "1000000001", "abc", ""}) {
            SCOPED_TRACE(text);
            Type(dialog, QString::fromLatin1(text));
            Click(dialog, IDOK);
            EXPECT_TRUE(dialog->isVisible());
            EXPECT_EQ(m_beeps, ++beeps);
            EXPECT_EQ(dialog->GetDlgItemText(IDC_LIMIT_RANGE),
                      "Enter a whole number from 2 to 1,000,000,000.");
            // The click on OK moved the focus away, so the dialog has to bring it back for the
            // next try.
            EXPECT_TRUE(Box(dialog)->hasFocus());
        }
        // A preset after a refusal puts the range back.
        Click(dialog, IDC_PRESET_1000);
        EXPECT_EQ(dialog->GetDlgItemText(IDC_LIMIT_RANGE), range);
        // The preset's 1000 is a valid choice at this point, so the default limit below shows that
        // Cancel drops it.
        Click(dialog, IDCANCEL);
    });
    EXPECT_EQ(view->GetSpec().limit, kDefaultIterationLimit);
    EXPECT_EQ(UndoDepth(view->GetHistory()), depth);
    EXPECT_EQ(Pane(1), scale);

    // Escape is Cancel too.
    IterationLimit([&](CIterationLimitDlg *dialog) {
        // A number OK would accept, so the unchanged limit is due to Escape alone.
        Type(dialog, QStringLiteral("10000"));
        QTest::keyClick(Box(dialog), Qt::Key_Escape);
    });
    EXPECT_EQ(view->GetSpec().limit, kDefaultIterationLimit);
    EXPECT_EQ(UndoDepth(view->GetHistory()), depth);
}

TEST_F(IterationLimitTest, EnterInTheBoxIsOkAndF1AsksForTheDialogsTopic)
{
    CZorveView *view = Start();
    IterationLimit([&](CIterationLimitDlg *dialog) {
        std::vector<DWORD> contexts;
        // Collects the topics asked for. The comparison below needs exactly one, and F1 must leave
        // the dialog open.
        dialog->SetHelpHandler([&](DWORD context, UINT) { contexts.push_back(context); });
        QTest::keyClick(Box(dialog), Qt::Key_F1);
        EXPECT_EQ(contexts, std::vector<DWORD> {HID_BASE_RESOURCE + IDD_ITERATION_LIMIT});
        EXPECT_TRUE(dialog->isVisible());
        Type(dialog, QStringLiteral("300"));
        QTest::keyClick(Box(dialog), Qt::Key_Return);
    });
    EXPECT_EQ(view->GetSpec().limit, 300);
}

TEST_F(IterationLimitTest, TheLimitIsRememberedAndAStoredOneOutOfRangeReadsAsTheDefault)
{
    QSettings settings(QStringLiteral("Orlent Software"), QStringLiteral("Zorve"));
    settings.setValue("Initial/limit", 100000);
    // Writes the value out before the view starts and reads the settings through an object of its
    // own.
    settings.sync();
    CZorveView *view = Start();
    EXPECT_EQ(view->GetSpec().limit, 100000);
    // The first picture must already use the stored limit, not just the view's spec.
    EXPECT_EQ(view->GetPicture().ComputedSpec().limit, 100000);
    EXPECT_FALSE(LimitPane()->isHidden());
    EXPECT_EQ(LimitText(), "limit = 100000");
    IterationLimit([&](CIterationLimitDlg *dialog) {
        EXPECT_EQ(Box(dialog)->text(), "100000");
        Click(dialog, IDC_PRESET_10000);
        Click(dialog, IDOK);
    });
    Close();
    // Reads back what the view stored, since this object may still hold the older value.
    settings.sync();
    EXPECT_EQ(settings.value("Initial/limit").toString(), "10000");

    // One above the highest limit. The view falls back to 254, and that value replaces the bad one
    // in the settings after Close.
    settings.setValue("Initial/limit", 1000000001);
    settings.sync();
    view = Start();
    EXPECT_EQ(view->GetSpec().limit, kDefaultIterationLimit);
    EXPECT_TRUE(LimitPane()->isHidden());
    Close();
    settings.sync();
    EXPECT_EQ(settings.value("Initial/limit").toString(), "254");
}

TEST_F(IterationLimitTest, ALimitForTheRunReplacesTheStoredOneWithoutStoringItself)
{
    QSettings settings(QStringLiteral("Orlent Software"), QStringLiteral("Zorve"));
    settings.setValue("Initial/limit", 500);
    settings.sync();
    // Must be set before Start. The run then computes with 3000, while the stored 500 is still
    // there after Close.
    m_runLimit = 3000;
    CZorveView *view = Start();
    EXPECT_EQ(view->GetPicture().ComputedSpec().limit, 3000);
    Close();
    settings.sync();
    EXPECT_EQ(settings.value("Initial/limit").toString(), "500");

    // A limit the user sets during the run is kept.
    Start();
    // m_runLimit is not cleared before this second run. The preset's 10000 is stored all the same,
    // because it was chosen in the dialog.
    IterationLimit([&](CIterationLimitDlg *dialog) {
        Click(dialog, IDC_PRESET_10000);
        Click(dialog, IDOK);
    });
    Close();
    settings.sync();
    EXPECT_EQ(settings.value("Initial/limit").toString(), "10000");
}

} // namespace
