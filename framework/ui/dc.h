// SPDX-License-Identifier: MIT
// CDC, CPen and CBrush: drawing in device pixels.
#pragma once

#include "engine/colors.h" // the colours it draws are the pictures' own
#include "framework/base/framework_types.h"
#include "framework/base/indexed_picture.h"

#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QRect>
#include <QString>
#include <memory>

// Pens and background modes.
inline constexpr int PS_SOLID = 0;
inline constexpr int PS_NULL = 5;
inline constexpr int PS_INSIDEFRAME = 6;
inline constexpr int TRANSPARENT = 1;
inline constexpr int OPAQUE = 2;

// GetDeviceCaps indices.
inline constexpr int HORZRES = 8;
inline constexpr int VERTRES = 10;
inline constexpr int LOGPIXELSX = 88;
inline constexpr int LOGPIXELSY = 90;

// A pen for CDC lines and rectangle outlines. PS_INSIDEFRAME draws lines as PS_SOLID
// does; for a rectangle it keeps the whole outline inside the rectangle.
class CPen
{
public:
    CPen() = default;
    CPen(int style, int width, COLORREF color) { CreatePen(style, width, color); }
    virtual ~CPen() = default;
    BOOL CreatePen(int style, int width, COLORREF color);
    BOOL DeleteObject() { return TRUE; }

    int m_nStyle = PS_SOLID;
    int m_nWidth = 1; // pixels; 0 counts as 1
    COLORREF m_color = RGB(0, 0, 0);
};

// A brush for FillRect and rectangle interiors; a null brush fills nothing.
class CBrush
{
public:
    CBrush() = default;
    explicit CBrush(COLORREF color) { CreateSolidBrush(color); }
    virtual ~CBrush() = default;
    BOOL CreateSolidBrush(COLORREF color);
    BOOL DeleteObject() { return TRUE; }
    static CBrush *Null();

    bool m_bNull = false;
    COLORREF m_color = RGB(255, 255, 255);
};

// Drawing over a QPainter in device pixels, with the pixel rules of the old GDI
// calls the view's code was written for:
// - rectangles are (left, top) to (right, bottom) with right and bottom left out;
// - LineTo leaves out its end point. A pen of width w covers, across the line, the
//   w pixels from -w/2 (integer half, toward zero) on: a 2-pixel vertical line at
//   x covers columns x - 1 and x, a 3-pixel one x - 1 to x + 1. Along the line it
//   covers exactly the rows (or columns) from the start up to the end, excluded;
//   slanted lines of width 1 take the pixels of Bresenham's walk, wider slanted
//   lines are drawn by Qt with flat ends;
// - TextOut puts the top-left corner of the text's box at the point given.
// The same calls work while a widget paints, on an image and on a printer.
class CDC
{
public:
    // Draws through painter, which the caller keeps; size is the device's size in pixels.
    CDC(QPainter *painter, QSize size);
    // Begins its own painter on device (an image, a printer) and ends it when destroyed.
    explicit CDC(QPaintDevice *device);
    virtual ~CDC();
    CDC(const CDC &) = delete;
    CDC &operator=(const CDC &) = delete;

    QPainter *GetPainter() const { return m_pPainter; }
    BOOL IsValid() const { return m_pPainter != nullptr && m_pPainter->isActive(); }

    void FillSolidRect(const QRect &rect, COLORREF color);
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF color);
    void FillRect(const QRect &rect, const CBrush *brush);
    // Returns the colour set (the device's own is not read back).
    COLORREF SetPixel(int x, int y, COLORREF color);
    COLORREF SetPixel(QPoint point, COLORREF color)
    {
        return SetPixel(point.x(), point.y(), color);
    }

    // Both return the object selected before; a null argument selects nothing.
    CPen *SelectObject(CPen *pen);
    CBrush *SelectObject(CBrush *brush);

    // Returns the previous current position.
    QPoint MoveTo(int x, int y);
    QPoint MoveTo(QPoint point) { return MoveTo(point.x(), point.y()); }
    BOOL LineTo(int x, int y);
    BOOL LineTo(QPoint point) { return LineTo(point.x(), point.y()); }
    QPoint GetCurrentPosition() const { return m_position; }
    // Outline with the current pen, inside with the current brush.
    BOOL Rectangle(int left, int top, int right, int bottom);

    int SetBkMode(int mode);
    int GetBkMode() const { return m_nBkMode; }
    COLORREF SetBkColor(COLORREF color);
    COLORREF SetTextColor(COLORREF color);
    BOOL TextOut(int x, int y, const QString &text);
    QSize GetTextExtent(const QString &text) const;

    // Copies width x height pixels of source from (xSource, ySource) to (x, y).
    virtual BOOL BitBlt(int x, int y, int width, int height, const QImage &source, int xSource,
                        int ySource);
    // Puts the whole picture with its top-left pixel at (x, y), one device pixel a pixel.
    virtual BOOL DrawIndexedPicture(int x, int y, const IndexedPicture &picture);
    // HORZRES, VERTRES (pixels), LOGPIXELSX, LOGPIXELSY (dots per inch).
    int GetDeviceCaps(int index) const;

protected:
    // Ends the painter this CDC began; later calls draw nothing.
    void EndPainting();
    // For a device whose painter begins after construction (a printer's job).
    void AttachPainter(QPainter *painter, QSize size, int dpiX, int dpiY);
    // Every pixel the calls above draw goes through here.
    virtual void FillPixels(const QRect &rect, COLORREF color);

private:
    void DrawPenLine(QPoint from, QPoint to);

    std::unique_ptr<QPainter> m_ownPainter;
    QPainter *m_pPainter = nullptr;
    QSize m_size;
    int m_nDpiX = 96;
    int m_nDpiY = 96;

    CPen m_defaultPen;
    CBrush m_defaultBrush;
    CPen *m_pPen = &m_defaultPen;
    CBrush *m_pBrush = &m_defaultBrush;
    QPoint m_position;
    int m_nBkMode = OPAQUE;
    COLORREF m_bkColor = RGB(255, 255, 255);
    COLORREF m_textColor = RGB(0, 0, 0);
};
