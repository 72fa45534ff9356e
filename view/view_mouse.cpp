// SPDX-License-Identifier: MIT
// The view's mouse gestures: the left button re-centres or zooms to a band, the
// right button shows the zoom slider, and every move shows the plane point under
// the mouse.
#include "engine/deep_location.h"
#include "engine/location_moves.h"
#include "framework/base/c_runtime.h"
#include "framework/ui/client_dc.h"
#include "framework/ui/dc.h"
#include "framework/ui/desktop.h"
#include "view/band_tracker.h"
#include "view/zoom_slider.h"
#include "view/zorve_view.h"

QString PositionText(const Location &location, int width, int height, int px, int py)
{
    if (!NeedsDeepPath(location, width, height)) {
        const PlanePoint plane = ReadoutPoint(location, width, height, px, py);
        return formatC("x=%-.11f y=%-.11f", plane.x, plane.y);
    }
    const auto [x, y] = ReadoutTexts(location, width, height, px, py);
    return QStringLiteral("x=%1 y=%2").arg(QString::fromStdString(x), QString::fromStdString(y));
}

void CZorveView::OnLButtonDown(UINT, QPoint point)
{
    CAspectTracker tracker(m_nWidth, m_nHeight, CRectTracker::Rect {0, 0, 8, 8},
                           CRectTracker::solidLine);
    if (!tracker.TrackRubberBand(this, point, TRUE)) {
        GoTo(RecentredOnPixel(m_location, m_nWidth, m_nHeight, point.x(), point.y()));
    } else if (tracker.IsLargeEnough()) {
        CRectTracker::Rect band;
        tracker.GetTrueRect(&band);
        GoTo(ZoomedToRect(m_location, m_nWidth, m_nHeight, band.left, band.top, band.right,
                          band.bottom));
    }
}

void CZorveView::OnRButtonDown(UINT, QPoint point)
{
    const int bottom = GetClientRect().height();
    const SliderStrip strip
        = SliderStripFor(point.x(), point.y(), m_nWidth, m_nHeight, m_location.scale);
    const int width = strip.right - strip.left;
    CClientDC dc(this);
    dc.FillSolidRect(strip.left, 0, width, bottom, kSliderStripColors.fill);

    const QPoint pin = ClientToScreen(QPoint(strip.pinX, point.y()));
    m_nPinX = pin.x();
    m_nPinOffsetY = pin.y() - point.y();
    m_nSliderAnchor = point.y();

    if (strip.redDrawn)
        dc.FillSolidRect(strip.left, strip.redTop, width, bottom - strip.redTop,
                         kSliderRedBandColors.fill);
    dc.FillSolidRect(strip.left, strip.greenTop, width, strip.greenBottom - strip.greenTop,
                     kSliderGreenBandColors.fill);

    const auto drawEdges = [&](const SliderColors &colors, int top, int end) {
        for (const int x : strip.lightEdgeX)
            DrawSliderLine(&dc, x, top, x, end, colors.lightEdge);
        for (const int x : strip.darkEdgeX)
            DrawSliderLine(&dc, x, top, x, end, colors.darkEdge);
    };
    drawEdges(kSliderStripColors, 0, bottom);
    if (strip.redDrawn)
        drawEdges(kSliderRedBandColors, strip.redTop, bottom);
    drawEdges(kSliderGreenBandColors, strip.greenTop, strip.greenBottom - 1);

    dc.SetBkMode(TRANSPARENT);
    for (const SliderLabelPlacement &label : strip.labels)
        dc.TextOut(strip.labelX, label.row, label.text);
}

void CZorveView::DrawSliderLine(CDC *dc, int x1, int y1, int x2, int y2, COLORREF color)
{
    CPen pen(PS_INSIDEFRAME, 2, color);
    CPen *previous = dc->SelectObject(&pen);
    dc->MoveTo(x1, y1);
    dc->LineTo(x2, y2);
    dc->SelectObject(previous);
    pen.DeleteObject();
}

// While a button is held Qt keeps sending the mouse to the view even outside it;
// the gestures take only what happens over the view, so a right-button release
// outside leaves the slider active.
void CZorveView::OnMouseMove(UINT, QPoint point)
{
    if (!GetClientRect().contains(point))
        return;
    if (m_nSliderAnchor >= 0) {
        // A warp to where the pointer already is would only echo another move.
        const QPoint pinned(m_nPinX, point.y() + m_nPinOffsetY);
        if (GetCursorPos() != pinned)
            SetCursorPos(pinned.x(), pinned.y());
        const double factor
            = SliderShownFactor(m_nSliderAnchor, point.y(), m_nHeight, m_location.scale);
        SetStatusText(0, SliderFactorText(factor));
    }
    SetStatusText(2, PositionText(m_location, m_nWidth, m_nHeight, point.x(), point.y()));
}

void CZorveView::OnRButtonUp(UINT, QPoint point)
{
    if (!GetClientRect().contains(point))
        return;
    const std::optional<Location> next
        = SliderReleaseLocation(m_location, m_nSliderAnchor, point.y(), m_nHeight);
    // A refused zoom still has to take the strip off the picture.
    if (!next || !GoTo(*next))
        Invalidate(TRUE);
    m_nSliderAnchor = -1;
}

void CZorveView::OnRButtonDblClk(UINT, QPoint)
{
    OnHome();
}
