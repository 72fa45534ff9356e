// Zorve - an explorer of the Mandelbrot set.
#include "framework/status_bar.h"

#include "framework/lock_keys.h"
#include "framework/resources.h"

#include <QGuiApplication>
#include <QMainWindow>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

namespace {

// Lays out and paints a row of panes by itself instead of using QStatusBar's own layout.
// SetIndicators measures the panes, Layout turns the widths into rectangles, and GetItemRect hands
// these out to painting and to partial repaints, recomputing them first when they are stale.
// Lock-key states are polled and go through SetPaneText, which ignores a text that has not
// changed.
constexpr int kMargin = 2; // around the row of panes
constexpr int kGap = 2; // between panes
constexpr int kTextPadding = 3; // inside a pane's border, each side
constexpr int kKeyPollMs = 250;

// The string of such a pane serves as its width sample and appears only while the lock is on.
bool IsKeyIndicator(UINT id)
{
    return id == ID_INDICATOR_CAPS || id == ID_INDICATOR_NUM || id == ID_INDICATOR_SCRL;
}

} // namespace

CStatusBar::CStatusBar()
{
    setSizeGripEnabled(false);
    // A point smaller than the window font, as status bars are: the panes are sized
    // by their sample texts, and the message pane gets what the others leave.
    QFont small = font();
    // A font sized in pixels reports -1 here and keeps its size, as does one of 8 points or less.
    if (small.pointSizeF() > 8.0)
        small.setPointSizeF(small.pointSizeF() - 1.0);
    setFont(small);
    setFixedHeight(sizeHint().height());
    m_keyTimer.setInterval(kKeyPollMs);
    connect(&m_keyTimer, &QTimer::timeout, this, &CStatusBar::UpdateKeyStates);
}

CStatusBar::~CStatusBar() = default;

BOOL CStatusBar::Create(QMainWindow *parent, DWORD style, UINT)
{
    if (parent == nullptr)
        return FALSE;
    // The main window takes ownership of the bar.
    parent->setStatusBar(this);
    setVisible((style & WS_VISIBLE) != 0);
    return TRUE;
}

BOOL CStatusBar::SetIndicators(const UINT *ids, int count)
{
    // Built aside, so that an id without a string leaves the present panes untouched.
    std::vector<Pane> panes;
    const QFontMetrics metrics(font());
    for (int i = 0; i < count; ++i) {
        Pane pane;
        pane.id = ids[i];
        if (pane.id != ID_SEPARATOR) {
            if (!AfxHasString(pane.id))
                return FALSE;
            const QString sample = AfxLoadString(pane.id);
            pane.width = metrics.horizontalAdvance(sample);
            // Key panes start blank; UpdateKeyStates below fills in those whose lock is on.
            if (!IsKeyIndicator(pane.id))
                pane.text = sample;
        }
        panes.push_back(pane);
    }
    m_panes = std::move(panes);
    // Fixed: Qt's own status-bar layout would otherwise change the height later,
    // and with it the view's size.
    setFixedHeight(sizeHint().height());
    // Needed even at an unchanged size: GetItemRect compares only the size and the number of
    // panes, so it would miss new widths.
    Layout();
    UpdateKeyStates();
    update();
    return TRUE;
}

UINT CStatusBar::GetItemID(int index) const
{
    return index >= 0 && index < GetCount() ? m_panes[size_t(index)].id : 0;
}

QRect CStatusBar::GetItemRect(int index) const
{
    if (m_layoutSize != size() || m_rects.size() != m_panes.size())
        Layout();
    return index >= 0 && index < int(m_rects.size()) ? m_rects[size_t(index)] : QRect();
}

BOOL CStatusBar::SetPaneText(int index, const QString &text, BOOL update)
{
    if (index < 0 || index >= GetCount())
        return FALSE;
    Pane &pane = m_panes[size_t(index)];
    // Keeps the key poll from repainting the panes four times a second.
    if (pane.text == text)
        return TRUE;
    pane.text = text;
    // repaint, not update: the caller may keep the event loop from running.
    if (update && isVisible())
        repaint(GetItemRect(index));
    else
        QWidget::update(GetItemRect(index));
    return TRUE;
}

QString CStatusBar::GetPaneText(int index) const
{
    return index >= 0 && index < GetCount() ? m_panes[size_t(index)].text : QString();
}

void CStatusBar::UpdateKeyStates()
{
    const std::optional<LockKeyState> keys = ReadLockKeys();
    for (int i = 0; i < GetCount(); ++i) {
        const UINT id = m_panes[size_t(i)].id;
        if (!IsKeyIndicator(id))
            continue;
        // When the keys cannot be read, every lock counts as off.
        const bool on = keys.has_value()
            && ((id == ID_INDICATOR_CAPS && keys->caps) || (id == ID_INDICATOR_NUM && keys->num)
                || (id == ID_INDICATOR_SCRL && keys->scroll));
        // A queued repaint is enough here, since the timer's calls come from a running event loop.
        SetPaneText(i, on ? AfxLoadString(id) : QString(), FALSE);
    }
}

int CStatusBar::BorderWidth() const
{
    return 1;
}

QSize CStatusBar::sizeHint() const
{
    // The text height plus 2 * (2 + 1 + 1) = 8 pixels.
    const int height = fontMetrics().height() + 2 * (kMargin + BorderWidth() + 1);
    int width = 2 * kMargin;
    // Each pane adds its text width plus 2 * (3 + 1) + 2 = 10 pixels; a separator has a text width
    // of 0.
    for (const Pane &pane : m_panes)
        width += pane.width + 2 * (kTextPadding + BorderWidth()) + kGap;
    return QSize(width, height);
}

QSize CStatusBar::minimumSizeHint() const
{
    // A width of 0 lets the window become narrower than the panes together.
    return QSize(0, sizeHint().height());
}

// Panes other than the first sit from the right at their measured widths; the
// first takes what is left, down to nothing.
void CStatusBar::Layout() const
{
    // Remembers the size these rectangles belong to, which GetItemRect checks before using them.
    m_layoutSize = size();
    m_rects.assign(m_panes.size(), QRect());
    const int top = kMargin;
    const int height = std::max(0, this->height() - 2 * kMargin);
    int right = width() - kMargin;
    // The test comes before the decrement, so three panes are visited as 2 and then 1, and pane 0
    // is left for the end.
    for (size_t i = m_panes.size(); i-- > 1;) {
        const int paneWidth = m_panes[i].width + 2 * (kTextPadding + BorderWidth());
        // In a bar 400 wide, a last pane with 40 pixels of text is 48 wide and starts at 398 - 48
        // = 350; the next one ends at 348.
        m_rects[i] = QRect(right - paneWidth, top, paneWidth, height);
        right -= paneWidth + kGap;
    }
    // The gap is already taken off the right edge. The width stops at 0 when the others use up the
    // bar.
    if (!m_panes.empty())
        m_rects[0] = QRect(kMargin, top, std::max(0, right - kMargin), height);
}

void CStatusBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    for (int i = 0; i < GetCount(); ++i) {
        const QRect pane = GetItemRect(i);
        if (i > 0) {
            painter.setPen(palette().color(QPalette::Dark));
            painter.drawLine(pane.topLeft(), pane.topRight());
            painter.drawLine(pane.topLeft(), pane.bottomLeft());
            painter.setPen(palette().color(QPalette::Light));
            painter.drawLine(pane.bottomLeft(), pane.bottomRight());
            painter.drawLine(pane.topRight(), pane.bottomRight());
        }
        // Pane 0 is drawn without a border, so its text needs the padding alone.
        const int inset = i > 0 ? BorderWidth() + kTextPadding : kTextPadding;
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(pane.adjusted(inset, 0, -inset, 0),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         m_panes[size_t(i)].text);
    }
}

void CStatusBar::resizeEvent(QResizeEvent *event)
{
    QStatusBar::resizeEvent(event);
    update();
}

void CStatusBar::showEvent(QShowEvent *event)
{
    QStatusBar::showEvent(event);
    // Polling is limited to X11 and to the time the bar is shown.
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        m_keyTimer.start();
    // The locks may have changed while the bar was hidden and the timer stopped.
    UpdateKeyStates();
}

void CStatusBar::hideEvent(QHideEvent *event)
{
    QStatusBar::hideEvent(event);
    m_keyTimer.stop();
}
