// SPDX-License-Identifier: MIT
// Dialog templates as tables, and dialog units turned into pixels.
#pragma once

#include "framework/base/framework_ids.h"

#include <QFont>
#include <QRect>
#include <QString>
#include <vector>

// Window and control styles a template may carry. The dialog builder reads them
// once, where a template becomes widgets; nothing behind it sees style bits.
inline constexpr DWORD WS_POPUP = 0x80000000;
inline constexpr DWORD WS_CAPTION = 0x00C00000;
inline constexpr DWORD WS_BORDER = 0x00800000;
inline constexpr DWORD WS_SYSMENU = 0x00080000;
inline constexpr DWORD WS_VSCROLL = 0x00200000;
inline constexpr DWORD WS_GROUP = 0x00020000;
inline constexpr DWORD WS_TABSTOP = 0x00010000;
inline constexpr DWORD WS_DISABLED = 0x08000000;
inline constexpr DWORD DS_MODALFRAME = 0x0080;
inline constexpr DWORD DS_SETFONT = 0x0040;
inline constexpr DWORD LBS_NOTIFY = 0x0001;
inline constexpr DWORD LBS_SORT = 0x0002;
inline constexpr DWORD LBS_USETABSTOPS = 0x0080;
inline constexpr DWORD LBS_NOINTEGRALHEIGHT = 0x0100;
inline constexpr DWORD LBS_NOSEL = 0x4000; // entries show, none can be selected
inline constexpr DWORD ES_AUTOHSCROLL = 0x0080;
inline constexpr DWORD SS_LEFT = 0x0000;
inline constexpr DWORD SS_ICON = 0x0003;
inline constexpr DWORD SS_NOPREFIX = 0x0080; // "&" shows as it is, as in every static here

// The id of controls that nobody addresses (static labels).
inline constexpr int IDC_STATIC = -1;

enum class DialogControlKind {
    defaultPushButton, // the button Enter presses
    pushButton,
    listBox,
    edit, // one line
    staticText,
    icon, // the text is the icon's resource id; shown at the icon's own size
};

// One control of a template; the rectangle is in dialog units.
struct DialogControlResource
{
    int id = IDC_STATIC;
    DialogControlKind kind = DialogControlKind::staticText;
    QString text;
    QRect rect;
    DWORD style = 0; // besides WS_CHILD | WS_VISIBLE, which every control has
};

// A dialog box: caption, size in dialog units, font and controls in tab order.
struct DialogResource
{
    UINT id = 0;
    QString caption;
    QSize size; // dialog units
    int pointSize = 8;
    QString fontName; // stands for the desktop's UI font, which replaces it
    DWORD style = 0;
    std::vector<DialogControlResource> controls;

    // nullptr when no control has this id.
    const DialogControlResource *FindControl(int controlId) const;
};

// Where a control sits, in dialog units. A left-aligned static text reaches on
// to the next control to its right on its row (or to the dialog's edge), so
// that a text wider in this desktop's font than in the template's shows whole
// over the free space; every other control keeps its rectangle.
QRect controlRect(const DialogResource &dialog, const DialogControlResource &control);

void registerDialogResource(const DialogResource &resource);
// nullptr when nothing was registered under id.
const DialogResource *findDialogResource(UINT id);

// The pixels of one dialog unit's basis: the font's average character width (of
// the Latin alphabet, as dialog layout has always measured it) and its height.
// A dialog unit is a quarter of the width and an eighth of the height.
struct DialogBaseUnits
{
    int averageWidth = 0;
    int height = 0;
};
DialogBaseUnits dialogBaseUnits(const QFont &font);

// The font a template's dialog uses: the desktop's UI font scaled by the
// template's point size over 8, so that a larger template font keeps growing
// with the desktop's own.
QFont dialogFont(const QFont &desktopFont, int templatePointSize);

// x * averageWidth / 4 and y * height / 8, each rounded to the nearest pixel.
QRect mapDialogRect(const QRect &dialogUnits, const DialogBaseUnits &units);
QSize mapDialogSize(const QSize &dialogUnits, const DialogBaseUnits &units);
