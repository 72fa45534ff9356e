// SPDX-License-Identifier: MIT
// CZorveView: the window onto the plane.
#pragma once

#include "engine/location.h"
#include "engine/picture.h"
#include "engine/picture_description.h"
#include "framework/ui/view.h"
#include "view/history.h"
#include "view/plane_steps.h"
#include "view/render_job.h"
#include "view/stopwatch.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <cstddef>
#include <memory>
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

// The position pane's text for pixel (px, py) of a width x height picture of the location:
// "x=%-.11f y=%-.11f" while the picture is one of doubles, and on the deep path as many
// decimals as tell neighbouring pixels apart.
QString PositionText(const Location &location, int width, int height, int px, int py);

// Where the last picture lies on the grid of the next while the next is computed: the size of
// its pixels in pixels of the next, and its top-left corner in them. In doubles, as written,
// where both pictures are of doubles; in MPFR where either is deep.
struct StandInPlacement
{
    double scale = 0.0;
    double left = 0.0;
    double top = 0.0;
};
StandInPlacement StandInPlacementFor(const PictureSpec &last, const PictureSpec &next);

// Cleared by the first size notification the view accepts: at start-up that one
// arrives before the frame's bars exist, and only the next computes a picture.
extern BOOL g_bSkipFirstSize;
// The stopwatch reading taken when "Working" is shown.
extern int g_nTimingMark;

// The window onto the plane. It holds the location on screen and the size of its
// client area, owns the picture, the stopwatch and the history, and asks for every
// new picture through RenderPicture. The picture is computed by the view's render
// job off the window's thread; the window keeps answering meanwhile, a newer request
// abandons the one in progress, and m_picture is always a finished picture. Until it
// arrives the view shows the last one moved and scaled to the new location, or a
// coarse picture first when the new one is expected to take a while. Its location and switches are
// read from the profile when it is created and written back when it is destroyed; its status texts
// go to the status bar of the frame it sits in.
class CZorveView : public CView
{
    Q_OBJECT

public:
    // profile: where the view's settings live; nullptr keeps none.
    explicit CZorveView(Profile *profile = nullptr);
    ~CZorveView() override;

    // The render cycle; with remember TRUE the new location goes on the history at
    // once. Starts the picture of m_spec and returns, unless the view waits for its
    // pictures (SetWaitsForPictures).
    void RenderPicture(BOOL remember);
    // Blocks until the picture asked for last is finished and shown; FALSE when no
    // picture is being computed.
    BOOL WaitForPicture();
    // A picture is being computed.
    BOOL IsComputing() const { return m_job.IsBusy(); }
    // With TRUE every RenderPicture returns only once its picture is finished, as for
    // a caller that reads the picture or the status texts right after each step.
    void SetWaitsForPictures(BOOL wait) { m_bWaitForPictures = wait; }
    // The job that computes the pictures; its settings say how the rows are computed.
    RenderJob &Job() { return m_job; }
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
    // Edit > Copy Location: the location as text X,Y,SCALE on the clipboard.
    void OnCopyLocation();
    // Edit > Go To Location...: the location typed or pasted, with a history step.
    void OnGoToLocation();
    void OnEditUndo();
    void OnUpdateEditUndo(CCmdUI *ui);
    void OnEditRedo();
    void OnUpdateEditRedo(CCmdUI *ui);

    // What the view shows: its location, the client size of every picture it computes,
    // the bounded switch and the iteration limit. Printing and Copy start from it too.
    const PictureSpec &GetSpec() const { return m_spec; }
    const Location &GetLocation() const { return m_location; }
    // Takes effect with the next render cycle.
    void SetLocation(const Location &location) { m_location = location; }
    void SetBounded(bool bounded) { m_spec.bounded = bounded; }
    void SetIterationLimit(int limit) { m_spec.limit = limit; }
    void SetColouring(const Colouring &colouring) { m_spec.colouring = colouring; }
    // The size of the pictures it computes; the view's own size sets it as it changes.
    void SetPictureSize(int width, int height)
    {
        m_nWidth = width;
        m_nHeight = height;
    }
    const QString &GetFavoriteName() const { return m_strFavorite; }
    void SetFavoriteName(const QString &name) { m_strFavorite = name; }
    // The client y of the zoom slider's press, -1 while no slider is shown.
    int GetSliderAnchor() const { return m_nSliderAnchor; }
    BOOL IsPrinting() const { return m_bPrinting; }
    void SetPrinting(BOOL printing) { m_bPrinting = printing; }
    const CPicture &GetPicture() const { return m_picture; }
    const CHistory &GetHistory() const { return m_history; }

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
    // A page whose colours lie beyond its palette (smooth, supersampled), in red,
    // green and blue.
    void PrintInColours(CDC *dc, CPrintInfo *info, const PictureSpec &page, RenderProgress &steps);

    // One bevel line of the zoom slider: a 2-pixel inside-frame pen, end point left out.
    void DrawSliderLine(CDC *dc, int x1, int y1, int x2, int y2, COLORREF color);

private:
    // What the view shows; printing and Copy start from it too.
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

    // Home at 640 x 480, unbounded, at the default limit, until the settings and the
    // first size say otherwise.
    static PictureSpec InitialSpec();
    // Shows next with a history entry; a location no picture can be computed for
    // (a zoom past kLargestScaleText) is refused with a beep. TRUE if shown.
    BOOL GoTo(const Location &next);
    void MapCommands();
    // The frame the view sits in, nullptr while it has none.
    CFrameWnd *Frame() const;
    CStatusBar *StatusBar() const;
    // The render cycle's progress bar over the position pane, for rows rows.
    void CreateProgressBar(CProgressCtrl &progress, int rows);
    // Hides and deletes the render cycle's progress bar, if there is one.
    void DropProgressBar();
    // The job's picture is finished: it becomes m_picture and the texts say so.
    void OnPictureFinished();
    // The progress bar follows the job's rows.
    void OnProgressTick();
    // Whether the picture of m_spec is expected to take long enough for a coarse one
    // to be worth showing first, judged by the last finished picture.
    bool ExpectsSlowPicture() const;
    // While a picture is computed: its coarse picture, or the last finished one moved
    // and scaled to the new location. FALSE when there is nothing to draw that way.
    BOOL DrawStandIn(CDC *dc);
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

    RenderJob m_job;
    // Over the status bar, which owns it as its child while the frame lives.
    QPointer<CProgressCtrl> m_pProgress;
    QTimer m_progressTimer;
    BOOL m_bWaitForPictures = FALSE;
    // Edit > Copy came while a picture was computed: it copies that picture once
    // finished, and is dropped when a newer request abandons it.
    BOOL m_bCopyWhenDone = FALSE;
    // Milliseconds per pixel per iteration allowed of the last finished picture.
    double m_lastCost = 0.0;

    Profile *m_pProfile;
    std::optional<int> m_runLimit;
    int m_storedLimit = kDefaultIterationLimit;
};
