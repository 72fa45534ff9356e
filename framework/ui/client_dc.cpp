// SPDX-License-Identifier: MIT
// Drawing into a window's overlay, shown when the drawing ends.
#include "framework/ui/client_dc.h"

#include "framework/ui/wnd.h"

CClientDC::CClientDC(CWnd *window)
    : CDC(&window->ClientOverlay())
    , m_pWindow(window)
{
    if (IsValid())
        GetPainter()->setFont(window->font());
}

CClientDC::~CClientDC()
{
    EndPainting();
    m_pWindow->ShowClientOverlay();
}
