// SPDX-License-Identifier: MIT
// Drawing with the old GDI pixel rules over a QPainter.
#include "framework/ui/dc.h"

#include <QFontMetrics>
#include <QPaintDevice>
#include <algorithm>
#include <cstdlib>

namespace {

// Draws lines, rectangles, text and images on a QPainter while keeping GDI-style state: a current
// pen, brush, position, background mode and colours. Selecting or setting state returns the old
// value, so a caller can put it back. Solid shapes are worked out as whole-pixel rectangles and
// end in the virtual FillPixels, which skips them when the painter is missing or inactive; wide
// slanted lines, text and images go to the painter directly and check IsValid themselves. The
// painter is either borrowed from the caller or begun and owned here.
QColor ToQColor(COLORREF color)
{
    return QColor(GetRValue(color), GetGValue(color), GetBValue(color));
}

// The first pixel across a line of width w centred on the line's own pixel.
int CrossStart(int at, int width)
{
    return at - width / 2;
}

} // namespace

BOOL CPen::CreatePen(int style, int width, COLORREF color)
{
    // The fields are public and can be set without coming through here, so the drawing code raises
    // the width to 1 again.
    m_nStyle = style;
    m_nWidth = std::max(width, 1);
    m_color = color;
    return TRUE;
}

BOOL CBrush::CreateSolidBrush(COLORREF color)
{
    m_bNull = false;
    m_color = color;
    return TRUE;
}

CBrush *CBrush::Null()
{
    // One shared object serves every caller. It must stay unchanged: CreateSolidBrush on it would
    // clear m_bNull and make it paint wherever it is selected.
    static CBrush brush = [] {
        CBrush nullBrush;
        nullBrush.m_bNull = true;
        return nullBrush;
    }();
    return &brush;
}

CDC::CDC(QPainter *painter, QSize size)
    : m_pPainter(painter)
    , m_size(size)
{
    // A painter that is not active has no device; the resolution then stays at the default 96.
    if (painter != nullptr && painter->device() != nullptr) {
        m_nDpiX = painter->device()->logicalDpiX();
        m_nDpiY = painter->device()->logicalDpiY();
    }
}

// device must not be null and must outlive this object. m_ownPainter is declared before m_pPainter
// in the class, so it is already built when its pointer is taken.
CDC::CDC(QPaintDevice *device)
    : m_ownPainter(std::make_unique<QPainter>(device))
    , m_pPainter(m_ownPainter.get())
    , m_size(device->width(), device->height())
    , m_nDpiX(device->logicalDpiX())
    , m_nDpiY(device->logicalDpiY())
{ }

CDC::~CDC() = default;

void CDC::EndPainting()
{
    // A borrowed painter is left alone, as ending it is its owner's business. m_pPainter keeps
    // pointing at the ended painter, which IsValid then reports as inactive.
    if (m_ownPainter && m_ownPainter->isActive())
        m_ownPainter->end();
}

void CDC::AttachPainter(QPainter *painter, QSize size, int dpiX, int dpiY)
{
    m_pPainter = painter;
    m_size = size;
    m_nDpiX = dpiX;
    m_nDpiY = dpiY;
}

void CDC::FillPixels(const QRect &rect, COLORREF color)
{
    // This check lets the line and rectangle code call in without testing the painter first.
    if (IsValid() && !rect.isEmpty())
        m_pPainter->fillRect(rect, ToQColor(color));
}

void CDC::FillSolidRect(const QRect &rect, COLORREF color)
{
    FillPixels(rect, color);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF color)
{
    FillPixels(QRect(x, y, cx, cy), color);
}

void CDC::FillRect(const QRect &rect, const CBrush *brush)
{
    if (brush != nullptr && !brush->m_bNull)
        FillPixels(rect, brush->m_color);
}

COLORREF CDC::SetPixel(int x, int y, COLORREF color)
{
    FillPixels(QRect(x, y, 1, 1), color);
    return color;
}

CPen *CDC::SelectObject(CPen *pen)
{
    // Only the pointer is kept, so a selected pen must live until another is selected. The same
    // holds for brushes.
    CPen *previous = m_pPen;
    if (pen != nullptr)
        m_pPen = pen;
    return previous;
}

CBrush *CDC::SelectObject(CBrush *brush)
{
    CBrush *previous = m_pBrush;
    if (brush != nullptr)
        m_pBrush = brush;
    return previous;
}

QPoint CDC::MoveTo(int x, int y)
{
    return std::exchange(m_position, QPoint(x, y));
}

BOOL CDC::LineTo(int x, int y)
{
    const QPoint to(x, y);
    if (m_pPen->m_nStyle != PS_NULL)
        DrawPenLine(m_position, to);
    // The position moves even with a null pen, so a following LineTo starts from the right point.
    m_position = to;
    return TRUE;
}

// Dashed styles are drawn solid: nothing here draws dashes.
void CDC::DrawPenLine(QPoint from, QPoint to)
{
    const int width = std::max(m_pPen->m_nWidth, 1);
    const COLORREF color = m_pPen->m_color;
    if (from == to)
        return;
    if (from.x() == to.x()) {
        // Drawn upwards or leftwards, the span starts one pixel after the end point, which keeps
        // the start in and the end out. From y = 5 to y = 2, top is 3 and length 3: rows 3, 4 and
        // 5.
        const int top = from.y() < to.y() ? from.y() : to.y() + 1;
        const int length = std::abs(to.y() - from.y());
        FillPixels(QRect(CrossStart(from.x(), width), top, width, length), color);
        return;
    }
    if (from.y() == to.y()) {
        const int left = from.x() < to.x() ? from.x() : to.x() + 1;
        const int length = std::abs(to.x() - from.x());
        FillPixels(QRect(left, CrossStart(from.y(), width), length, width), color);
        return;
    }
    if (width == 1) {
        // Bresenham's walk from the start, stopping before the end point.
        const int dx = std::abs(to.x() - from.x()), sx = from.x() < to.x() ? 1 : -1;
        const int dy = -std::abs(to.y() - from.y()), sy = from.y() < to.y() ? 1 : -1;
        // From (0,0) to (3,1), dx is 3, dy is -1 and error starts at 2. The walk fills (0,0),
        // (1,0) and (2,1), then reaches (3,1) and stops. dy is held negative so that one error
        // value serves both axis tests.
        int error = dx + dy;
        QPoint at = from;
        while (at != to) {
            FillPixels(QRect(at, QSize(1, 1)), color);
            // Both tests must use the value from before either step; a diagonal move is both
            // branches taken in one turn.
            const int twice = 2 * error;
            if (twice >= dy) {
                error += dy;
                at.rx() += sx;
            }
            if (twice <= dx) {
                error += dx;
                at.ry() += sy;
            }
        }
        return;
    }
    if (!IsValid())
        return;
    m_pPainter->save();
    m_pPainter->setPen(QPen(ToQColor(color), width, Qt::SolidLine, Qt::FlatCap));
    // Integer coordinates name pixel corners for the painter, so half a pixel is added to run the
    // line through pixel centres: (10,20) becomes (10.5,20.5).
    m_pPainter->drawLine(QPointF(from) + QPointF(0.5, 0.5), QPointF(to) + QPointF(0.5, 0.5));
    m_pPainter->restore();
}

// The outline of a pen wider than one pixel lies inside the rectangle for every style.
BOOL CDC::Rectangle(int left, int top, int right, int bottom)
{
    // The corners may come in any order. QRect's bottom-right point is inclusive, hence the -1:
    // (2,3) to (10,8) gives columns 2 to 9 and rows 3 to 7. Equal lefts and rights, or tops and
    // bottoms, give an empty rectangle and draw nothing.
    const QRect outer(QPoint(std::min(left, right), std::min(top, bottom)),
                      QPoint(std::max(left, right) - 1, std::max(top, bottom) - 1));
    if (outer.isEmpty())
        return TRUE;
    // The interior goes first because it covers the outline's pixels too.
    FillRect(outer, m_pBrush);
    if (m_pPen->m_nStyle == PS_NULL)
        return TRUE;
    // Capping the width at the rectangle's own size keeps each edge strip from reaching past the
    // opposite side.
    const int width = std::min({std::max(m_pPen->m_nWidth, 1), outer.width(), outer.height()});
    const COLORREF color = m_pPen->m_color;
    FillPixels(QRect(outer.left(), outer.top(), outer.width(), width), color);
    FillPixels(QRect(outer.left(), outer.bottom() - width + 1, outer.width(), width), color);
    FillPixels(QRect(outer.left(), outer.top(), width, outer.height()), color);
    FillPixels(QRect(outer.right() - width + 1, outer.top(), width, outer.height()), color);
    return TRUE;
}

int CDC::SetBkMode(int mode)
{
    return std::exchange(m_nBkMode, mode);
}

COLORREF CDC::SetBkColor(COLORREF color)
{
    return std::exchange(m_bkColor, color);
}

COLORREF CDC::SetTextColor(COLORREF color)
{
    return std::exchange(m_textColor, color);
}

QSize CDC::GetTextExtent(const QString &text) const
{
    if (!IsValid())
        return QSize();
    // Measuring against the painter's device makes the result follow that device's resolution, as
    // on a printer.
    const QFontMetrics metrics(m_pPainter->font(), m_pPainter->device());
    return QSize(metrics.horizontalAdvance(text), metrics.height());
}

BOOL CDC::TextOut(int x, int y, const QString &text)
{
    if (!IsValid())
        return FALSE;
    if (m_nBkMode == OPAQUE)
        FillPixels(QRect(QPoint(x, y), GetTextExtent(text)), m_bkColor);
    const QFontMetrics metrics(m_pPainter->font(), m_pPainter->device());
    m_pPainter->save();
    m_pPainter->setPen(ToQColor(m_textColor));
    // drawText takes the baseline, not the top: with y = 40 and an ascent of 12 the baseline is at
    // 52.
    m_pPainter->drawText(QPoint(x, y + metrics.ascent()), text);
    m_pPainter->restore();
    return TRUE;
}

BOOL CDC::BitBlt(int x, int y, int width, int height, const QImage &source, int xSource,
                 int ySource)
{
    if (!IsValid() || source.isNull())
        return FALSE;
    m_pPainter->drawImage(QPoint(x, y), source, QRect(xSource, ySource, width, height));
    return TRUE;
}

BOOL CDC::DrawIndexedPicture(int x, int y, const IndexedPicture &picture)
{
    if (!IsValid() || picture.width <= 0 || picture.height <= 0 || picture.palette.empty())
        return FALSE;
    // The indices are drawn where they are: an 8-bit indexed image over them, no copy.
    QImage indexed(picture.indices, picture.width, picture.height, qsizetype(picture.stride),
                   QImage::Format_Indexed8);
    // The table keeps the palette's order, so index n in the picture shows palette[n].
    QList<QRgb> colours;
    for (const COLORREF colour : picture.palette)
        colours.append(ToArgb(colour));
    indexed.setColorTable(colours);
    m_pPainter->drawImage(QPoint(x, y), indexed);
    return TRUE;
}

int CDC::GetDeviceCaps(int index) const
{
    switch (index) {
    case HORZRES:
        return m_size.width();
    case VERTRES:
        return m_size.height();
    case LOGPIXELSX:
        return m_nDpiX;
    case LOGPIXELSY:
        return m_nDpiY;
    default:
        return 0;
    }
}
