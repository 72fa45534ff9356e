// Zorve - an explorer of the Mandelbrot set.
#include "framework/progress_ctrl.h"

#include "framework/status_bar.h"

#include <QEvent>
#include <QPainter>

// Draws a progress bar as a child widget that can lie over a pane of a status bar. Create attaches
// it to its parent, looks for the pane it covers and starts the repaint clock; from then on it
// watches the parent's resize events to stay on that pane. SetPos and StepIt change the position
// and paint at once, so progress shows even while the caller keeps the event loop from running.
CProgressCtrl::CProgressCtrl() = default;

CProgressCtrl::~CProgressCtrl() = default;

BOOL CProgressCtrl::Create(DWORD style, const QRect &rect, QWidget *parent, UINT)
{
    if (parent == nullptr)
        return FALSE;
    // Qt hides a widget when its parent is set, so a visible bar needs the show further down.
    setParent(parent);
    setGeometry(rect);
    m_nPane = -1;
    // The pane is recognised by an exact match of rectangles. Without a match m_nPane stays -1 and
    // the bar keeps its geometry when the parent is resized.
    if (const auto *bar = qobject_cast<CStatusBar *>(parent)) {
        for (int i = 0; i < bar->GetCount(); ++i)
            if (bar->GetItemRect(i) == rect)
                m_nPane = i;
    }
    parent->installEventFilter(this);
    m_sinceRepaint.start();
    // Shown with the next repaint of the bar it lies over (the caller's first
    // status text), not with a repaint of its own.
    if (style & WS_VISIBLE) {
        show();
        raise();
    }
    return TRUE;
}

void CProgressCtrl::DestroyWindow()
{
    if (parentWidget() != nullptr)
        parentWidget()->removeEventFilter(this);
    hide();
}

void CProgressCtrl::SetRange(short lower, short upper)
{
    SetRange32(lower, upper);
}

void CProgressCtrl::SetRange32(int lower, int upper)
{
    m_nLower = lower;
    m_nUpper = upper;
    // The limits may come in either order, but std::clamp needs the lower one first.
    m_nPos = std::clamp(m_nPos, std::min(lower, upper), std::max(lower, upper));
    update();
}

void CProgressCtrl::GetRange(int &lower, int &upper) const
{
    lower = m_nLower;
    upper = m_nUpper;
}

int CProgressCtrl::SetStep(int step)
{
    return std::exchange(m_nStep, step);
}

int CProgressCtrl::SetPos(int position)
{
    const int previous = m_nPos;
    m_nPos = std::clamp(position, std::min(m_nLower, m_nUpper), std::max(m_nLower, m_nUpper));
    RepaintWhenDue(true);
    return previous;
}

void CProgressCtrl::StepIt()
{
    m_nPos += m_nStep;
    // Overshoot wraps round: in a range of 0 to 100, a step of 30 from 90 reaches 120 and lands on
    // 20.
    if (m_nPos > m_nUpper)
        m_nPos = m_nLower + (m_nPos - m_nUpper);
    else if (m_nPos < m_nLower)
        m_nPos = m_nUpper - (m_nLower - m_nPos);
    RepaintWhenDue(false);
}

// A repaint costs far more than a step; the eye needs no more than about 60 a second.
void CProgressCtrl::RepaintWhenDue(bool force)
{
    if (!isVisible())
        return;
    // A skipped repaint loses nothing, as the position has already moved and the next one shows
    // it.
    if (!force && m_sinceRepaint.isValid() && m_sinceRepaint.elapsed() < kRepaintIntervalMs)
        return;
    m_sinceRepaint.start();
    repaint();
}

void CProgressCtrl::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect frame = rect();
    painter.fillRect(frame, palette().base());
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawRect(frame.adjusted(0, 0, -1, -1));
    const int span = m_nUpper - m_nLower;
    // An empty or reversed range shows just the frame, which also keeps the division below from
    // dividing by zero.
    if (span <= 0)
        return;
    const QRect inside = frame.adjusted(1, 1, -1, -1);
    // Multiplied before dividing, in 64 bits to avoid overflow: position 50 of 0 to 200 fills 20
    // of 80 pixels.
    const long long done = (long long)(m_nPos - m_nLower) * inside.width() / span;
    painter.fillRect(QRect(inside.left(), inside.top(), int(done), inside.height()),
                     palette().highlight());
}

bool CProgressCtrl::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize && m_nPane >= 0) {
        if (const auto *bar = qobject_cast<CStatusBar *>(parentWidget()))
            setGeometry(bar->GetItemRect(m_nPane));
    }
    return QWidget::eventFilter(watched, event);
}
