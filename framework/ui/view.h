// SPDX-License-Identifier: MIT
// CView: the frame's client window that shows the document.
#pragma once

#include "framework/ui/wnd.h"

class CDocument;

// The frame's client window showing the document. The frame creates it, binds the
// document, makes it the focus (so the frame's accelerators reach the commands) and
// puts it first on the command route.
class CView : public CWnd
{
    Q_OBJECT

public:
    explicit CView(QWidget *parent = nullptr);
    ~CView() override;

    CDocument *GetDocument() const { return m_pDocument; }
    void SetDocument(CDocument *document) { m_pDocument = document; }

    // Called once after the frame and its bars exist and the document is loaded.
    virtual void OnInitialUpdate() { }

protected:
    // Paints the client area after the background has been erased in the window colour.
    virtual void OnDraw(CDC *dc) = 0;
    void OnPaint(CDC *dc) override;

private:
    CDocument *m_pDocument = nullptr;
};
