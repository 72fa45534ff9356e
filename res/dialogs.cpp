// SPDX-License-Identifier: MIT
// Dialog templates 100 (About), 130 (Favorites), 131 (Iteration Limit) and 132 (Go To Location):
// positions and sizes
// in dialog units, controls in tab order.
#include "res/dialogs.h"

#include "res/command_ids.h"
#include "res/dialog_ids.h"
#include "res/version.h"

namespace {

using Kind = DialogControlKind;

// Describes four dialogs as plain data, with no window made here. Each function fills a
// DialogResource with its id, caption, size, font and style, then lists its controls, mostly
// through Control, which turns a Latin-1 text and four numbers into the stored form.
// RegisterZorveDialogs builds all four and passes them on, after which a template can be found by
// its id. Controls that code must reach have ids of their own from dialog_ids.h, while labels
// share IDC_STATIC.
DialogControlResource Control(int id, Kind kind, const char *text, int left, int top, int width,
                              int height, DWORD style)
{
    // QRect takes a width and a height here, not a second corner: the About box's OK at 143, 7,
    // 50, 14 ends at x = 193 and y = 21.
    return {id, kind, QString::fromLatin1(text), QRect(left, top, width, height), style};
}

} // namespace

// Template 100: the About box.
DialogResource ZorveAboutDialog()
{
    DialogResource dialog;
    dialog.id = IDD_ABOUTBOX;
    dialog.caption = QStringLiteral("About Zorve");
    dialog.size = QSize(200, 136);
    // The other three dialogs use 8 points. Dialog units are measured from the font, so this
    // number scales the whole box and its controls as well as the text.
    dialog.pointSize = 10;
    dialog.fontName = QStringLiteral("MS Sans Serif");
    dialog.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    // LBS_NOSEL keeps the lines from being selected, and without WS_TABSTOP the Tab key passes the
    // list by. WS_VSCROLL is needed because the 24 lines do not fit in a height of 74 units.
    constexpr DWORD list
        = LBS_NOTIFY | LBS_USETABSTOPS | LBS_NOINTEGRALHEIGHT | LBS_NOSEL | WS_VSCROLL | WS_BORDER;
    // An icon control names its picture by resource number written as text, here "128". The text
    // is already a QString, so the icon's row is written out instead of going through Control.
    const QString icon = QString::number(IDR_MAINFRAME);
    // OK is the one control with WS_TABSTOP, and the box is expected to open with the focus on it.
    // The list starts empty, since its lines are not part of the template.
    dialog.controls = {
        {IDC_STATIC, Kind::icon, icon, QRect(11, 17, 20, 20), SS_ICON},
        Control(IDC_STATIC, Kind::staticText, kVersionLine, 40, 10, 98, 8,
                SS_LEFT | SS_NOPREFIX | WS_GROUP),
        Control(IDC_STATIC, Kind::staticText, kLegalCopyright, 40, 25, 119, 8, SS_LEFT | WS_GROUP),
        Control(IDOK, Kind::defaultPushButton, "OK", 143, 7, 50, 14, WS_GROUP | WS_TABSTOP),
        Control(IDC_INSTRUCTIONS, Kind::listBox, "", 7, 55, 186, 74, list),
        Control(IDC_STATIC, Kind::staticText, "Instructions for Zorve:", 7, 42, 82, 8,
                SS_LEFT | WS_GROUP),
    };
    return dialog;
}

// Template 130: the chosen place's numbers and the name box above the list, the buttons in a
// column at the right. The numbers are texts with their own ids, apart from their labels, so that
// they can be set without touching "X =" and the like.
DialogResource ZorveFavoritesDialog()
{
    DialogResource dialog;
    dialog.id = IDD_FAVORITES;
    dialog.caption = QStringLiteral("Favorites");
    dialog.size = QSize(371, 175);
    dialog.pointSize = 8;
    dialog.fontName = QStringLiteral("MS Sans Serif");
    dialog.style = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;
    // LBS_SORT asks for the names in text order, so a row's index need not match the order in
    // which the names were added. Unlike the About box's list, this one can be selected from and
    // reached with Tab.
    constexpr DWORD list
        = LBS_NOTIFY | LBS_SORT | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_BORDER | WS_TABSTOP;
    // Show carries IDOK and is the default button, so Enter means Show. Rename comes last although
    // it sits between Delete and Cancel on the screen (y = 66, between 46 and 86), so Tab reaches
    // it straight after the name box.
    dialog.controls = {
        Control(IDOK, Kind::defaultPushButton, "Show", 314, 7, 50, 14, WS_TABSTOP),
        Control(IDCANCEL, Kind::pushButton, "Cancel", 314, 86, 50, 14, WS_TABSTOP),
        Control(IDC_ADD, Kind::pushButton, "Add", 314, 26, 50, 14, WS_TABSTOP),
        Control(IDC_DELETE, Kind::pushButton, "Delete", 314, 46, 50, 14, WS_TABSTOP),
        Control(IDC_LIST, Kind::listBox, "", 7, 38, 298, 130, list),
        Control(IDC_STATIC, Kind::staticText, "X =", 7, 7, 12, 8, SS_LEFT | WS_GROUP),
        Control(IDC_STATIC, Kind::staticText, "Y =", 98, 7, 12, 8, SS_LEFT | WS_GROUP),
        Control(IDC_STATIC, Kind::staticText, "Scale =", 188, 7, 25, 8, SS_LEFT | WS_GROUP),
        Control(IDC_X, Kind::staticText, "0.00000000000000", 25, 7, 63, 8, SS_LEFT | WS_GROUP),
        Control(IDC_Y, Kind::staticText, "0.00000000000000", 114, 7, 63, 8, SS_LEFT | WS_GROUP),
        Control(IDC_SCALE, Kind::staticText, "100000000000000", 217, 7, 64, 8, SS_LEFT | WS_GROUP),
        Control(IDC_NAME, Kind::edit, "", 7, 22, 288, 10, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP),
        Control(IDC_RENAME, Kind::pushButton, "Rename", 314, 66, 50, 14, WS_TABSTOP),
    };
    return dialog;
}

// Template 131: the limit's box, the presets in a row under it and the range across the
// foot; OK and Cancel in the right-hand column as in the other dialogs.
DialogResource ZorveIterationLimitDialog()
{
    DialogResource dialog;
    dialog.id = IDD_ITERATION_LIMIT;
    dialog.caption = QStringLiteral("Iteration Limit");
    // The size leaves a margin of 7 units: OK ends at 143 + 50 = 193 of 200, and the range line at
    // 58 + 8 = 66 of 73. A control added below must enlarge the height.
    dialog.size = QSize(200, 73);
    dialog.pointSize = 8;
    dialog.fontName = QStringLiteral("MS Sans Serif");
    dialog.style = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;
    // The presets are 30 wide and start 33 apart, at 7, 40, 73 and 106, so the last one ends at
    // 136, in line with the right edge of the limit's box (62 + 74).
    dialog.controls = {
        Control(IDC_STATIC, Kind::staticText, "Iteration limit:", 7, 9, 52, 8, SS_LEFT),
        Control(IDC_LIMIT, Kind::edit, "", 62, 7, 74, 12, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP),
        Control(IDC_STATIC, Kind::staticText, "Presets:", 7, 27, 40, 8, SS_LEFT | WS_GROUP),
        Control(IDC_PRESET_254, Kind::pushButton, "254", 7, 38, 30, 14, WS_TABSTOP),
        Control(IDC_PRESET_1000, Kind::pushButton, "1000", 40, 38, 30, 14, WS_TABSTOP),
        Control(IDC_PRESET_10000, Kind::pushButton, "10000", 73, 38, 30, 14, WS_TABSTOP),
        Control(IDC_PRESET_100000, Kind::pushButton, "100000", 106, 38, 30, 14, WS_TABSTOP),
        Control(IDC_LIMIT_RANGE, Kind::staticText, "", 7, 58, 186, 8, SS_LEFT | WS_GROUP),
        Control(IDOK, Kind::defaultPushButton, "OK", 143, 7, 50, 14, WS_TABSTOP),
        Control(IDCANCEL, Kind::pushButton, "Cancel", 143, 24, 50, 14, WS_TABSTOP),
    };
    return dialog;
}

// Template 132: one wide box for the location and the form under it; OK and Cancel in the
// right-hand column as in the other dialogs.
DialogResource ZorveGoToLocationDialog()
{
    DialogResource dialog;
    dialog.id = IDD_GO_TO_LOCATION;
    dialog.caption = QStringLiteral("Go To Location");
    dialog.size = QSize(300, 62);
    dialog.pointSize = 8;
    dialog.fontName = QStringLiteral("MS Sans Serif");
    dialog.style = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;
    // The form's text is 20 units high where the other texts are 8, which leaves room for a
    // message of two lines. ES_AUTOHSCROLL lets a location longer than the box scroll instead of
    // stopping the typing at its edge.
    dialog.controls = {
        Control(IDC_STATIC, Kind::staticText, "Location (X,Y,SCALE):", 7, 7, 120, 8, SS_LEFT),
        Control(IDC_LOCATION, Kind::edit, "", 7, 18, 228, 12,
                ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP),
        Control(IDC_LOCATION_FORM, Kind::staticText, "", 7, 36, 228, 20, SS_LEFT | WS_GROUP),
        Control(IDOK, Kind::defaultPushButton, "OK", 243, 7, 50, 14, WS_TABSTOP),
        Control(IDCANCEL, Kind::pushButton, "Cancel", 243, 24, 50, 14, WS_TABSTOP),
    };
    return dialog;
}

// Must run before the first of these dialogs is opened; RegisterZorveResources calls it at
// start-up. A new template needs its own call here, or a search by its id will not find it.
void RegisterZorveDialogs()
{
    registerDialogResource(ZorveAboutDialog());
    registerDialogResource(ZorveFavoritesDialog());
    registerDialogResource(ZorveIterationLimitDialog());
    registerDialogResource(ZorveGoToLocationDialog());
}
