// SPDX-License-Identifier: MIT
// Qt events turned into the window handlers, and the client overlay.
#include "framework/ui/wnd.h"

#include "framework/ui/dc.h"
#include "framework/ui/desktop.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <cmath>

UINT MouseFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    UINT flags = 0;
    if (buttons & Qt::LeftButton)
        flags |= MK_LBUTTON;
    if (buttons & Qt::RightButton)
        flags |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton)
        flags |= MK_MBUTTON;
    if (modifiers & Qt::ShiftModifier)
        flags |= MK_SHIFT;
    if (modifiers & Qt::ControlModifier)
        flags |= MK_CONTROL;
    return flags;
}

CWnd::CWnd(QWidget *parent)
    : QWidget(parent)
{ }

CWnd::~CWnd() = default;

BOOL CWnd::Create(QWidget *parent)
{
    if (parent != nullptr && parentWidget() != parent)
        setParent(parent);
    return OnCreate() == -1 ? FALSE : TRUE;
}

void CWnd::DestroyWindow()
{
    if (m_bDestroyed)
        return;
    m_bDestroyed = true;
    OnDestroy();
    hide();
}

// The repaint waits until control is back in the event loop, as an invalidated
// window's paint does: a status text shown meanwhile then repaints only its bar,
// not this window too.
void CWnd::Invalidate(BOOL)
{
    m_overlay = QImage();
    QMetaObject::invokeMethod(
        this, [this] { update(); }, Qt::QueuedConnection);
}

QSize CWnd::ClientSize() const
{
    const qreal ratio = PixelRatio();
    if (ratio == 1.0)
        return size();
    return QSize(qRound(width() * ratio), qRound(height() * ratio));
}

QPoint CWnd::ClientPixelAt(QPointF position) const
{
    const qreal ratio = PixelRatio();
    if (ratio == 1.0)
        return position.toPoint();
    return QPoint(int(std::floor(position.x() * ratio)), int(std::floor(position.y() * ratio)));
}

// Screen points in the window's pixels: the client origin's place on the screen
// scaled by the ratio, so client and screen points differ by whole pixels.
QPoint CWnd::ClientToScreen(QPoint point) const
{
    const qreal ratio = PixelRatio();
    if (ratio == 1.0)
        return mapToGlobal(point);
    return (QPointF(mapToGlobal(QPoint(0, 0))) * ratio).toPoint() + point;
}

QPoint CWnd::ScreenToClient(QPoint point) const
{
    const qreal ratio = PixelRatio();
    if (ratio == 1.0)
        return mapFromGlobal(point);
    return point - (QPointF(mapToGlobal(QPoint(0, 0))) * ratio).toPoint();
}

BOOL CWnd::SetCursorPos(int x, int y) const
{
    const qreal ratio = PixelRatio();
    const QPoint target = ratio == 1.0 ? QPoint(x, y) : (QPointF(x, y) / ratio).toPoint();
    // A point between two of Qt's: the cursor is already as near as it can be.
    if (ratio != 1.0 && ::GetCursorPos() == target)
        return TRUE;
    return ::SetCursorPos(target.x(), target.y());
}

QPoint CWnd::GetCursorPos() const
{
    const qreal ratio = PixelRatio();
    const QPoint cursor = ::GetCursorPos();
    return ratio == 1.0 ? cursor : (QPointF(cursor) * ratio).toPoint();
}

QImage &CWnd::ClientOverlay()
{
    const QSize wanted = ClientSize().expandedTo(QSize(1, 1));
    if (m_overlay.size() != wanted) {
        m_overlay = QImage(wanted, QImage::Format_ARGB32_Premultiplied);
        m_overlay.fill(Qt::transparent);
    }
    return m_overlay;
}

void CWnd::ShowClientOverlay()
{
    m_bKeepOverlay = true;
    repaint();
    m_bKeepOverlay = false;
}

void CWnd::OnSize(UINT, int, int) { }
void CWnd::OnPaint(CDC *) { }
void CWnd::OnLButtonDown(UINT, QPoint) { }
void CWnd::OnLButtonUp(UINT, QPoint) { }
void CWnd::OnLButtonDblClk(UINT, QPoint) { }
void CWnd::OnRButtonDown(UINT, QPoint) { }
void CWnd::OnRButtonUp(UINT, QPoint) { }
void CWnd::OnRButtonDblClk(UINT, QPoint) { }
void CWnd::OnMouseMove(UINT, QPoint) { }

void CWnd::SendSize(int cx, int cy)
{
    const QWidget *top = window();
    const UINT type = top->isMinimized() ? SIZE_MINIMIZED
        : top->isMaximized()             ? SIZE_MAXIMIZED
                                         : SIZE_RESTORED;
    const qreal ratio = PixelRatio();
    if (ratio != 1.0) {
        cx = qRound(cx * ratio);
        cy = qRound(cy * ratio);
    }
    m_sentSize = QSize(cx, cy);
    OnSize(type, cx, cy);
}

// Anything drawn through a CClientDC lasts until the next repaint from another cause.
void CWnd::paintEvent(QPaintEvent *)
{
    if (!m_bKeepOverlay)
        m_overlay = QImage();
    QPainter painter(this);
    const qreal ratio = PixelRatio();
    if (ratio != 1.0)
        painter.scale(1.0 / ratio, 1.0 / ratio); // one unit is one pixel of the screen
    CDC dc(&painter, ClientSize());
    OnPaint(&dc);
    if (!m_overlay.isNull())
        painter.drawImage(QPoint(0, 0), m_overlay);
}

void CWnd::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    SendSize(event->size().width(), event->size().height());
}

// On a screen of another ratio the same size holds other pixels: the window is
// told its new size as after a resize.
bool CWnd::event(QEvent *event)
{
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::ScreenChangeInternal && m_bDevicePixels && isVisible()
        && !m_sentSize.isEmpty() && ClientSize() != m_sentSize)
        SendSize(width(), height());
    return handled;
}

void CWnd::mousePressEvent(QMouseEvent *event)
{
    const UINT flags = MouseFlags(event->buttons(), event->modifiers());
    const QPoint point = ClientPixelAt(event->position());
    if (event->button() == Qt::LeftButton)
        OnLButtonDown(flags, point);
    else if (event->button() == Qt::RightButton)
        OnRButtonDown(flags, point);
}

void CWnd::mouseReleaseEvent(QMouseEvent *event)
{
    const UINT flags = MouseFlags(event->buttons(), event->modifiers());
    const QPoint point = ClientPixelAt(event->position());
    if (event->button() == Qt::LeftButton)
        OnLButtonUp(flags, point);
    else if (event->button() == Qt::RightButton)
        OnRButtonUp(flags, point);
}

void CWnd::mouseDoubleClickEvent(QMouseEvent *event)
{
    const UINT flags = MouseFlags(event->buttons(), event->modifiers());
    const QPoint point = ClientPixelAt(event->position());
    if (event->button() == Qt::LeftButton)
        OnLButtonDblClk(flags, point);
    else if (event->button() == Qt::RightButton)
        OnRButtonDblClk(flags, point);
}

void CWnd::mouseMoveEvent(QMouseEvent *event)
{
    OnMouseMove(MouseFlags(event->buttons(), event->modifiers()), ClientPixelAt(event->position()));
}
