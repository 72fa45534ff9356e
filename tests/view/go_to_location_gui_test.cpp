// SPDX-License-Identifier: MIT
// Tests of Edit > Copy Location and Edit > Go To Location: the text on the clipboard, the
// dialog's refusals, Cancel and F1, and the step it adds to the history.
#include "engine/deep_location.h"
#include "res/dialog_ids.h"
#include "res/dialogs.h"
#include "tests/support/modal_dialog.h"
#include "view/go_to_location_dlg.h"
#include "view_fixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>

namespace {

using namespace zorve::test;

// Sends the Copy Location and Go To Location commands through the frame and checks the clipboard,
// the dialog and the view. GoToLocation registers a set of steps before it sends the command, and
// the steps work the open dialog through Box, Type and Click. They have to end by closing the
// dialog, since the command returns only then. The tests then compare the view's location, the
// history depth and the beep count with values from before the command.
class GoToLocationTest : public ViewTest
{
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        RegisterZorveDialogs();
    }

    // The command as the menu gives it, with steps in the dialog.
    void GoToLocation(const std::function<void(CGoToLocationDlg *)> &steps)
    {
        // Set once the steps have run to their end. Without it a dialog that did not open would
        // skip the expectations inside the steps and the test could still pass.
        bool ran = false;
        WhenModal<CGoToLocationDlg>([&](CGoToLocationDlg *shown) {
            steps(shown);
            ran = true;
        });
        EXPECT_TRUE(Frame()->SendCommand(ID_GO_TO_LOCATION));
        EXPECT_TRUE(ran);
    }

    static QLineEdit *Box(CGoToLocationDlg *dialog)
    {
        return qobject_cast<QLineEdit *>(dialog->GetDlgItem(IDC_LOCATION));
    }
    static void Click(CGoToLocationDlg *dialog, int id)
    {
        auto *button = qobject_cast<QPushButton *>(dialog->GetDlgItem(id));
        // ASSERT_NE returns from Click alone, so the calling test goes on after a failure here.
        // The id in the message tells which button was not found.
        ASSERT_NE(button, nullptr) << id;
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // Typing replaces the selected text, as a user's keys would.
    static void Type(CGoToLocationDlg *dialog, const QString &text)
    {
        Box(dialog)->selectAll();
        // Clears the box even when the new text is empty, for which keyClicks sends no key at all.
        QTest::keyClick(Box(dialog), Qt::Key_Backspace);
        QTest::keyClicks(Box(dialog), text);
    }
};

// One string in three pieces, with far more digits than a double can hold, so a detour through
// doubles would show. It is also spelt as Copy Location writes it: the clipboard must match it
// exactly, while the status bar prints the same scale as 3.2e+145.
const char *const kDeep = "-0.10109636384562216102578544573862256546792308747399871648983601813"
                          "054985117845934985432011029340981,0.9562865108091415007710960577299774"
                          "358146000925924808591612894300713051924838950,3.2e145";

// Copy Location puts every digit on the clipboard; pasted into Go To Location it comes back
// to the same location, as one history step.
TEST_F(GoToLocationTest, CopiedLocationPastedIntoGoToComesBackWithAHistoryStep)
{
    CZorveView *view = Start();
    const Location deep = *ParseLocationText(kDeep);
    view->SetLocation(deep);
    view->RenderPicture(TRUE);
    ASSERT_TRUE(Frame()->SendCommand(ID_COPY_LOCATION));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromLatin1(kDeep));
    // Moves away from the deep location, so that only the paste can bring it back. The depth is
    // read afterwards, which keeps this step out of the count.
    ASSERT_TRUE(Frame()->SendCommand(ID_HOME));
    const int depth = UndoDepth(view->GetHistory());

    GoToLocation([&](CGoToLocationDlg *dialog) {
        // It starts with the location on screen, selected, so that a paste replaces it.
        EXPECT_EQ(Box(dialog)->text(), "0,0,1");
        EXPECT_EQ(Box(dialog)->selectedText(), "0,0,1");
        // Type is not used here: it selects the text itself and would hide a missing selection.
        QTest::keyClick(Box(dialog), Qt::Key_V, Qt::ControlModifier);
        Click(dialog, IDOK);
    });
    EXPECT_EQ(view->GetLocation(), deep);
    EXPECT_EQ(UndoDepth(view->GetHistory()), depth + 1);
    EXPECT_EQ(Pane(1), "scale = 3.2e+145");
    // A single undo reaches home, so the dialog's entry lies directly above it.
    ASSERT_TRUE(Frame()->SendCommand(ID_EDIT_UNDO));
    EXPECT_EQ(view->GetLocation(), kHomeLocation);
    EXPECT_EQ(m_beeps, 0);
}

// What is typed, and the location it goes to (the doubles alone where they hold it).
TEST_F(GoToLocationTest, TypedLocationsAreTakenAndAnythingElseRefusedWithAClearMessage)
{
    CZorveView *view = Start();
    // An empty location marks a text to be refused. The accepted 1e4000 is too large for a double,
    // so its expected value comes from ParseLocationText, and 1e4001 is the first step past that
    // limit.
    const struct
    {
        const char *text;
        std::optional<Location> location;
    } cases[] = {
        {" -0.75 , 0.1 , 1e20 ", Location {-0.75, 0.1, 1e20}},
        {"0.3,-0.5,2", Location {0.3, -0.5, 2.0}},
        {"1E-3,+2.5,7.5e+2", Location {0.001, 2.5, 750.0}},
        {"0,0,1e4000", ParseLocationText("0,0,1e4000")},
        {"", std::nullopt},
        {"-0.75 0.1 1e20", std::nullopt},
        {"1,2", std::nullopt},
        {"1,2,3,4", std::nullopt},
        {"x,y,scale", std::nullopt},
        {"0,0,0", std::nullopt},
        {"0,0,-5", std::nullopt},
        {"0,0,1e4001", std::nullopt},
        {"0,0,1e-400", std::nullopt},
        {"1e400,0,1", std::nullopt},
        {"nan,0,1", std::nullopt},
        {"inf,0,1", std::nullopt},
        {"0x10,0,1", std::nullopt},
        {"1,,3", std::nullopt},
    };
    // Counts the refusals so far and must equal m_beeps after each one. A beep on an accepted text
    // would therefore show at the next refusal.
    int beeps = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        // Read anew for each case, because an accepted text moves the view and adds a step.
        const Location before = view->GetLocation();
        const int depth = UndoDepth(view->GetHistory());
        GoToLocation([&](CGoToLocationDlg *dialog) {
            // Read before typing, so it also shows that the message of an earlier refusal does not
            // stay for the next dialog.
            const QString form = dialog->GetDlgItemText(IDC_LOCATION_FORM);
            EXPECT_EQ(form, "Three numbers with commas between them, such as -0.7436,0.1318,1e20.");
            Type(dialog, QString::fromLatin1(c.text));
            QTest::keyClick(Box(dialog), Qt::Key_Return);
            if (!c.location) {
                EXPECT_TRUE(dialog->isVisible());
                EXPECT_EQ(dialog->GetDlgItemText(IDC_LOCATION_FORM),
                          "That is no location. Enter X,Y,SCALE: three numbers with\ncommas "
                          "between them, the scale above 0 and at most 1e4000.");
                // A refusal leaves the dialog open, so the steps must close it for the command to
                // return.
                Click(dialog, IDCANCEL);
            }
        });
        if (c.location) {
            EXPECT_EQ(view->GetLocation(), *c.location);
            EXPECT_EQ(UndoDepth(view->GetHistory()), depth + 1);
        } else {
            EXPECT_EQ(m_beeps, ++beeps);
            EXPECT_EQ(view->GetLocation(), before);
            EXPECT_EQ(UndoDepth(view->GetHistory()), depth);
        }
    }
}

TEST_F(GoToLocationTest, EscapeLeavesTheViewAndF1AsksForTheDialogsTopic)
{
    CZorveView *view = Start();
    const int depth = UndoDepth(view->GetHistory());
    GoToLocation([&](CGoToLocationDlg *dialog) {
        std::vector<DWORD> contexts;
        // Records the requested topics in place of showing help. Comparing the whole vector also
        // fails if F1 asks twice.
        dialog->SetHelpHandler([&](DWORD context, UINT) { contexts.push_back(context); });
        QTest::keyClick(Box(dialog), Qt::Key_F1);
        EXPECT_EQ(contexts, std::vector<DWORD> {HID_BASE_RESOURCE + IDD_GO_TO_LOCATION});
        // A valid location other than home, so the unchanged view can only be due to Escape.
        Type(dialog, QStringLiteral("0.3,-0.5,2"));
        QTest::keyClick(Box(dialog), Qt::Key_Escape);
    });
    EXPECT_EQ(view->GetLocation(), kHomeLocation);
    EXPECT_EQ(UndoDepth(view->GetHistory()), depth);
}

} // namespace
