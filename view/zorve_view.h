// SPDX-License-Identifier: MIT
// CZorveView: the window onto the plane.
#pragma once

#include "engine/location.h"
#include "engine/picture.h"
#include "engine/picture_spec.h"
#include "framework/ui/view.h"
#include "view/history.h"
#include "view/plane_steps.h"
#include "view/stopwatch.h"

#include <QElapsedTimer>
#include <QString>
#include <cstddef>
#include <optional>

class CCmdUI;
class CFrameWnd;
class CProgressCtrl;
class CStatusBar;
class Profile;

// The printed picture's size for a printable area of pw x ph device pixels and a
// view of vw x vh: the full width, and the height clamped so that the picture is
// never relatively taller than the view.
QSize PrintedPictureSize(int pw, int ph, int vw, int vh);

// Cleared by the first size notification the view accepts: at start-up that one
// arrives before the frame's bars exist, and only the next computes a picture.
extern BOOL g_bSkipFirstSize;
// The stopwatch reading taken when "Working" is shown.
extern int g_nTimingMark;

// The window onto the plane. It holds the location on screen and the size of its
// client area, owns the picture, the stopwatch and the history, and computes every
// new picture through RenderPicture, which runs to its end on the user-interface
// thread before anything is painted. Its location and switches are read from the
// profile when it is created and written back when it is destroyed; its status texts
// go to the status bar of the frame it sits in.
class CZorveView : public CView
{
    Q_OBJECT

public:
    // profile: where the view's settings live; nullptr keeps none.
    explicit CZorveView(Profile *profile = nullptr);
    ~CZorveView() override;

    // The render cycle; with remember TRUE the new location goes on the history.
    void RenderPicture(BOOL remember);
    // "Working" when starting, otherwise "Done - pixels in milliseconds".
    void ShowTiming(BOOL starting, int pixels);
    void ShowScale();
    // The limit's pane of the status bar: "limit = N" while the limit is not the
    // default one, hidden while it is.
    void ShowLimit();
    // The iteration limit for this run only (the command line's --limit): it replaces
    // the stored one when the view is created, and the stored one is kept unless the
    // user sets another. Call before the view is created.
    void SetRunIterationLimit(int limit) { m_runLimit = limit; }
    // Writes one pane of its frame's status bar, shown at once.
    void SetStatusText(int pane, const QString &text);

    // Commands of the view.
    void OnCrossHair();
    void OnUpdateCrossHair(CCmdUI *ui);
    void OnBounded();
    void OnUpdateBounded(CCmdUI *ui);
    void OnIterationLimit();
    void OnColours();
    void OnHome();
    void OnFavorite();
    void OnSmallWindow();
    void OnEditCopy();
    void OnEditUndo();
    void OnUpdateEditUndo(CCmdUI *ui);
    void OnEditRedo();
    void OnUpdateEditRedo(CCmdUI *ui);

    // What the view shows: its location, the client size of every picture it computes,
    // the bounded switch and the iteration limit. Printing and Copy start from it too.
    PictureSpec m_spec = InitialSpec();
    // Its location and size under the names the rest of the view and its users know.
    int &m_nWidth = m_spec.width;
    int &m_nHeight = m_spec.height;
    Location &m_location = m_spec.location;
    QString m_strFavorite;
    // Zoom slider: the client y of the press, -1 while no slider is shown.
    int m_nSliderAnchor = -1;
    BOOL m_bPrinting = FALSE;
    CPicture m_picture;
    CHistory m_history;

protected:
    int OnCreate() override;
    void OnDestroy() override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnDraw(CDC *dc) override;
    void OnLButtonDown(UINT flags, QPoint point) override;
    void OnRButtonDown(UINT flags, QPoint point) override;
    void OnMouseMove(UINT flags, QPoint point) override;
    void OnRButtonUp(UINT flags, QPoint point) override;
    void OnRButtonDblClk(UINT flags, QPoint point) override;
    // The wheel zooms at the pointer; arrows pan, plus and minus zoom about the centre.
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

    // Printing: one page of the current location at the printer's resolution; the
    // preview draws only the outline of the area the picture will cover. The printer
    // is chosen as the framework's CView does it.
    void OnBeginPrinting(CDC *dc, CPrintInfo *info) override;
    void OnPrint(CDC *dc, CPrintInfo *info) override;
    void OnEndPrinting(CDC *dc, CPrintInfo *info) override;

    // One bevel line of the zoom slider: a 2-pixel inside-frame pen, end point left out.
    void DrawSliderLine(CDC *dc, int x1, int y1, int x2, int y2, COLORREF color);

private:
    // Home at 640 x 480, unbounded, at the default limit, until the settings and the
    // first size say otherwise.
    static PictureSpec InitialSpec();
    // Shows next with a history entry; a location no picture can be computed for
    // (a zoom past the largest double) is refused with a beep. TRUE if shown.
    BOOL GoTo(const Location &next);
    void MapCommands();
    // The frame the view sits in, nullptr while it has none.
    CFrameWnd *Frame() const;
    CStatusBar *StatusBar() const;
    // The render cycle's progress bar over the position pane, for rows rows.
    void CreateProgressBar(CProgressCtrl &progress, int rows);
    // Asks the frame to refresh the enabled and checked states after a change.
    void StateChanged() const;
    // A band or the zoom slider is being dragged: the wheel and the keys wait.
    BOOL IsDragging() const;
    // The location a key moves to; none for keys that are not the view's own.
    std::optional<Location> KeyMove(const QKeyEvent &event) const;
    // The burst in progress is still the top of the history and has not rested.
    BOOL ContinuesWheelBurst() const;

    // Zoom slider: the screen column that holds the cursor, and screen y minus client
    // y at the press.
    int m_nPinX = 0;
    int m_nPinOffsetY = 0;
    BOOL m_bCrossHair = FALSE;
    CStopwatch m_stopwatch;

    // Partial notches, and the entry that the notches of the burst in progress share:
    // the top of the undo stack at this depth, while it holds the burst's location.
    WheelNotchCounter m_wheelNotches;
    std::size_t m_nWheelBurstDepth = 0;
    Location m_wheelBurstLocation;
    QElapsedTimer m_wheelBurstClock;

    Profile *m_pProfile;
    std::optional<int> m_runLimit;
    int m_storedLimit = kDefaultIterationLimit;
};
