// SPDX-License-Identifier: MIT
// The view's print job and print preview.
#include "framework/base/document.h"
#include "framework/base/resources.h"
#include "framework/ui/frame_wnd.h"
#include "framework/ui/message_box.h"
#include "framework/ui/print_info.h"
#include "framework/ui/print_preview.h"
#include "framework/ui/printer_dc.h"
#include "framework/ui/printer_setup.h"
#include "framework/ui/view.h"

#include <QDir>
#include <QPrinter>
#include <new>

namespace {

// Runs a view's print job and opens its preview, both through the same overridable handlers.
// OnFilePrint has a printer prepared, draws the page between OnBeginPrinting and OnEndPrinting and
// leaves the outcome in m_lastPrintJob; the preview moves its CPrintInfo into a CPreviewView that
// the frame is given. Preparation has to come first, because the device context and the page
// rectangle are made from the printer it stores in info. The printer set-up and the message pane
// are reached through the frame, which is looked up as the view's top-level window and is null for
// a view outside any frame.
CFrameWnd *FrameOf(const QWidget *view)
{
    return qobject_cast<CFrameWnd *>(view->window());
}

// OnEndPrinting for every way out of a job once OnBeginPrinting has run.
class EndPrintingGuard
{
public:
    // end is called from the destructor, so it must not throw: destructors are noexcept by default
    // and an exception leaving one ends the program.
    explicit EndPrintingGuard(std::function<void()> end)
        : m_end(std::move(end))
    { }
    ~EndPrintingGuard() { m_end(); }
    // A copy would call end a second time.
    EndPrintingGuard(const EndPrintingGuard &) = delete;
    EndPrintingGuard &operator=(const EndPrintingGuard &) = delete;

private:
    std::function<void()> m_end;
};

} // namespace

CPrintInfo::CPrintInfo() = default;
CPrintInfo::~CPrintInfo() = default;

BOOL CView::OnPreparePrinting(CPrintInfo *info)
{
    return DoPreparePrinting(info);
}

BOOL CView::DoPreparePrinting(CPrintInfo *info)
{
    static CPrinterSetup unownedSetup; // a view outside any frame prints with the defaults
    const CFrameWnd *frame = FrameOf(this);
    CPrinterSetup *setup = frame != nullptr ? frame->GetPrinterSetup() : nullptr;
    if (setup == nullptr)
        setup = &unownedSetup;
    info->m_pPrinter = setup->CreatePrinter();
    QPrinter &printer = *info->m_pPrinter;
    const QString title = m_pDocument != nullptr ? m_pDocument->GetTitle() : QString();
    printer.setDocName(title);
    // A preview leaves before the printer is asked for problems, so a queue that takes no jobs
    // does not keep the page from being previewed.
    if (info->m_bPreview)
        return TRUE;
    if (info->m_bDirect) {
        if (const QString problem = setup->PrinterProblem(); !problem.isEmpty()) {
            ReportPrintFailure(problem);
            return FALSE;
        }
        return TRUE;
    }
    // Without a printer the dialog offers only a PDF file: suggest one by the title.
    if (printer.outputFormat() == QPrinter::PdfFormat && printer.outputFileName().isEmpty())
        printer.setOutputFileName(QDir::home().filePath(
            (title.isEmpty() ? QStringLiteral("print") : title) + QStringLiteral(".pdf")));
    if (!runPrintDialog(printer, window(), setup->GetPageLayout()))
        return FALSE;
    // The dialog may have changed the output format, and with it the resolution.
    if (printer.outputFormat() == QPrinter::PdfFormat)
        printer.setResolution(CPrinterSetup::kPdfResolution);
    // PrinterProblem below asks the set-up, not this QPrinter, so the user's choices have to be in
    // the set-up first.
    setup->TakeChoicesFrom(printer);
    // A queue that takes no jobs is named before the page is computed.
    if (const QString problem = setup->PrinterProblem(); !problem.isEmpty()) {
        ReportPrintFailure(problem);
        return FALSE;
    }
    return TRUE;
}

void CView::OnFilePrint(UINT id)
{
    CPrintInfo info;
    info.m_bDirect = id == ID_FILE_PRINT_DIRECT ? TRUE : FALSE;
    // Preset for the early return below: a FALSE without a report stays Cancelled, one after a
    // report has already become Failed.
    m_lastPrintJob = PrintJobResult::Cancelled; // ReportPrintFailure makes it Failed
    if (!OnPreparePrinting(&info) || !info.m_pPrinter)
        return;
    CPrinterDC dc(*info.m_pPrinter);
    QString failure;
    {
        OnBeginPrinting(&dc, &info);
        // Made only after OnBeginPrinting has returned, and after dc and info, so both still exist
        // when OnEndPrinting uses them. The enclosing block ends the guard before a failure is
        // reported, so the view has finished its clean-up by the time the message box opens.
        const EndPrintingGuard guard([&] { OnEndPrinting(&dc, &info); });
        const QString title = m_pDocument != nullptr ? m_pDocument->GetTitle() : QString();
        if (dc.StartDoc(title, &failure)) {
            info.m_rectDraw = QRect(0, 0, dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES));
            try {
                // Only a lack of memory becomes a reported failure; another exception leaves the
                // function, with OnEndPrinting still run by the guard.
                OnPrint(&dc, &info);
            } catch (const std::bad_alloc &) {
                info.m_strFailure = QStringLiteral("There is not enough memory for the page.");
            }
            // OnPrint returns nothing, so a page that could not be drawn is known by the text in
            // m_strFailure, and the job is then aborted instead of ended.
            if (!info.m_strFailure.isEmpty()) {
                dc.AbortDoc();
                failure = info.m_strFailure;
            } else {
                dc.EndDoc(&failure);
            }
        }
    }
    if (!failure.isEmpty()) {
        ReportPrintFailure(failure);
        return;
    }
    m_lastPrintJob = PrintJobResult::Printed;
}

void CView::ReportPrintFailure(const QString &reason)
{
    m_lastPrintJob = PrintJobResult::Failed;
    // Whatever the page's drawing wrote in the message pane, the job did not print.
    if (CFrameWnd *frame = FrameOf(this))
        frame->SetMessageText(AfxLoadString(AFX_IDS_IDLEMESSAGE));
    const QString text = hasString(AFX_IDP_FAILED_TO_PRINT)
        ? AfxLoadString(AFX_IDP_FAILED_TO_PRINT)
        : QStringLiteral("The page was not printed.");
    AfxMessageBox(reason.isEmpty() ? text : text + QLatin1Char('\n') + reason,
                  MB_OK | MB_ICONEXCLAMATION);
}

void CView::OnFilePrintPreview()
{
    CFrameWnd *frame = FrameOf(this);
    // A frame holds one preview at a time; a second request while it is open does nothing.
    if (frame == nullptr || frame->GetPrintPreview() != nullptr)
        return;
    auto info = std::make_unique<CPrintInfo>();
    info->m_bPreview = TRUE;
    if (!OnPreparePrinting(info.get()) || !info->m_pPrinter)
        return;
    info->m_rectDraw = CPrinterDC::PrintableArea(*info->m_pPrinter);
    // There is no painter behind this context: OnBeginPrinting can ask for the size of the page
    // but has nothing to draw on. It must run before info is moved into the preview below, which
    // leaves the local pointer null.
    CDC noDevice(nullptr, info->m_rectDraw.size());
    OnBeginPrinting(&noDevice, info.get());
    auto *preview = new CPreviewView(
        std::move(info), [this](CDC *dc, CPrintInfo *pageInfo) { OnPrint(dc, pageInfo); });
    // The frame may end the preview after the view has been deleted; the QPointer is null by then
    // and OnEndPrinting is skipped.
    QPointer<CView> view(this);
    frame->BeginPrintPreview(preview, [view](CPrintInfo *endInfo) {
        if (!view)
            return;
        // noDevice is gone once OnFilePrintPreview returns, so the end gets a context of its own
        // with the same page size.
        CDC endDevice(nullptr, endInfo->m_rectDraw.size());
        view->OnEndPrinting(&endDevice, endInfo);
    });
}
