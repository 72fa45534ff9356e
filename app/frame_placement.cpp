// Zorve - an explorer of the Mandelbrot set.
#include "app/frame_placement.h"

#include "framework/win_app.h"

namespace {
const QString kSection = QStringLiteral("Framesize");
}

FramePlacement ReadFramePlacement(const CWinApp &app)
{
    const FramePlacement defaults;
    FramePlacement placement;
    placement.x1 = app.GetProfileInt(kSection, QStringLiteral("x1"), defaults.x1);
    placement.y1 = app.GetProfileInt(kSection, QStringLiteral("y1"), defaults.y1);
    placement.x2 = app.GetProfileInt(kSection, QStringLiteral("x2"), defaults.x2);
    placement.y2 = app.GetProfileInt(kSection, QStringLiteral("y2"), defaults.y2);
    return placement;
}

void WriteFramePlacement(CWinApp &app, const QRect &rect)
{
    app.WriteProfileInt(kSection, QStringLiteral("x1"), rect.left());
    app.WriteProfileInt(kSection, QStringLiteral("y1"), rect.top());
    app.WriteProfileInt(kSection, QStringLiteral("x2"), rect.left() + rect.width());
    app.WriteProfileInt(kSection, QStringLiteral("y2"), rect.top() + rect.height());
}
