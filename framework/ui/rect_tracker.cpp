// SPDX-License-Identifier: MIT
// Tracking a rubber band with the mouse in a nested event loop.
#include "framework/ui/rect_tracker.h"

#include "framework/ui/wnd.h"

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QRubberBand>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

int ClampedToInt(long long value)
{
    return int(std::clamp<long long>(value, std::numeric_limits<int>::min(),
                                     std::numeric_limits<int>::max()));
}

// The far end of one side of the band, moved out to the minimum length when
// the side is shorter; a side of 0 grows in the positive direction.
int RaisedToMinimum(int from, int to, int minimum)
{
    const long long side = (long long)to - from;
    if (side >= minimum || -side >= minimum)
        return to;
    return ClampedToInt(from + (side < 0 ? -(long long)minimum : (long long)minimum));
}

// Pixels of the window's own coordinates per device-independent pixel.
qreal PixelRatioOf(const QWidget *window)
{
    const auto *wnd = qobject_cast<const CWnd *>(window);
    return wnd != nullptr ? wnd->PixelRatio() : 1.0;
}

// The band as Qt's rubber band, a transparent child of the window, so it never
// touches the window's own pixels and hiding it repaints the window as it was. It
// draws itself as a one-pixel outline in black dashes on white: the style's tinted
// fill hides the picture under the band, and its one colour can vanish in it. The
// band is in the window's pixels, which may be the screen's own.
class BandOutline final : public QRubberBand
{
public:
    explicit BandOutline(QWidget *window)
        : QRubberBand(QRubberBand::Rectangle, window)
        , m_ratio(PixelRatioOf(window))
    {
        setFocusPolicy(Qt::NoFocus);
    }

    void ShowBand(const CRectTracker::Rect &band)
    {
        const CRectTracker::Rect corners = NormalizedRect(band);
        m_band = QRect(QPoint(corners.left, corners.top), QPoint(corners.right, corners.bottom));
        const auto covering = [this](int pixel) {
            return int(std::floor(pixel / m_ratio));
        };
        setGeometry(QRect(QPoint(covering(m_band.left()), covering(m_band.top())),
                          QPoint(covering(m_band.right()), covering(m_band.bottom()))));
        update();
        raise();
        show();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.scale(1.0 / m_ratio, 1.0 / m_ratio);
        painter.translate(-(QPointF(pos()) * m_ratio));
        const QRect border = m_band.adjusted(0, 0, -1, -1);
        painter.setPen(QPen(Qt::white, 0));
        painter.drawRect(border);
        QPen dashes(Qt::black, 0);
        dashes.setDashPattern({2.0, 2.0});
        painter.setPen(dashes);
        painter.drawRect(border);
    }

private:
    qreal m_ratio;
    QRect m_band;
};

// One drag: holds the mouse grab and an application-wide event filter for the
// duration of its nested event loop.
class TrackingSession final : public QObject
{
public:
    TrackingSession(CRectTracker &tracker, QWidget *window, QPoint start)
        : m_tracker(tracker)
        , m_window(window)
        , m_lastMouse(start)
        , m_outline(new BandOutline(window))
    {
        connect(window, &QObject::destroyed, this, [this] { Finish(false); });
    }

    ~TrackingSession() override { delete m_outline; }

    // True when the left button's release ended the drag.
    bool Run()
    {
        m_window->grabMouse();
        qApp->installEventFilter(this);
        if (!m_finished)
            m_loop.exec();
        qApp->removeEventFilter(this);
        if (m_window && QWidget::mouseGrabber() == m_window)
            m_window->releaseMouse();
        return m_released;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (m_finished)
            return false;
        if (!m_window || QWidget::mouseGrabber() != m_window) {
            Finish(false); // someone else took the mouse: the drag cannot go on
            return false;
        }
        if (!watched->isWidgetType())
            return false; // window-level events still do their bookkeeping
        switch (event->type()) {
        case QEvent::MouseMove:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseButtonRelease:
            HandleMouse(static_cast<QMouseEvent *>(event));
            event->accept();
            return true;
        case QEvent::ShortcutOverride:
        case QEvent::KeyPress:
            return HandleKey(static_cast<QKeyEvent *>(event));
        default:
            return false;
        }
    }

private:
    void HandleMouse(const QMouseEvent *mouse)
    {
        const QPointF local = m_window->mapFromGlobal(mouse->globalPosition());
        const auto *wnd = qobject_cast<const CWnd *>(m_window.data());
        const QPoint position = wnd != nullptr ? wnd->ClientPixelAt(local) : local.toPoint();
        switch (mouse->type()) {
        case QEvent::MouseMove:
            Follow(position, false);
            // A move without the left button means its release went elsewhere.
            if (!(mouse->buttons() & Qt::LeftButton))
                Finish(true);
            break;
        case QEvent::MouseButtonRelease:
            if (mouse->button() == Qt::LeftButton) {
                Follow(position, true);
                Finish(true);
            }
            break;
        default:
            if (mouse->button() == Qt::RightButton)
                Finish(false);
            break;
        }
    }

    bool HandleKey(QKeyEvent *key)
    {
        if (key->key() != Qt::Key_Escape)
            return false;
        // Claiming the override keeps an Escape shortcut from taking the key.
        if (key->type() == QEvent::KeyPress)
            Finish(false);
        key->accept();
        return true;
    }

    // Moves the band's far corner to the mouse. Reports without a change of
    // position are no move; the release applies the position once more.
    void Follow(QPoint mouse, bool releasing)
    {
        if (mouse == m_lastMouse && !(releasing && m_moved))
            return;
        m_lastMouse = mouse;
        m_moved = true;
        CRectTracker::Rect &band = m_tracker.m_rect;
        const CRectTracker::Rect oldBand = band;
        band.right = mouse.x();
        band.bottom = mouse.y();
        m_tracker.AdjustRect(CRectTracker::hitBottomRight, &band);
        if (band != oldBand)
            m_tracker.OnChangedRect(oldBand);
        if (m_outline)
            m_outline->ShowBand(band);
    }

    void Finish(bool released)
    {
        if (m_finished)
            return;
        m_finished = true;
        m_released = released;
        if (m_outline)
            m_outline->hide();
        m_loop.quit();
    }

    CRectTracker &m_tracker;
    QPointer<QWidget> m_window;
    QPoint m_lastMouse;
    QPointer<BandOutline> m_outline;
    QEventLoop m_loop;
    bool m_moved = false;
    bool m_finished = false;
    bool m_released = false;
};

} // namespace

CRectTracker::CRectTracker(const Rect &rect, UINT style)
    : m_rect(rect)
    , m_nStyle(style)
{ }

CRectTracker::~CRectTracker() = default;

BOOL CRectTracker::TrackRubberBand(QWidget *window, QPoint start, BOOL allowInvert)
{
    const Rect startRect {start.x(), start.y(), start.x(), start.y()};
    m_rect = startRect;
    if (window == nullptr || QWidget::mouseGrabber() != nullptr
        || QApplication::activePopupWidget() != nullptr)
        return FALSE;
    bool released = false;
    {
        TrackingSession session(*this, window, start);
        released = session.Run();
    }
    if (!released)
        m_rect = startRect;
    if (!allowInvert)
        m_rect = NormalizedRect(m_rect);
    return released && m_rect != startRect ? TRUE : FALSE;
}

void CRectTracker::AdjustRect(int, Rect *rect)
{
    if (rect == nullptr)
        return;
    rect->right = RaisedToMinimum(rect->left, rect->right, m_sizeMin.cx);
    rect->bottom = RaisedToMinimum(rect->top, rect->bottom, m_sizeMin.cy);
}

void CRectTracker::OnChangedRect(const Rect &) { }

void CRectTracker::GetTrueRect(Rect *trueRect) const
{
    if (trueRect == nullptr)
        return;
    Rect result = NormalizedRect(m_rect);
    if (m_nStyle & solidLine) {
        result.left = ClampedToInt((long long)result.left - 1);
        result.top = ClampedToInt((long long)result.top - 1);
        result.right = ClampedToInt((long long)result.right + 1);
        result.bottom = ClampedToInt((long long)result.bottom + 1);
    }
    *trueRect = result;
}

CRectTracker::Rect NormalizedRect(const CRectTracker::Rect &rect)
{
    return {std::min(rect.left, rect.right), std::min(rect.top, rect.bottom),
            std::max(rect.left, rect.right), std::max(rect.top, rect.bottom)};
}
