// SPDX-License-Identifier: MIT
// Dialog template 100: caption "About Zorve", 200 x 136 dialog units, 10-point font.
#include "res/about_box.h"

#include "res/command_ids.h"
#include "res/version.h"

namespace {

// Builds one entry of the template below from plain numbers, in dialog units. The text is read as
// Latin-1, one character a byte, so a UTF-8 literal beyond ASCII would come out garbled.
AboutBoxControl Control(int id, AboutBoxControlKind kind, const char *text, int left, int top,
                        int width, int height)
{
    return {id, kind, QString::fromLatin1(text), QRect(left, top, width, height)};
}

} // namespace

const AboutBoxTemplate &AboutBoxTemplate100()
{
    using Kind = AboutBoxControlKind;
    // Built on the first call and shared afterwards, so the returned reference stays valid. The
    // controls' order matters, as it is the tab order.
    static const AboutBoxTemplate box {
        int(IDD_ABOUTBOX),
        QStringLiteral("About Zorve"),
        QSize(200, 136),
        10,
        {
            Control(-1, Kind::icon, "", 11, 17, 20, 20),
            Control(-1, Kind::staticText, kVersionLine, 40, 10, 98, 8),
            Control(-1, Kind::staticText, kLegalCopyright, 40, 25, 119, 8),
            Control(1 /* IDOK */, Kind::defaultPushButton, "OK", 143, 7, 50, 14),
            Control(IDC_INSTRUCTIONS, Kind::listBox, "", 7, 55, 186, 74),
            Control(-1, Kind::staticText, "Instructions for Zorve:", 7, 42, 82, 8),
        },
    };
    return box;
}
