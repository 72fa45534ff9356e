// SPDX-License-Identifier: MIT
// The band that keeps the view's aspect ratio.
#include "view/band_tracker.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

// start + sign * trunc(length), held to the int range; a length that is no
// number (a ratio of 0 / 0 from an empty view) counts as 0.
int OffsetEnd(int start, int sign, double length)
{
    if (std::isnan(length))
        return start;
    const double end = double(start) + double(sign) * std::trunc(length);
    if (end <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    if (end >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return int(end);
}

} // namespace

CAspectTracker::CAspectTracker(int width, int height, const Rect &rect, UINT style)
    : CRectTracker(rect, style)
    , m_dRatio(double(height) / double(width))
{ }

void CAspectTracker::AdjustRect(int handle, Rect *rect)
{
    if (rect == nullptr)
        return;
    const long long width = (long long)rect->right - rect->left;
    const long long height = (long long)rect->bottom - rect->top;
    const int sign = (width >= 0) == (height >= 0) ? 1 : -1;
    if (std::llabs(width) > std::llabs(height))
        rect->bottom = OffsetEnd(rect->top, sign, double(width) * m_dRatio);
    else
        rect->right = OffsetEnd(rect->left, sign, double(height) / m_dRatio);
    CRectTracker::AdjustRect(handle, rect);
}

BOOL CAspectTracker::IsLargeEnough() const
{
    const long long width = (long long)m_rect.right - m_rect.left;
    const long long height = (long long)m_rect.bottom - m_rect.top;
    return width > m_sizeMin.cx && height > m_sizeMin.cy ? TRUE : FALSE;
}
