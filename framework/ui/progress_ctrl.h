// SPDX-License-Identifier: MIT
// A progress bar laid over a rectangle of its parent, such as a status-bar pane.
#pragma once

#include "framework/base/framework_types.h"

#include <QElapsedTimer>
#include <QWidget>

class QProgressBar;

// A Qt progress bar over a rectangle of its parent. Over a pane of a CStatusBar it
// follows that pane when the bar is laid out anew; it is never part of the parent's
// layout, so showing it resizes nothing.
//
// Every step counts at once (GetPos), but during a synchronous loop the bar repaints
// itself at most about 60 times a second; showing it waits for the next repaint
// of the bar it lies over.
class CProgressCtrl : public QWidget
{
    Q_OBJECT

public:
    CProgressCtrl();
    ~CProgressCtrl() override;

    // style: WS_VISIBLE shows it at once.
    BOOL Create(DWORD style, const QRect &rect, QWidget *parent, UINT id);
    void DestroyWindow();

    // The 16-bit form: the values are taken as their low 16 bits, as callers expect.
    void SetRange(short lower, short upper);
    void SetRange32(int lower, int upper);
    void GetRange(int &lower, int &upper) const;
    // Both return the previous value.
    int SetStep(int step);
    int SetPos(int position);
    int GetPos() const { return m_nPos; }
    // Advances by the step; past the upper bound it starts again at the lower one.
    void StepIt();

    // The value the bar shows, which lags GetPos between repaints.
    int GetShownPos() const;

    static constexpr qint64 kRepaintIntervalMs = 16;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ShowPosition(bool force);

    QProgressBar *m_pBar;
    int m_nLower = 0;
    int m_nUpper = 100;
    int m_nStep = 10;
    int m_nPos = 0;
    QWidget *m_pPane = nullptr; // the status-bar pane it lies over
    QElapsedTimer m_sinceRepaint;
};
