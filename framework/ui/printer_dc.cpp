// SPDX-License-Identifier: MIT
// A device context on a printer's page, for one print job.
#include "framework/ui/printer_dc.h"

#include "framework/base/checked_save.h"

#include <QDir>
#include <QPdfWriter>
#include <QPrinter>
#include <dlfcn.h>

namespace {

bool IsPdfFile(const QPrinter &printer)
{
    return printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty();
}

// Qt's CUPS engine hands the job to the spooler when the painter ends and drops
// the answer; the spooler's last status on this thread still has it. libcups is
// loaded already whenever a job went to CUPS; without it there is nothing to ask.
QString LastSpoolerRefusal()
{
    void *cups = dlopen("libcups.so.2", RTLD_NOW | RTLD_NOLOAD);
    if (cups == nullptr)
        return QString();
    using LastError = int (*)();
    using LastErrorString = const char *(*)();
    const auto lastError = reinterpret_cast<LastError>(dlsym(cups, "cupsLastError"));
    const auto lastErrorString
        = reinterpret_cast<LastErrorString>(dlsym(cups, "cupsLastErrorString"));
    QString refusal;
    constexpr int kFirstErrorStatus = 0x0400; // IPP: below are the successful ones
    if (lastError != nullptr && lastError() >= kFirstErrorStatus)
        refusal = lastErrorString != nullptr ? QString::fromLocal8Bit(lastErrorString())
                                             : QStringLiteral("refused");
    dlclose(cups);
    return refusal;
}

} // namespace

CPrinterDC::CPrinterDC(QPrinter &printer)
    : CDC(nullptr, QSize())
    , m_printer(printer)
{ }

CPrinterDC::~CPrinterDC()
{
    if (m_painter.isActive())
        AbortDoc();
}

QRect CPrinterDC::PrintableArea(QPrinter &printer)
{
    return QRect(QPoint(0, 0), printer.pageRect(QPrinter::DevicePixel).size().toSize());
}

BOOL CPrinterDC::StartDoc(const QString &title, QString *reason)
{
    QPaintDevice *device = &m_printer;
    if (IsPdfFile(m_printer)) {
        const QString path = m_printer.outputFileName();
        m_pFile = std::make_unique<CheckedSaveFile>(path);
        if (!m_pFile->open(QIODevice::WriteOnly)) {
            *reason = QStringLiteral("%1 cannot be written: %2")
                          .arg(QDir::toNativeSeparators(path), m_pFile->errorString());
            m_pFile.reset();
            return FALSE;
        }
        m_pWriter = std::make_unique<QPdfWriter>(m_pFile.get());
        m_pWriter->setResolution(m_printer.resolution());
        m_pWriter->setPageLayout(m_printer.pageLayout());
        m_pWriter->setTitle(title);
        m_pWriter->setCreator(m_printer.creator());
        device = m_pWriter.get();
    } else {
        m_printer.setDocName(title);
    }
    if (!m_painter.begin(device)) {
        *reason = QStringLiteral("The printer %1 could not start the job.")
                      .arg(m_printer.printerName());
        m_pWriter.reset();
        m_pFile.reset();
        return FALSE;
    }
    // Pictures go into the page as they are: no JPEG.
    m_painter.setRenderHint(QPainter::LosslessImageRendering);
    AttachPainter(&m_painter, QSize(device->width(), device->height()), m_printer.resolution(),
                  m_printer.resolution());
    return TRUE;
}

BOOL CPrinterDC::EndDoc(QString *reason)
{
    const bool ended = m_painter.end();
    AttachPainter(nullptr, QSize(), m_printer.resolution(), m_printer.resolution());
    if (m_pFile) {
        m_pWriter.reset();
        const QString failure = m_pFile->commitChecked();
        const QString path = m_pFile->fileName();
        m_pFile.reset();
        if (!failure.isEmpty()) {
            *reason = QStringLiteral("%1 could not be written: %2")
                          .arg(QDir::toNativeSeparators(path), failure);
            return FALSE;
        }
        return TRUE;
    }
    if (!ended || m_printer.printerState() == QPrinter::Error) {
        *reason
            = QStringLiteral("The printer %1 could not take the job.").arg(m_printer.printerName());
        return FALSE;
    }
    if (const QString refusal = PrinterRefusal(); !refusal.isEmpty()) {
        *reason = QStringLiteral("The printer %1 refused the job: %2")
                      .arg(m_printer.printerName(), refusal);
        return FALSE;
    }
    return TRUE;
}

QString CPrinterDC::PrinterRefusal() const
{
    return m_printer.outputFormat() == QPrinter::NativeFormat ? LastSpoolerRefusal() : QString();
}

void CPrinterDC::AbortDoc()
{
    if (!m_pFile)
        m_printer.abort();
    if (m_painter.isActive())
        m_painter.end();
    AttachPainter(nullptr, QSize(), m_printer.resolution(), m_printer.resolution());
    m_pWriter.reset();
    if (m_pFile) {
        m_pFile->cancelWriting();
        m_pFile.reset();
    }
}
