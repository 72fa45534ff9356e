// SPDX-License-Identifier: MIT
// CAspectTracker: the left-button band locked to the view's aspect ratio.
#pragma once

#include "framework/ui/rect_tracker.h"

// The rubber band of the left-button zoom: locked to the view's aspect ratio,
// so that the region it encloses fills the view after the zoom.
class CAspectTracker : public CRectTracker
{
public:
    // ratio = height / width of the view when the band starts.
    CAspectTracker(int width, int height, const Rect &rect, UINT style);

    // The side the mouse moved less along follows the other; both keep their
    // signs, then the base raises them to the minimum size.
    void AdjustRect(int handle, Rect *rect) override;

    // Whether the band as it ended may zoom: both sides, signed, above the
    // minimum. A band dragged up or left never zooms.
    BOOL IsLargeEnough() const;

    double m_dRatio = 0.0;
};
