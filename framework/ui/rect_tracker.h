// SPDX-License-Identifier: MIT
// CRectTracker: a rubber band dragged with the left button.
#pragma once

#include "framework/base/framework_types.h"

#include <QPoint>

class QWidget;

// A rubber band dragged with the left button over a window. The band keeps its
// corner at the press point; its right and bottom follow the mouse, so the band
// may be inverted (right < left, bottom < top) while it is dragged up or left.
class CRectTracker
{
public:
    // A rectangle in the window's client pixels that, unlike QRect, holds an
    // inverted band exactly as dragged.
    struct Rect
    {
        int left = 0;
        int top = 0;
        int right = 0;
        int bottom = 0;

        friend bool operator==(const Rect &, const Rect &) = default;
    };

    struct Size
    {
        int cx = 0;
        int cy = 0;

        friend bool operator==(const Size &, const Size &) = default;
    };

    enum StyleFlags : UINT {
        solidLine = 1,
    };

    // The handle that a rubber band drags: its bottom-right corner.
    enum TrackerHit : int {
        hitBottomRight = 2,
    };

    // Twice the handle size of 4 pixels.
    static constexpr Size kDefaultMinimumSize {8, 8};

    CRectTracker(const Rect &rect, UINT style);
    virtual ~CRectTracker();
    CRectTracker(const CRectTracker &) = delete;
    CRectTracker &operator=(const CRectTracker &) = delete;

    // Tracks the band from start until the left button is released anywhere
    // (TRUE when the band then differs from the empty rectangle at start) or the
    // drag is cancelled by Escape, the right button or a lost mouse grab (FALSE,
    // band back to start). Returns FALSE at once when another widget holds the
    // mouse grab. Mouse events meanwhile go to the tracker only; others are
    // dispatched as usual. With allowInvert FALSE the final band is normalised.
    BOOL TrackRubberBand(QWidget *window, QPoint start, BOOL allowInvert = TRUE);

    // Called with the band's right and bottom just set to the mouse position.
    // The base raises each side shorter than m_sizeMin to the minimum, keeping
    // the side's sign (a side of 0 counts as positive).
    virtual void AdjustRect(int handle, Rect *rect);

    // Called after every change of the band while it is tracked.
    virtual void OnChangedRect(const Rect &oldRect);

    // The band normalised (left <= right, top <= bottom); with solidLine grown
    // by one pixel on every side.
    void GetTrueRect(Rect *trueRect) const;

    Rect m_rect;
    Size m_sizeMin = kDefaultMinimumSize;
    UINT m_nStyle = 0;
};

// The band with left <= right and top <= bottom.
CRectTracker::Rect NormalizedRect(const CRectTracker::Rect &rect);
