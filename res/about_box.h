// SPDX-License-Identifier: MIT
// Dialog template 100, the About box: controls, positions and sizes in dialog units.
#pragma once

#include <QRect>
#include <QString>
#include <vector>

// The list box of the About box's instructions.
inline constexpr int IDC_INSTRUCTIONS = 1001;

enum class AboutBoxControlKind {
    icon, // shows icon 128 at its own size, from the rectangle's corner
    staticText, // one left-aligned line, "&" shown as it is
    defaultPushButton, // the button Enter presses; the only tab stop
    listBox, // not sorted, selects nothing, vertical scroll bar and border
};

struct AboutBoxControl
{
    int id; // -1 for the controls nobody addresses
    AboutBoxControlKind kind;
    QString text;
    QRect rect; // dialog units
};

struct AboutBoxTemplate
{
    int id;
    QString caption;
    QSize size; // dialog units
    int pointSize; // of the template's font, which the desktop's UI font stands in for
    std::vector<AboutBoxControl> controls; // in template (and tab) order
};

const AboutBoxTemplate &AboutBoxTemplate100();
