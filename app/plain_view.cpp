// Zorve - an explorer of the Mandelbrot set.
#include "app/plain_view.h"

#include "framework/dc.h"

void CPlainView::OnDraw(CDC *dc)
{
    dc->FillSolidRect(GetClientRect(), RGB(128, 128, 128));
}
