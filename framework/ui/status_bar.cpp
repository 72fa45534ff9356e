// SPDX-License-Identifier: MIT
// The status bar's panes as labels in Qt's status bar.
#include "framework/ui/status_bar.h"

#include "framework/base/resources.h"
#include "framework/ui/help_context.h"
#include "framework/ui/lock_keys.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QMainWindow>

namespace {

constexpr int kTextPadding = 3; // inside a pane's frame, each side
constexpr int kFrameWidth = 1;
constexpr int kBarPadding = 4; // above and below a pane's text: frame, gap and margin
constexpr int kKeyPollMs = 250;

bool IsKeyIndicator(UINT id)
{
    return id == ID_INDICATOR_CAPS || id == ID_INDICATOR_NUM || id == ID_INDICATOR_SCRL;
}

// One pane: keeps the whole text and shows as much of it as fits, ending in "…"
// with the whole text as the tooltip when it is cut.
class StatusPane final : public QLabel
{
public:
    // The message pane has no frame, the others a sunken one.
    explicit StatusPane(bool framed)
    {
        if (framed)
            setFrameStyle(QFrame::Panel | QFrame::Sunken);
        setIndent(kTextPadding);
        setTextFormat(Qt::PlainText);
        // The width is the pane's, never the text's: a long text is shortened instead.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Expanding);
    }

    const QString &WholeText() const { return m_strWhole; }

    void SetWholeText(const QString &text)
    {
        m_strWhole = text;
        Shorten();
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QLabel::resizeEvent(event);
        Shorten();
    }

private:
    void Shorten()
    {
        const int room = contentsRect().width() - 2 * kTextPadding;
        const QString shown = fontMetrics().elidedText(m_strWhole, Qt::ElideRight, room);
        setText(shown);
        setToolTip(shown == m_strWhole ? QString() : m_strWhole);
    }

    QString m_strWhole;
};

StatusPane *PaneOf(QLabel *label)
{
    return static_cast<StatusPane *>(label);
}

const StatusPane *PaneOf(const QLabel *label)
{
    return static_cast<const StatusPane *>(label);
}

} // namespace

CStatusBar::CStatusBar()
{
    setSizeGripEnabled(false);
    // A point smaller than the window font, as status bars are: the panes are sized
    // by their sample texts, and the message pane gets what the others leave.
    QFont small = font();
    if (small.pointSizeF() > 8.0)
        small.setPointSizeF(small.pointSizeF() - 1.0);
    setFont(small);
    m_keyTimer.setInterval(kKeyPollMs);
    connect(&m_keyTimer, &QTimer::timeout, this, &CStatusBar::UpdateKeyStates);
}

CStatusBar::~CStatusBar() = default;

BOOL CStatusBar::Create(QMainWindow *parent, DWORD style, UINT id)
{
    if (parent == nullptr)
        return FALSE;
    SetHelpContext(this, HID_BASE_RESOURCE + id);
    parent->setStatusBar(this);
    setVisible(isVisibleStyle(style));
    return TRUE;
}

void CStatusBar::RemovePanes()
{
    for (const Pane &pane : m_panes) {
        removeWidget(pane.label);
        delete pane.label;
    }
    m_panes.clear();
}

BOOL CStatusBar::SetIndicators(const UINT *ids, int count)
{
    for (int i = 0; i < count; ++i)
        if (ids[i] != ID_SEPARATOR && !hasString(ids[i]))
            return FALSE;
    RemovePanes();
    const QFontMetrics metrics(font());
    for (int i = 0; i < count; ++i) {
        const UINT id = ids[i];
        auto *label = new StatusPane(i > 0);
        label->setFont(font());
        m_panes.push_back({id, label});
        // A pane's help is its indicator's, as a command's is its id's.
        if (id != ID_SEPARATOR)
            SetHelpContext(label, HID_BASE_COMMAND + id);
        if (i == 0) {
            addWidget(label, 1);
            continue;
        }
        if (id != ID_SEPARATOR) {
            const QString sample = AfxLoadString(id);
            label->setFixedWidth(metrics.horizontalAdvance(sample)
                                 + 2 * (kTextPadding + kFrameWidth));
            label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
            if (!IsKeyIndicator(id))
                label->SetWholeText(sample);
        }
        addPermanentWidget(label);
    }
    // Fixed: the bar's height must not change with its texts, or the view's would.
    setFixedHeight(fontMetrics().height() + 2 * kBarPadding);
    UpdateKeyStates();
    return TRUE;
}

UINT CStatusBar::GetItemID(int index) const
{
    return index >= 0 && index < GetCount() ? m_panes[size_t(index)].id : 0;
}

int CStatusBar::CommandToIndex(UINT id) const
{
    for (int i = 0; i < GetCount(); ++i)
        if (m_panes[size_t(i)].id == id)
            return i;
    return -1;
}

void CStatusBar::ShowPane(int index, BOOL show)
{
    if (QLabel *label = GetPaneLabel(index))
        label->setVisible(show != FALSE);
}

void CStatusBar::FitPaneToText(int index, const QString &text)
{
    if (QLabel *label = GetPaneLabel(index); label != nullptr && index > 0)
        label->setFixedWidth(label->fontMetrics().horizontalAdvance(text)
                             + 2 * (kTextPadding + label->frameWidth()) + kTextPadding);
}

QLabel *CStatusBar::GetPaneLabel(int index) const
{
    return index >= 0 && index < GetCount() ? m_panes[size_t(index)].label : nullptr;
}

QRect CStatusBar::GetItemRect(int index) const
{
    const QLabel *label = GetPaneLabel(index);
    if (label == nullptr)
        return QRect();
    // A bar not laid out since its last change of size lays itself out now.
    if (layout() != nullptr)
        layout()->activate();
    return label->geometry();
}

BOOL CStatusBar::SetPaneText(int index, const QString &text, BOOL update)
{
    QLabel *label = GetPaneLabel(index);
    if (label == nullptr)
        return FALSE;
    StatusPane *pane = PaneOf(label);
    if (pane->WholeText() == text)
        return TRUE;
    pane->SetWholeText(text);
    // The render cycle computes a whole picture on this thread without returning to
    // the event loop: its "Working" must be on the screen before that, not after.
    if (update && pane->isVisible())
        pane->repaint();
    return TRUE;
}

QString CStatusBar::GetPaneText(int index) const
{
    const QLabel *label = GetPaneLabel(index);
    return label != nullptr ? PaneOf(label)->WholeText() : QString();
}

void CStatusBar::UpdateKeyStates()
{
    const std::optional<LockKeyState> keys = ReadLockKeys();
    for (int i = 0; i < GetCount(); ++i) {
        const UINT id = m_panes[size_t(i)].id;
        if (!IsKeyIndicator(id))
            continue;
        const bool on = keys.has_value()
            && ((id == ID_INDICATOR_CAPS && keys->caps) || (id == ID_INDICATOR_NUM && keys->num)
                || (id == ID_INDICATOR_SCRL && keys->scroll));
        SetPaneText(i, on ? AfxLoadString(id) : QString(), FALSE);
    }
}

void CStatusBar::showEvent(QShowEvent *event)
{
    QStatusBar::showEvent(event);
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        m_keyTimer.start();
    UpdateKeyStates();
}

void CStatusBar::hideEvent(QHideEvent *event)
{
    QStatusBar::hideEvent(event);
    m_keyTimer.stop();
}
