// SPDX-License-Identifier: MIT
// A device context on a printer's page, for one print job.
#include "framework/ui/printer_dc.h"

#include "framework/base/checked_save.h"
#include "framework/base/pdf_page.h"
#include "framework/ui/cups_queue.h"

#include <QDir>
#include <QPrintEngine>
#include <QPrinter>
#include <algorithm>
#include <thread>

namespace {

// Over the resolution this gives points per device pixel: 72 / 600 = 0.12 at 600 dpi.
constexpr double kPointsPerInch = 72.0;

bool IsPdf(const QPrinter &printer)
{
    return printer.outputFormat() == QPrinter::PdfFormat;
}

// Threads a page's pictures are deflated on: blocks of a few hundred rows each keep
// their compression; more than this gains nothing measurable on a page.
int DeflateThreads()
{
    constexpr unsigned kMost = 16;
    // hardware_concurrency() may return 0 when the count is unknown; the clamp turns that into 1,
    // and 32 into 16.
    return int(std::clamp(std::thread::hardware_concurrency(), 1u, kMost));
}

// Qt's CUPS engine keeps the job options chosen in the print dialog's Properties under
// this property, as name, value pairs.
constexpr auto kCupsOptionsProperty = QPrintEngine::PrintEnginePropertyKey(0xfe00);

// What the spooler is told with the job, as Qt's own CUPS engine tells it: the
// paper, copies, sides, orientation and the Properties' choices.
CupsJobOptions JobOptions(QPrinter &printer)
{
    CupsJobOptions options;
    const QPageLayout layout = printer.pageLayout();
    options.push_back({"media", layout.pageSize().key().toLocal8Bit()});
    // A single copy is left unsaid, and collating is mentioned only when there are several copies
    // to collate.
    if (printer.copyCount() > 1) {
        options.push_back({"copies", QByteArray::number(printer.copyCount())});
        if (printer.collateCopies())
            options.push_back({"Collate", "True"});
    }
    switch (printer.duplex()) {
    case QPrinter::DuplexNone:
        options.push_back({"sides", "one-sided"});
        break;
    case QPrinter::DuplexLongSide:
        options.push_back({"sides", "two-sided-long-edge"});
        break;
    case QPrinter::DuplexShortSide:
        options.push_back({"sides", "two-sided-short-edge"});
        break;
    case QPrinter::DuplexAuto: // the printer's choice of edge, by the page's orientation
        options.push_back({"sides",
                           layout.orientation() == QPageLayout::Portrait ? "two-sided-long-edge"
                                                                         : "two-sided-short-edge"});
        break;
    }
    if (layout.orientation() == QPageLayout::Landscape)
        options.push_back({"landscape", ""});
    // A printer without an engine simply adds no further options.
    const QStringList chosen = printer.printEngine() != nullptr
        ? printer.printEngine()->property(kCupsOptionsProperty).toStringList()
        : QStringList();
    // Steps by pairs and drops a last name without a value: five strings give two options.
    for (qsizetype i = 0; i + 1 < chosen.size(); i += 2)
        options.push_back({chosen[i].toLocal8Bit(), chosen[i + 1].toLocal8Bit()});
    return options;
}

// Grey printing (chosen in the print dialog) prints each colour as its grey, as Qt's
// own PDF writer does.
COLORREF AsPrinted(const QPrinter &printer, COLORREF colour)
{
    // Colours pass unchanged unless grey was chosen. qGray weighs the channels 11, 16 and 5 out of
    // 32, so pure red becomes 255 * 11 / 32 = 87 in all three.
    if (printer.colorMode() != QPrinter::GrayScale)
        return colour;
    const int grey = qGray(GetRValue(colour), GetGValue(colour), GetBValue(colour));
    return RGB(grey, grey, grey);
}

} // namespace

// Keeps a reference, so the printer must outlive the DC. There is no size to draw on until
// StartDoc sets one.
CPrinterDC::CPrinterDC(QPrinter &printer)
    : CDC(nullptr, QSize())
    , m_printer(printer)
{ }

// m_pPage exists exactly while a job is open: StartDoc makes it once nothing can fail any more,
// and EndJob drops it. After EndDoc there is nothing left to abandon.
CPrinterDC::~CPrinterDC()
{
    if (m_pPage)
        AbortDoc();
}

// Keeps only the size of the page rectangle; its offset on the paper comes back in PagePoint.
QRect CPrinterDC::PrintableArea(QPrinter &printer)
{
    return QRect(QPoint(0, 0), printer.pageRect(QPrinter::DevicePixel).size().toSize());
}

// Every failure returns before m_pPage is made, so later drawing calls return FALSE. The reason is
// written without a null check: pass a valid pointer.
BOOL CPrinterDC::StartDoc(const QString &title, QString *reason)
{
    const QString path = m_printer.outputFileName();
    // A PDF job needs its file, a print job its queue.
    if (IsPdf(m_printer) ? path.isEmpty() : m_printer.printerName().isEmpty()) {
        *reason = QStringLiteral("The printer %1 could not start the job.")
                      .arg(m_printer.printerName());
        return FALSE;
    }
    // Only a PDF job gets m_pFile, and EndDoc tells the two kinds of job apart by it.
    if (IsPdf(m_printer)) {
        m_pFile = std::make_unique<CheckedSaveFile>(path);
        if (!m_pFile->open(QIODevice::WriteOnly)) {
            *reason = QStringLiteral("%1 cannot be written: %2")
                          .arg(QDir::toNativeSeparators(path), m_pFile->errorString());
            m_pFile.reset();
            return FALSE;
        }
    }
    m_printer.setDocName(title);
    m_strTitle = title;
    // The page is the full paper, not the printable area, because PagePoint adds the margins
    // itself.
    m_pPage = std::make_unique<PdfPage>(m_printer.pageLayout().fullRect(QPageLayout::Point).size());
    // There is no painter: pictures go straight to m_pPage, while size and resolution describe the
    // printer's page.
    AttachPainter(nullptr, PrintableArea(m_printer).size(), m_printer.resolution(),
                  m_printer.resolution());
    return TRUE;
}

// With margins of 18 points at 600 dpi, pixel (300, 600) lies at 18 + 36 = 54 points across and 18
// + 72 = 90 down.
QPointF CPrinterDC::PagePoint(int x, int y) const
{
    const QPointF corner = m_printer.pageLayout().paintRect(QPageLayout::Point).topLeft();
    return corner + QPointF(x, y) * (kPointsPerInch / m_printer.resolution());
}

// Lengths are scaled without the margin: 300 pixels at 600 dpi are 36 points.
QSizeF CPrinterDC::PageSize(int width, int height) const
{
    return QSizeF(width, height) * (kPointsPerInch / m_printer.resolution());
}

// Refuses a call outside a job, an empty picture and a palette that 8-bit indices could not
// address.
BOOL CPrinterDC::DrawIndexedPicture(int x, int y, const IndexedPicture &picture)
{
    if (!m_pPage || picture.width <= 0 || picture.height <= 0 || picture.palette.empty()
        || picture.palette.size() > 256)
        return FALSE;
    // Grey printing alters the palette of this copy only; the caller's picture is const, and the
    // pixel indices stay valid.
    IndexedPicture printed = picture;
    for (COLORREF &colour : printed.palette)
        colour = AsPrinted(m_printer, colour);
    m_pPage->AddIndexedPicture(printed, PagePoint(x, y), PageSize(picture.width, picture.height),
                               DeflateThreads());
    return TRUE;
}

// Cuts the request down to what the source holds and moves the target by the same amount. With
// xSource = -10 and width = 50, a wide enough source gives its columns 0 to 39, placed at x + 10.
BOOL CPrinterDC::BitBlt(int x, int y, int width, int height, const QImage &source, int xSource,
                        int ySource)
{
    const QRect part = QRect(xSource, ySource, width, height).intersected(source.rect());
    // Outside a job, or with no overlap with the source, nothing is added and the caller gets
    // FALSE.
    if (!m_pPage || part.isEmpty())
        return FALSE;
    QImage rgb = source.copy(part).convertToFormat(QImage::Format_RGB888);
    // Grey is converted back to three equal channels, because AddRgbPicture is handed RGB888
    // either way.
    if (m_printer.colorMode() == QPrinter::GrayScale)
        rgb = rgb.convertToFormat(QImage::Format_Grayscale8).convertToFormat(QImage::Format_RGB888);
    // QImage pads its rows to four bytes, so the row length goes along: 5 pixels take 15 bytes in
    // a row of 16.
    m_pPage->AddRgbPicture(rgb.width(), rgb.height(), rgb.constBits(), rgb.bytesPerLine(),
                           PagePoint(x + part.x() - xSource, y + part.y() - ySource),
                           PageSize(rgb.width(), rgb.height()), DeflateThreads());
    return TRUE;
}

// Once a job is open, each path through here calls EndJob before the outcome is known, so a failed
// job is over too and cannot be ended twice.
BOOL CPrinterDC::EndDoc(QString *reason)
{
    if (!m_pPage) {
        *reason
            = QStringLiteral("The printer %1 could not take the job.").arg(m_printer.printerName());
        return FALSE;
    }
    const QString creator = m_printer.creator();
    if (m_pFile) {
        m_pPage->WriteTo(*m_pFile, m_strTitle, creator); // a failed write is the commit's
        // Must follow WriteTo, since it destroys the page being written.
        EndJob();
        const QString failure = m_pFile->commitChecked();
        // Fetched before the file object is dropped, for the message below.
        const QString path = m_pFile->fileName();
        m_pFile.reset();
        if (!failure.isEmpty()) {
            *reason = QStringLiteral("%1 could not be written: %2")
                          .arg(QDir::toNativeSeparators(path), failure);
            return FALSE;
        }
        return TRUE;
    }
    // The document has to be built before EndJob frees the page; only the finished bytes go to the
    // queue.
    const QByteArray document = m_pPage->Document(m_strTitle, creator);
    const CupsJobOptions options = JobOptions(m_printer);
    EndJob();
    const QString queue = m_printer.printerName();
    // An empty refusal means that the queue took the job.
    if (const QString refusal = SubmitToCupsQueue(queue, m_strTitle, document, options);
        !refusal.isEmpty()) {
        *reason = QStringLiteral("The printer %1 refused the job: %2").arg(queue, refusal);
        return FALSE;
    }
    return TRUE;
}

// Drops the page and the drawing size but leaves m_pFile, which EndDoc still has to commit and
// AbortDoc to cancel.
void CPrinterDC::EndJob()
{
    m_pPage.reset();
    AttachPainter(nullptr, QSize(), m_printer.resolution(), m_printer.resolution());
}

// Harmless without a job, when there is neither page nor file to drop. The file is cancelled
// before it is released, so the unfinished output does not replace an earlier one.
void CPrinterDC::AbortDoc()
{
    EndJob();
    if (m_pFile) {
        m_pFile->cancelWriting();
        m_pFile.reset();
    }
}
