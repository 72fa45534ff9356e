// SPDX-License-Identifier: MIT
// The progress control over a Qt progress bar, with a limit on its repaints.
#include "framework/ui/progress_ctrl.h"

#include "framework/ui/status_bar.h"
#include "framework/ui/window_styles.h"

#include <QEvent>
#include <QLabel>
#include <QProgressBar>

CProgressCtrl::CProgressCtrl()
    : m_pBar(new QProgressBar(this))
{
    m_pBar->setTextVisible(false);
    m_pBar->setRange(m_nLower, m_nUpper);
    m_pBar->setValue(m_nPos);
}

CProgressCtrl::~CProgressCtrl() = default;

BOOL CProgressCtrl::Create(DWORD style, const QRect &rect, QWidget *parent, UINT)
{
    if (parent == nullptr)
        return FALSE;
    setParent(parent);
    setGeometry(rect);
    m_pPane = nullptr;
    if (const auto *bar = qobject_cast<CStatusBar *>(parent)) {
        for (int i = 0; i < bar->GetCount(); ++i)
            if (bar->GetItemRect(i) == rect)
                m_pPane = bar->GetPaneLabel(i);
    }
    if (m_pPane != nullptr)
        m_pPane->installEventFilter(this);
    m_sinceRepaint.start();
    // Shown with the next repaint of the bar it lies over (the caller's first
    // status text), not with a repaint of its own.
    if (isVisibleStyle(style)) {
        show();
        raise();
    }
    return TRUE;
}

void CProgressCtrl::DestroyWindow()
{
    if (m_pPane != nullptr)
        m_pPane->removeEventFilter(this);
    m_pPane = nullptr;
    hide();
}

void CProgressCtrl::SetRange(short lower, short upper)
{
    SetRange32(lower, upper);
}

// An empty or inverted range shows an empty bar: Qt would show a busy indicator
// for an empty one.
void CProgressCtrl::SetRange32(int lower, int upper)
{
    m_nLower = lower;
    m_nUpper = upper;
    m_nPos = std::clamp(m_nPos, std::min(lower, upper), std::max(lower, upper));
    if (upper > lower)
        m_pBar->setRange(lower, upper);
    else
        m_pBar->setRange(0, 1);
    ShowPosition(true);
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
    ShowPosition(true);
    return previous;
}

void CProgressCtrl::StepIt()
{
    m_nPos += m_nStep;
    if (m_nPos > m_nUpper)
        m_nPos = m_nLower + (m_nPos - m_nUpper);
    else if (m_nPos < m_nLower)
        m_nPos = m_nUpper - (m_nLower - m_nPos);
    ShowPosition(false);
}

int CProgressCtrl::GetShownPos() const
{
    return m_nUpper > m_nLower ? m_pBar->value() : m_nLower;
}

// A repaint costs far more than a step; the eye needs no more than about 60 a second.
// The repaint is explicit because the caller may keep the event loop from running.
void CProgressCtrl::ShowPosition(bool force)
{
    if (!force && m_sinceRepaint.isValid() && m_sinceRepaint.elapsed() < kRepaintIntervalMs)
        return;
    m_pBar->setValue(m_nUpper > m_nLower ? m_nPos : 0);
    if (!isVisible())
        return;
    m_sinceRepaint.start();
    m_pBar->repaint();
}

void CProgressCtrl::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_pBar->setGeometry(rect());
}

bool CProgressCtrl::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_pPane && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        setGeometry(m_pPane->geometry());
    return QWidget::eventFilter(watched, event);
}
