// SPDX-License-Identifier: MIT
// The view's focus, mouse tracking and erase before painting.
#include "framework/ui/view.h"

CView::CView(QWidget *parent)
    : CWnd(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true); // moves without a button reach OnMouseMove
    setAutoFillBackground(true); // the erase in the window colour before every paint
    setBackgroundRole(QPalette::Window);
}

CView::~CView() = default;

void CView::OnPaint(CDC *dc)
{
    OnDraw(dc);
}
