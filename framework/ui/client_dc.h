// SPDX-License-Identifier: MIT
// CClientDC: drawing onto a window outside its paint event.
#pragma once

#include "framework/ui/dc.h"

class CWnd;

// Drawing straight onto a window outside its paint event. It draws into the window's
// overlay image; when it is destroyed the window repaints at once with the overlay
// on top, and the next repaint from any other cause removes it again.
class CClientDC : public CDC
{
public:
    explicit CClientDC(CWnd *window);
    ~CClientDC() override;

private:
    CWnd *m_pWindow;
};
