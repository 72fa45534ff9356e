// SPDX-License-Identifier: MIT
// Tests of the dialog templates (About, Favorites, Iteration Limit) as the user's dialogs show
// them.
#include "res/command_ids.h"
#include "res/dialog_ids.h"
#include "res/dialogs.h"
#include "res/resources.h"
#include "res/version.h"

#include <gtest/gtest.h>

namespace {

using Kind = DialogControlKind;

// Position in the template carries meaning here: Tab walks the tab-stop controls in the order they
// are stored, so the expected table is compared row by row and moving a control fails the test
// even if nothing else about it changes.
TEST(DialogTemplates, FavoritesHasItsControlsInTabOrderInDialogUnits)
{
    // Each test registers for itself so that it can also run alone under a filter; in a full run
    // the call therefore repeats within one process and has to tolerate that.
    RegisterZorveResources();
    const DialogResource *dialog = findDialogResource(IDD_FAVORITES);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->caption, "Favorites");
    EXPECT_EQ(dialog->size, QSize(371, 175));
    EXPECT_EQ(dialog->pointSize, 8);
    EXPECT_EQ(dialog->style, DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU);

    // SS_LEFT is zero, so WS_GROUP is the only bit a label really adds.
    constexpr DWORD label = SS_LEFT | WS_GROUP;
    // Rectangles are x, y, width, height. The right column ends at 314 + 50 = 364 and the list at
    // 38 + 130 = 168, which leaves a margin of 7 units in a dialog of 371 by 175.
    const DialogControlResource expected[] = {
        {IDOK, Kind::defaultPushButton, "Show", {314, 7, 50, 14}, WS_TABSTOP},
        {IDCANCEL, Kind::pushButton, "Cancel", {314, 86, 50, 14}, WS_TABSTOP},
        {IDC_ADD, Kind::pushButton, "Add", {314, 26, 50, 14}, WS_TABSTOP},
        {IDC_DELETE, Kind::pushButton, "Delete", {314, 46, 50, 14}, WS_TABSTOP},
        {IDC_LIST,
         Kind::listBox,
         "",
         {7, 38, 298, 130},
         LBS_NOTIFY | LBS_SORT | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_BORDER | WS_TABSTOP},
        {IDC_STATIC, Kind::staticText, "X =", {7, 7, 12, 8}, label},
        {IDC_STATIC, Kind::staticText, "Y =", {98, 7, 12, 8}, label},
        {IDC_STATIC, Kind::staticText, "Scale =", {188, 7, 25, 8}, label},
        {IDC_X, Kind::staticText, "0.00000000000000", {25, 7, 63, 8}, label},
        {IDC_Y, Kind::staticText, "0.00000000000000", {114, 7, 63, 8}, label},
        {IDC_SCALE, Kind::staticText, "100000000000000", {217, 7, 64, 8}, label},
        {IDC_NAME, Kind::edit, "", {7, 22, 288, 10}, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
        {IDC_RENAME, Kind::pushButton, "Rename", {314, 66, 50, 14}, WS_TABSTOP},
    };
    // The loop below indexes the dialog by the table's length, so a shorter dialog must stop the
    // test here, and an extra control would otherwise go unnoticed.
    ASSERT_EQ(dialog->controls.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        // Controls are matched by position because the three captions share IDC_STATIC and an id
        // would not tell them apart.
        const DialogControlResource &control = dialog->controls[i];
        EXPECT_EQ(control.id, expected[i].id) << i;
        EXPECT_EQ(control.kind, expected[i].kind) << i;
        EXPECT_EQ(control.text, expected[i].text) << i;
        EXPECT_EQ(control.rect, expected[i].rect) << i;
        EXPECT_EQ(control.style, expected[i].style) << i;
    }
}

TEST(DialogTemplates, AboutHasItsControlsInTemplateOrderInDialogUnits)
{
    RegisterZorveResources();
    const DialogResource *box = findDialogResource(IDD_ABOUTBOX);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->pointSize, 10);
    EXPECT_EQ(box->style, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT);
    // Keeps the loop's index inside the two six-entry arrays below.
    ASSERT_EQ(box->controls.size(), 6u);
    // Template order is not top to bottom: the last label, at y 42, sits above the list at y 55.
    const QRect rects[] = {{11, 17, 20, 20}, {40, 10, 98, 8},  {40, 25, 119, 8},
                           {143, 7, 50, 14}, {7, 55, 186, 74}, {7, 42, 82, 8}};
    const int ids[] = {IDC_STATIC, IDC_STATIC, IDC_STATIC, IDOK, IDC_INSTRUCTIONS, IDC_STATIC};
    for (size_t i = 0; i < box->controls.size(); ++i) {
        EXPECT_EQ(box->controls[i].rect, rects[i]) << i;
        EXPECT_EQ(box->controls[i].id, ids[i]) << i;
    }
    EXPECT_EQ(box->controls[0].kind, DialogControlKind::icon);
    EXPECT_EQ(box->controls[0].text, QStringLiteral("128"));
    // Comparing with the version constants lets the wording change without an edit here.
    EXPECT_EQ(box->controls[1].text, QLatin1String(kVersionLine));
    EXPECT_EQ(box->controls[2].text, QLatin1String(kLegalCopyright));
    EXPECT_EQ(box->controls[3].style, DWORD(WS_GROUP | WS_TABSTOP));
    // LBS_USETABSTOPS concerns tab characters within the text; without WS_TABSTOP the Tab key
    // passes this list by, and LBS_NOSEL keeps its lines from being selected.
    EXPECT_EQ(box->controls[4].style,
              LBS_NOTIFY | LBS_USETABSTOPS | LBS_NOINTEGRALHEIGHT | LBS_NOSEL | WS_VSCROLL
                  | WS_BORDER);
}

TEST(DialogTemplates, EveryControlLiesInsideItsDialogAndNoTwoOverlap)
{
    RegisterZorveResources();
    for (const UINT id : {IDD_ABOUTBOX, IDD_FAVORITES, IDD_ITERATION_LIMIT, IDD_GO_TO_LOCATION}) {
        // The messages below give only control texts, so the trace adds which dialog failed.
        SCOPED_TRACE(id);
        const DialogResource *dialog = findDialogResource(id);
        ASSERT_NE(dialog, nullptr);
        // QRect counts whole units: a width of 371 covers 0 to 370, and rectangles that merely
        // touch do not intersect.
        const QRect inside(QPoint(0, 0), dialog->size);
        for (std::size_t i = 0; i < dialog->controls.size(); ++i) {
            const QRect rect = dialog->controls[i].rect;
            EXPECT_TRUE(inside.contains(rect)) << dialog->controls[i].text.toStdString();
            // Starting after i takes each pair once and never tests a control against itself,
            // which would count as an overlap.
            for (std::size_t j = i + 1; j < dialog->controls.size(); ++j)
                EXPECT_FALSE(rect.intersects(dialog->controls[j].rect))
                    << dialog->controls[i].text.toStdString() << " and "
                    << dialog->controls[j].text.toStdString();
        }
    }
}

} // namespace
