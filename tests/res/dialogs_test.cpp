// SPDX-License-Identifier: MIT
// Test of the Favorites dialog template as the user's dialog shows it.
#include "res/command_ids.h"
#include "res/dialog_ids.h"
#include "res/dialogs.h"
#include "res/resources.h"

#include <gtest/gtest.h>

namespace {

using Kind = DialogControlKind;

TEST(DialogTemplates, FavoritesHasItsControlsInTabOrderInDialogUnits)
{
    RegisterZorveResources();
    const DialogResource *dialog = findDialogResource(IDD_FAVORITES);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->caption, "Favorites");
    EXPECT_EQ(dialog->size, QSize(371, 175));
    EXPECT_EQ(dialog->pointSize, 8);
    EXPECT_EQ(dialog->style, DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU);

    constexpr DWORD label = SS_LEFT | WS_GROUP;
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
    ASSERT_EQ(dialog->controls.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const DialogControlResource &control = dialog->controls[i];
        EXPECT_EQ(control.id, expected[i].id) << i;
        EXPECT_EQ(control.kind, expected[i].kind) << i;
        EXPECT_EQ(control.text, expected[i].text) << i;
        EXPECT_EQ(control.rect, expected[i].rect) << i;
        EXPECT_EQ(control.style, expected[i].style) << i;
    }
}

} // namespace
