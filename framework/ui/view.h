// SPDX-License-Identifier: MIT
// CView: the frame's client window that shows the document.
#pragma once

#include "framework/base/framework_ids.h"
#include "framework/ui/wnd.h"

class CDocument;
struct CPrintInfo;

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

    // Printing: the print dialog (none for ID_FILE_PRINT_DIRECT), then one page
    // through OnPreparePrinting, OnBeginPrinting, OnPrint and OnEndPrinting. Once
    // OnBeginPrinting has run, OnEndPrinting runs whatever becomes of the job. A job
    // that cannot start or fails is reported once in a message box.
    void OnFilePrint(UINT id = ID_FILE_PRINT);
    // The preview of the page in place of the view, until the frame ends it.
    void OnFilePrintPreview();
    enum class PrintJobResult { None, Printed, Cancelled, Failed };
    // How the last OnFilePrint ended.
    PrintJobResult GetLastPrintJobResult() const { return m_lastPrintJob; }

protected:
    // Returns DoPreparePrinting(info) unless a view does more.
    virtual BOOL OnPreparePrinting(CPrintInfo *info);
    // Makes info's printer from the application's set-up and, unless the job is
    // direct or a preview, lets the user choose in the print dialog. FALSE when the
    // user cancelled or no printer can be had (reported).
    BOOL DoPreparePrinting(CPrintInfo *info);
    virtual void OnBeginPrinting(CDC *, CPrintInfo *) { }
    // Draws the page; the base draws nothing.
    virtual void OnPrint(CDC *, CPrintInfo *) { }
    virtual void OnEndPrinting(CDC *, CPrintInfo *) { }

    // Paints the client area after the background has been erased in the window colour.
    virtual void OnDraw(CDC *dc) = 0;
    void OnPaint(CDC *dc) override;

private:
    void ReportPrintFailure(const QString &reason);

    CDocument *m_pDocument = nullptr;
    PrintJobResult m_lastPrintJob = PrintJobResult::None;
};
