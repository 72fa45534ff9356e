// SPDX-License-Identifier: MIT
// CWnd: a child window with the handlers a view overrides.
#pragma once

#include "framework/base/cmd_target.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QWidget>

// Mouse message flags: which buttons and keys were down.
inline constexpr UINT MK_LBUTTON = 0x0001;
inline constexpr UINT MK_RBUTTON = 0x0002;
inline constexpr UINT MK_SHIFT = 0x0004;
inline constexpr UINT MK_CONTROL = 0x0008;
inline constexpr UINT MK_MBUTTON = 0x0010;

// Kinds of size notification.
inline constexpr UINT SIZE_RESTORED = 0;
inline constexpr UINT SIZE_MINIMIZED = 1;
inline constexpr UINT SIZE_MAXIMIZED = 2;

class CDC;

// A child window with the layer's handlers. Qt's events arrive as the handlers
// below; a subclass overrides the ones it needs and calls the base first where the
// base does work (OnCreate, OnDestroy).
//
// Life: the owner constructs it, calls Create (which calls OnCreate), and calls
// DestroyWindow before it goes away (which calls OnDestroy once, while the parent
// windows and the document still exist).
class CWnd : public QWidget, public CCmdTarget
{
    Q_OBJECT

public:
    explicit CWnd(QWidget *parent = nullptr);
    ~CWnd() override;

    // Makes the window a child of parent and calls OnCreate; FALSE when it returned -1.
    BOOL Create(QWidget *parent);
    // Calls OnDestroy once and hides the window; the owner deletes it.
    void DestroyWindow();
    BOOL IsDestroyed() const { return m_bDestroyed; }

    // Drops anything drawn through a CClientDC and asks for a repaint of the whole
    // client area. erase is accepted for the callers' sake; the background is
    // always erased.
    void Invalidate(BOOL erase = TRUE);
    QRect GetClientRect() const { return QRect(QPoint(0, 0), ClientSize()); }
    void GetClientRect(QRect *rect) const { *rect = GetClientRect(); }
    QPoint ClientToScreen(QPoint point) const;
    void ClientToScreen(QPoint *point) const { *point = ClientToScreen(*point); }
    QPoint ScreenToClient(QPoint point) const;

    // With device pixels on, every coordinate that the handlers get or give (the
    // size, mouse points, the client rectangle, drawing, screen points and the
    // cursor functions below) counts the screen's own pixels rather than Qt's
    // device-independent ones, so a picture drawn 1:1 stays sharp on a high-DPI
    // screen. At a ratio of 1 the two are the same.
    void UseDevicePixels(bool on) { m_bDevicePixels = on; }
    // Pixels of this window's coordinates per device-independent pixel.
    qreal PixelRatio() const { return m_bDevicePixels ? devicePixelRatioF() : 1.0; }
    QSize ClientSize() const;
    // The client pixel under a position in Qt's device-independent coordinates.
    QPoint ClientPixelAt(QPointF position) const;
    // The cursor, in the same screen pixels as ClientToScreen. They hide the free
    // functions inside the window's own handlers.
    BOOL SetCursorPos(int x, int y) const;
    QPoint GetCursorPos() const;

    // What a CClientDC draws into: a transparent image of the window's size, shown
    // over the painted contents until the next repaint from any other cause.
    QImage &ClientOverlay();
    // Shows the overlay now, on top of the window's own painting.
    void ShowClientOverlay();

protected:
    virtual int OnCreate() { return 0; }
    virtual void OnDestroy() { }
    // type is SIZE_RESTORED, SIZE_MINIMIZED or SIZE_MAXIMIZED; cx, cy the client size.
    virtual void OnSize(UINT type, int cx, int cy);
    // The window's painting; CView turns it into OnDraw.
    virtual void OnPaint(CDC *dc);
    virtual void OnLButtonDown(UINT flags, QPoint point);
    virtual void OnLButtonUp(UINT flags, QPoint point);
    virtual void OnLButtonDblClk(UINT flags, QPoint point);
    virtual void OnRButtonDown(UINT flags, QPoint point);
    virtual void OnRButtonUp(UINT flags, QPoint point);
    virtual void OnRButtonDblClk(UINT flags, QPoint point);
    virtual void OnMouseMove(UINT flags, QPoint point);

    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    bool event(QEvent *event) override;

private:
    friend class CFrameWnd; // sends the first size notification at creation
    void SendSize(int cx, int cy);

    QImage m_overlay;
    bool m_bKeepOverlay = false; // the next paint is the overlay's own
    bool m_bDestroyed = false;
    bool m_bDevicePixels = false;
    QSize m_sentSize; // the size of the last notification, in the window's pixels
};

// The mouse flags (MK_*) for Qt's buttons and keys.
UINT MouseFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);
