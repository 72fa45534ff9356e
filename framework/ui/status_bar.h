// SPDX-License-Identifier: MIT
// The frame's status bar: one label per pane, named by indicator ids.
#pragma once

#include "framework/base/framework_ids.h"
#include "framework/ui/window_styles.h"

#include <QStatusBar>
#include <QString>
#include <QTimer>
#include <vector>

class QLabel;
class QMainWindow;

// Pane 0 of ID_SEPARATOR takes the width the others leave; every other pane is as
// wide as its indicator string, measured once in SetIndicators. A text that does not
// fit its pane ends in "…", and the pane then shows the whole text as its tooltip.
// The key-state panes (ID_INDICATOR_CAPS, _NUM, _SCRL) show their string while the
// key's lock is on, where the platform lets us read it (XKB on X11), and stay empty
// elsewhere.
class CStatusBar : public QStatusBar
{
    Q_OBJECT

public:
    CStatusBar();
    ~CStatusBar() override;

    // Puts the bar at the bottom of parent.
    BOOL Create(QMainWindow *parent, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM,
                UINT id = AFX_IDW_STATUS_BAR);
    // FALSE when an indicator other than ID_SEPARATOR has no string.
    BOOL SetIndicators(const UINT *ids, int count);

    int GetCount() const { return int(m_panes.size()); }
    UINT GetItemID(int index) const;
    // The index of the pane of indicator id; -1 when the bar has none.
    int CommandToIndex(UINT id) const;
    // A hidden pane takes no room: the others sit as if it were not there.
    void ShowPane(int index, BOOL show);
    // Gives a pane the width of text (set it afterwards), so that a pane of a few
    // digits does not take its widest sample's room from the message pane.
    void FitPaneToText(int index, const QString &text);
    // Pane rectangle in the bar's own coordinates; empty for an index out of range.
    QRect GetItemRect(int index) const;
    void GetItemRect(int index, QRect *rect) const { *rect = GetItemRect(index); }

    // With update TRUE the pane is repainted before this returns, so the text shows
    // also while the caller keeps the user-interface thread busy.
    BOOL SetPaneText(int index, const QString &text, BOOL update = TRUE);
    // The whole text, also when the pane shows it shortened.
    QString GetPaneText(int index) const;
    // The label that shows a pane; nullptr for an index out of range.
    QLabel *GetPaneLabel(int index) const;

    // Reads the lock keys now; done by a timer while the bar is shown.
    void UpdateKeyStates();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    struct Pane
    {
        UINT id = 0;
        QLabel *label = nullptr;
    };
    void RemovePanes();

    std::vector<Pane> m_panes;
    QTimer m_keyTimer;
};
