// Zorve - an explorer of the Mandelbrot set.
#pragma once

#include "framework/view.h"

// A view that only paints its client area grey: the frame's client until the
// Mandelbrot view is built in.
class CPlainView : public CView
{
    Q_OBJECT

public:
    using CView::CView;

protected:
    void OnDraw(CDC *dc) override;
};
