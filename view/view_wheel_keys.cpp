// SPDX-License-Identifier: MIT
// The view's wheel zoom at the pointer, its moving keys and Escape from the slider.
#include "framework/ui/beep.h"
#include "view/zorve_view.h"

#include <QKeyEvent>
#include <QWheelEvent>
#include <cstdlib>

namespace {

// The beep of a refused location, as GoTo sounds it.
constexpr UINT kRefusedBeep = 0xFFFFFFFF;

} // namespace

BOOL CZorveView::IsDragging() const
{
    // The band's tracker holds the mouse grab for the whole drag.
    return m_nSliderAnchor >= 0 || QWidget::mouseGrabber() == this;
}

BOOL CZorveView::ContinuesWheelBurst() const
{
    // Any other render since the last notch pushed another entry or moved the
    // view, and the burst's entry is then history like any other.
    const Location *top = m_history.Top();
    return top != nullptr && m_history.UndoStack().size() == m_nWheelBurstDepth
        && !m_history.CanRedo() && m_location == m_wheelBurstLocation
        && *top == m_wheelBurstLocation && m_wheelBurstClock.isValid()
        && m_wheelBurstClock.elapsed() < kWheelRestMilliseconds;
}

// A notch renders at once; the notches of one burst share one history entry, so
// Undo goes back to where the burst began.
void CZorveView::wheelEvent(QWheelEvent *event)
{
    event->accept();
    if (IsDragging()) {
        m_wheelNotches.Reset();
        return;
    }
    int delta = event->angleDelta().y();
    if (delta == 0)
        delta = event->pixelDelta().y();
    // Natural scrolling reverses the deltas; the zoom follows the wheel itself.
    if (event->inverted())
        delta = -delta;
    const int notches = m_wheelNotches.Add(delta);
    if (notches == 0)
        return;
    const QPoint pixel = ClientPixelAt(event->position());
    const double factor = notches > 0 ? kWheelZoomFactor : 1.0 / kWheelZoomFactor;
    Location next = m_location;
    for (int notch = 0; notch < std::abs(notches); ++notch)
        next = ZoomedAtPixel(next, m_nWidth, m_nHeight, pixel.x(), pixel.y(), factor);
    if (next == m_location)
        return; // at the floor
    if (!IsComputableLocation(next)) {
        m_wheelNotches.Reset();
        MessageBeep(kRefusedBeep);
        return;
    }
    const BOOL continuing = ContinuesWheelBurst();
    m_location = next;
    if (continuing) {
        RenderPicture(FALSE);
        m_history.ReplaceTop(next);
    } else {
        RenderPicture(TRUE);
    }
    m_nWheelBurstDepth = m_history.UndoStack().size();
    m_wheelBurstLocation = next;
    m_wheelBurstClock.start();
}

std::optional<Location> CZorveView::KeyMove(const QKeyEvent &event) const
{
    // Keys with Ctrl, Alt or Meta belong to the menus and accelerators.
    if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return std::nullopt;
    switch (event.key()) {
    case Qt::Key_Left:
        return PannedByTenths(m_location, m_nWidth, m_nHeight, -1, 0);
    case Qt::Key_Right:
        return PannedByTenths(m_location, m_nWidth, m_nHeight, 1, 0);
    case Qt::Key_Up:
        return PannedByTenths(m_location, m_nWidth, m_nHeight, 0, -1);
    case Qt::Key_Down:
        return PannedByTenths(m_location, m_nWidth, m_nHeight, 0, 1);
    case Qt::Key_Plus:
        return ZoomedAboutCentre(m_location, kKeyZoomFactor);
    case Qt::Key_Minus:
        return ZoomedAboutCentre(m_location, 1.0 / kKeyZoomFactor);
    default:
        return std::nullopt;
    }
}

void CZorveView::keyPressEvent(QKeyEvent *event)
{
    // A slider left active by a release outside the view holds the pointer in its
    // column: Escape lets go of it without zooming.
    if (event->key() == Qt::Key_Escape && m_nSliderAnchor >= 0) {
        event->accept();
        m_nSliderAnchor = -1;
        Invalidate(TRUE);
        return;
    }
    const std::optional<Location> next = KeyMove(*event);
    if (!next) {
        CView::keyPressEvent(event);
        return;
    }
    event->accept();
    if (IsDragging() || *next == m_location)
        return;
    GoTo(*next);
}
