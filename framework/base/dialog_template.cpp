// SPDX-License-Identifier: MIT
// The registry of dialog templates and the dialog-unit rule.
#include "framework/base/dialog_template.h"

#include <QFontMetrics>
#include <algorithm>
#include <map>

namespace {

// Keeps dialog templates in one table by id and turns their dialog units into pixels. The table is
// built on first use, so templates can be registered from static initialisers in any order. To lay
// out a dialog, a font is scaled by the template's point size, base units are measured from that
// font, and rectangles and sizes are mapped with those units.
std::map<UINT, DialogResource> &Dialogs()
{
    static std::map<UINT, DialogResource> dialogs;
    return dialogs;
}

// value * numerator / denominator rounded half away from zero, in 64 bits so
// that no template value can overflow.
int MulDiv(int value, int numerator, int denominator)
{
    if (denominator == 0)
        return 0;
    // Division truncates toward zero, so half the denominator is added away from zero first: 42 /
    // 4 gives (42 + 2) / 4 = 11, and -42 / 4 gives -11.
    const long long product = static_cast<long long>(value) * numerator;
    const long long half = denominator / 2;
    const long long rounded
        = product >= 0 ? (product + half) / denominator : (product - half) / denominator;
    return static_cast<int>(rounded);
}

} // namespace

const DialogControlResource *DialogResource::FindControl(int controlId) const
{
    for (const DialogControlResource &control : controls)
        if (control.id == controlId)
            return &control;
    return nullptr;
}

QRect controlRect(const DialogResource &dialog, const DialogControlResource &control)
{
    const QRect rect = control.rect;
    if (control.kind != DialogControlKind::staticText)
        return rect;
    // Starts at the dialog's edge and shrinks to the nearest neighbour: a text at 10 with width 30
    // and an edit at 60 on its row gets width 50.
    int right = dialog.size.width();
    for (const DialogControlResource &other : dialog.controls) {
        const QRect &r = other.rect;
        // Strict comparisons: controls whose rows merely touch do not share a row.
        const bool sameRow
            = r.top() < rect.top() + rect.height() && rect.top() < r.top() + r.height();
        if (&other != &control && sameRow && r.left() >= rect.left() + rect.width())
            right = std::min(right, r.left());
    }
    // Never narrower than the template says, even where the dialog's edge comes sooner.
    return QRect(rect.left(), rect.top(), std::max(rect.width(), right - rect.left()),
                 rect.height());
}

void registerDialogResource(const DialogResource &resource)
{
    // A later template with the same id overwrites the earlier one in place, so a pointer already
    // handed out then shows the new contents.
    Dialogs()[resource.id] = resource;
}

const DialogResource *findDialogResource(UINT id)
{
    const auto found = Dialogs().find(id);
    return found == Dialogs().end() ? nullptr : &found->second;
}

DialogBaseUnits dialogBaseUnits(const QFont &font)
{
    static const QString alphabet
        = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // For 390 pixels of letters, 390 / 26 = 15 and (15 + 1) / 2 = 8, the average of 7.5 rounded
    // up.
    const QFontMetrics metrics(font);
    // Half the width of the 52 letters over 26, rounded: their average width.
    const int averageWidth = (metrics.horizontalAdvance(alphabet) / 26 + 1) / 2;
    return DialogBaseUnits {std::max(averageWidth, 1), std::max(metrics.height(), 1)};
}

QFont dialogFont(const QFont &desktopFont, int templatePointSize)
{
    QFont font = desktopFont;
    const double factor = templatePointSize > 0 ? templatePointSize / 8.0 : 1.0;
    // A QFont is sized in points or in pixels, and the unit not in use reads as -1.
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * factor);
    else if (font.pixelSize() > 0)
        font.setPixelSize(std::max(1, int(font.pixelSize() * factor + 0.5)));
    return font;
}

QRect mapDialogRect(const QRect &dialogUnits, const DialogBaseUnits &units)
{
    const int left = MulDiv(dialogUnits.left(), units.averageWidth, 4);
    const int top = MulDiv(dialogUnits.top(), units.height, 8);
    // The far edges are mapped and then subtracted, so that controls adjoining in the template
    // still adjoin in pixels. With averageWidth 6, left 3 and width 3 give edges 5 and 9, and a
    // neighbour at 6 starts at 9 too.
    const int right = MulDiv(dialogUnits.left() + dialogUnits.width(), units.averageWidth, 4);
    const int bottom = MulDiv(dialogUnits.top() + dialogUnits.height(), units.height, 8);
    return QRect(left, top, right - left, bottom - top);
}

QSize mapDialogSize(const QSize &dialogUnits, const DialogBaseUnits &units)
{
    return QSize(MulDiv(dialogUnits.width(), units.averageWidth, 4),
                 MulDiv(dialogUnits.height(), units.height, 8));
}
