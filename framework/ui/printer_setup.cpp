// SPDX-License-Identifier: MIT
// The application's printer choice for the run, and the print dialog.
#include "framework/ui/printer_setup.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace {

PrintDialogHook &PrintHook()
{
    static PrintDialogHook hook;
    return hook;
}

// The printer a job without a name goes to: the system's default, or else the
// only or first one installed.
QString DefaultPrinterName()
{
    const QString name = QPrinterInfo::defaultPrinterName();
    return name.isEmpty() ? QPrinterInfo::availablePrinterNames().value(0) : name;
}

} // namespace

std::unique_ptr<QPrinter> CPrinterSetup::CreatePrinter() const
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (!m_strOutputFile.isEmpty()) {
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(m_strOutputFile);
    } else if (const QString name
               = m_strPrinterName.isEmpty() ? DefaultPrinterName() : m_strPrinterName;
               !name.isEmpty()) {
        printer->setPrinterName(name);
    }
    if (printer->outputFormat() == QPrinter::PdfFormat)
        printer->setResolution(kPdfResolution);
    if (m_pageLayout.isValid())
        printer->setPageLayout(m_pageLayout);
    printer->setCreator(m_strApplicationName);
    return printer;
}

void CPrinterSetup::TakeChoicesFrom(const QPrinter &printer)
{
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
        m_strOutputFile = printer.outputFileName();
    } else {
        m_strOutputFile.clear();
        m_strPrinterName = printer.printerName();
    }
    m_pageLayout = printer.pageLayout();
}

QString CPrinterSetup::PrinterProblem() const
{
    if (!m_strOutputFile.isEmpty())
        return QString();
    const QStringList installed = InstalledPrinters();
    if (m_strPrinterName.isEmpty())
        return installed.isEmpty() ? QStringLiteral("No printer is installed.") : QString();
    if (!installed.contains(m_strPrinterName))
        return QStringLiteral("There is no printer named \"%1\".").arg(m_strPrinterName);
    return QString();
}

QStringList CPrinterSetup::InstalledPrinters()
{
    return QPrinterInfo::availablePrinterNames();
}

BOOL runPrintDialog(QPrinter &printer, QWidget *parent)
{
    if (PrintHook())
        return PrintHook()(printer);
    QPrintDialog dialog(&printer, parent);
    // One page: there is no range or selection to choose.
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
    return dialog.exec() == QDialog::Accepted ? TRUE : FALSE;
}

PrintDialogHook setPrintDialogHook(PrintDialogHook hook)
{
    return std::exchange(PrintHook(), std::move(hook));
}
