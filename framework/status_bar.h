// Zorve - an explorer of the Mandelbrot set.
#pragma once

#include "framework/framework_ids.h"

#include <QStatusBar>
#include <QString>
#include <QTimer>
#include <vector>

class QMainWindow;

// The frame's status bar: panes named by indicator ids. Pane 0 of ID_SEPARATOR takes
// the width the others leave; every other pane is as wide as its indicator string,
// measured once in SetIndicators. The key-state panes (ID_INDICATOR_CAPS, _NUM,
// _SCRL) show their string while the key's lock is on, where the platform lets us
// read it (XKB on X11), and stay empty elsewhere.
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
    // Pane rectangle in the bar's own coordinates; empty for an index out of range.
    QRect GetItemRect(int index) const;
    void GetItemRect(int index, QRect *rect) const { *rect = GetItemRect(index); }

    // With update TRUE the pane is repainted before this returns, so the text shows
    // also while the caller keeps the user-interface thread busy.
    BOOL SetPaneText(int index, const QString &text, BOOL update = TRUE);
    QString GetPaneText(int index) const;

    // Reads the lock keys now; done by a timer while the bar is shown.
    void UpdateKeyStates();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    struct Pane
    {
        UINT id = 0;
        int width = 0; // text width; 0 for the stretching pane
        QString text;
    };
    // The pane rectangles follow the bar's size; computed when first asked after a change.
    void Layout() const;
    int BorderWidth() const;

    std::vector<Pane> m_panes;
    mutable std::vector<QRect> m_rects;
    mutable QSize m_layoutSize;
    QTimer m_keyTimer;
};
