// SPDX-License-Identifier: MIT
// The About box: template 100 in dialog units, its 24 lines, OK with the focus, the keys.
#include "app/about_dlg.h"
#include "app/zorve_help.h"
#include "framework/base/dialog_template.h"
#include "res/about_text.h"
#include "res/command_ids.h"
#include "res/dialog_ids.h"
#include "res/resources.h"
#include "res/version.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <set>

namespace {

// Tests the About box by opening it for real over a shown owner window, and its lines of text also
// on their own. DoModal does not return until the box closes, so Run first queues a timer whose
// code runs inside the box's event loop: it calls check, then close, which must end the box. Run
// hands back DoModal's result. Help requests made meanwhile are gathered in m_helpRequests, to be
// compared after the box has gone.
class AboutBox : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterZorveResources(); // the icons, as at start-up
        m_owner.show();
        // If the owner never appears, this fatal failure in SetUp makes googletest skip the test's
        // body.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_owner));
    }

    // Runs the box; check sees it open, then close ends it.
    int Run(const std::function<void(CAboutDlg &)> &check,
            const std::function<void(CAboutDlg &)> &close)
    {
        CAboutDlg box(&m_owner);
        // The handler records the requests, so F1 can be tested without opening a help window.
        box.SetHelpHandler([this](DWORD data, UINT command) {
            m_helpRequests.push_back({data, command});
        });
        // Queued before DoModal, since a line after it would run only once the box had closed.
        // Capturing by reference works because Run is still waiting in DoModal when the timer
        // fires.
        QTimer::singleShot(0, &box, [&] {
            // EXPECT and not ASSERT: a fatal failure would leave this lambda before close, and
            // DoModal would wait with nothing to end it.
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&box));
            check(box);
            close(box);
        });
        return box.DoModal();
    }

    QMainWindow m_owner;
    std::vector<std::pair<DWORD, UINT>> m_helpRequests;
};

// Needs no window, so it does not use the fixture.
TEST(AboutBoxLines, TwentyFourInOrderWithTheEmptyOnesAndTheFixedTexts)
{
    const QStringList lines = AboutInstructionLines();
    // Fatal, because the checks below index as far as lines[23].
    ASSERT_EQ(lines.size(), 24);
    for (const int line : {2, 5, 7, 13, 17, 21, 23})
        EXPECT_TRUE(lines[line - 1].isEmpty()) << "line " << line;
    const std::set<int> empty {2, 5, 7, 13, 17, 21, 23};
    // The reverse check: the other 17 lines must hold visible text. Trimming makes a line of
    // nothing but blanks fail too.
    for (int line = 1; line <= 24; ++line) {
        if (empty.count(line) == 0) {
            EXPECT_FALSE(lines[line - 1].trimmed().isEmpty()) << "line " << line;
        }
    }
    EXPECT_EQ(lines[0], QStringLiteral("Instructions are contained in the Help file"));
    EXPECT_EQ(lines[2], QStringLiteral("Put the cursor anywhere on the picture and press F1"));
    EXPECT_EQ(lines[3], QStringLiteral(" Then select 'Getting Started' from the main menu"));
    // Lines 11 and 12: the program's file and the help book's, five blanks in.
    EXPECT_EQ(lines[10], QStringLiteral("     zorve"));
    EXPECT_EQ(lines[11], QStringLiteral("     ") + QLatin1String(kHelpBookFileName));
    EXPECT_TRUE(lines[9].endsWith(QLatin1String("those two files:")));
    // Exactly five blanks: the line starts with five, and the sixth character, at index 5, is not
    // another one. In "     zorve" it is the z.
    for (const int indented : {11, 12, 18, 19, 20, 24})
        EXPECT_TRUE(lines[indented - 1].startsWith(QLatin1String("     "))
                    && lines[indented - 1][5] != QLatin1Char(' '))
            << "line " << indented;
    // Truthful: no e-mail or web address anywhere.
    for (const QString &line : lines) {
        EXPECT_FALSE(line.contains(QLatin1Char('@'))) << line.toStdString();
        EXPECT_FALSE(line.contains(QLatin1String("http"))) << line.toStdString();
    }
}

TEST_F(AboutBox, TemplateHundredInDialogUnitsWithOkFocusedAndNothingSelectable)
{
    const int result = Run(
        [](CAboutDlg &box) {
            EXPECT_EQ(box.windowTitle(), QStringLiteral("About Zorve"));
            EXPECT_EQ(box.windowModality(), Qt::WindowModal);
            const DialogResource *resource = findDialogResource(IDD_ABOUTBOX);
            // A fatal failure leaves only the check lambda, so Run still goes on to close the box.
            ASSERT_NE(resource, nullptr);
            // The expected sizes are worked out from the box's own font with the framework's
            // mapping, so the test holds on a desktop with another font or size.
            const DialogBaseUnits units = dialogBaseUnits(box.font());
            EXPECT_EQ(box.size(), mapDialogSize(QSize(200, 136), units));
            // The 10-point template font is the desktop's grown by 10 / 8.
            EXPECT_NEAR(box.font().pointSizeF(), QApplication::font(&box).pointSizeF() * 10.0 / 8.0,
                        0.01);

            // The cast gives nullptr both when the control is missing and when it is not a push
            // button, so the next line covers both.
            auto *ok = qobject_cast<QPushButton *>(box.GetDlgItem(IDOK));
            ASSERT_NE(ok, nullptr);
            EXPECT_EQ(ok->text(), QStringLiteral("OK"));
            EXPECT_TRUE(ok->isDefault());
            EXPECT_TRUE(ok->hasFocus());
            EXPECT_EQ(ok->geometry(), mapDialogRect(QRect(143, 7, 50, 14), units));

            auto *list = qobject_cast<QListWidget *>(box.GetDlgItem(IDC_INSTRUCTIONS));
            ASSERT_NE(list, nullptr);
            EXPECT_EQ(list->geometry(), mapDialogRect(QRect(7, 55, 186, 74), units));
            EXPECT_EQ(list->focusPolicy(), Qt::ClickFocus) << "no tab stop";
            ASSERT_EQ(list->count(), 24);
            const QStringList lines = AboutInstructionLines();
            for (int i = 0; i < 24; ++i)
                EXPECT_EQ(list->item(i)->text(), lines[i]) << "line " << i + 1;
            // Tries a real click on the first line instead of trusting a property. It goes to the
            // viewport, which receives a list's mouse events and in whose coordinates
            // visualItemRect answers.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                              list->visualItemRect(list->item(0)).center());
            EXPECT_TRUE(list->selectedItems().isEmpty());

            QStringList texts;
            int icons = 0;
            // The labels share IDC_STATIC, so they are gathered by type and not looked up by id.
            for (const QLabel *label : box.findChildren<QLabel *>()) {
                if (!label->text().isEmpty())
                    texts.append(label->text());
                // A label that shows text has a null pixmap, so only the icon's label counts, and
                // the total must be 1.
                icons += label->pixmap().isNull() ? 0 : 1;
            }
            EXPECT_TRUE(texts.contains(QStringLiteral("Zorve Version 1.02")));
            EXPECT_TRUE(texts.contains(QStringLiteral("Copyright (C) the Zorve authors")));
            EXPECT_TRUE(texts.contains(QStringLiteral("Instructions for Zorve:")));
            EXPECT_EQ(icons, 1);
        },
        [](CAboutDlg &box) { QTest::keyClick(box.GetDlgItem(IDOK), Qt::Key_Return); });
    EXPECT_EQ(result, IDOK);
}

TEST_F(AboutBox, EscapeClosesItAndF1AsksForItsHelp)
{
    // F1 is sent while the box is open and Escape only afterwards, so the test also shows that
    // asking for help does not close the box.
    const int result = Run([](CAboutDlg &box) { QTest::keyClick(&box, Qt::Key_F1); },
                           [](CAboutDlg &box) { QTest::keyClick(&box, Qt::Key_Escape); });
    EXPECT_EQ(result, IDCANCEL);
    // Exactly one request: a key handled by both a control and the box would give two. Fatal,
    // because the next line reads the first entry.
    ASSERT_EQ(m_helpRequests.size(), 1u);
    // The help context is the dialog's id, 100, added to the base for resources.
    EXPECT_EQ(m_helpRequests[0], std::make_pair(HID_BASE_RESOURCE + IDD_ABOUTBOX, HELP_CONTEXT));
}

} // namespace
