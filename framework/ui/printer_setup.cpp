// SPDX-License-Identifier: MIT
// The application's printer choice for the run, and the print dialog.
#include "framework/ui/printer_setup.h"

#include "framework/ui/cups_queue.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace {

PrintDialogHook &PrintHook()
{
    static PrintDialogHook hook;
    return hook;
}

// Qt's print dialog gives a printer its queue's default paper on OK, whatever paper
// the printer came with, unless the user chose one in the dialog's Properties.
// This notices whether those Properties were shown and still stand: choosing
// another printer in the dialog discards them.
class PropertiesWatch : public QObject
{
public:
    explicit PropertiesWatch(QDialog &printDialog)
        : m_printDialog(printDialog)
    {
        qApp->installEventFilter(this);
    }
    ~PropertiesWatch() override { qApp->removeEventFilter(this); }
    PropertiesWatch(const PropertiesWatch &) = delete;
    PropertiesWatch &operator=(const PropertiesWatch &) = delete;

    bool Chosen() const { return !m_properties.isNull(); }

    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (event->type() == QEvent::Show && object->isWidgetType()
            && object->inherits("QPrintPropertiesDialog") && OwnedByThePrintDialog(object))
            m_properties = static_cast<QWidget *>(object);
        return false;
    }

private:
    // Through the object tree: a dialog is a window of its own, which
    // QWidget::isAncestorOf does not look past.
    bool OwnedByThePrintDialog(const QObject *object) const
    {
        for (const QObject *owner = object->parent(); owner != nullptr; owner = owner->parent())
            if (owner == &m_printDialog)
                return true;
        return false;
    }

    QDialog &m_printDialog;
    QPointer<QWidget> m_properties;
};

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
    if (m_pageLayout.isValid()) {
        printer->setPageLayout(m_pageLayout);
    } else if (printer->outputFormat() == QPrinter::NativeFormat) {
        // Qt keeps its own default paper for a named printer; the queue's own
        // default (its media-default) is what its owner set up for it.
        const QPageSize paper = QPrinterInfo(*printer).defaultPageSize();
        if (paper.isValid())
            printer->setPageSize(paper);
    }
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
        return installed.isEmpty() ? QStringLiteral("No printer is installed.")
                                   : CupsQueueRefusal(DefaultPrinterName());
    if (!installed.contains(m_strPrinterName))
        return QStringLiteral("There is no printer named \"%1\".").arg(m_strPrinterName);
    return CupsQueueRefusal(m_strPrinterName);
}

QStringList CPrinterSetup::InstalledPrinters()
{
    return QPrinterInfo::availablePrinterNames();
}

BOOL runPrintDialog(QPrinter &printer, QWidget *parent, const QPageLayout &chosenLayout)
{
    if (PrintHook())
        return PrintHook()(printer);
    QPrintDialog dialog(&printer, parent);
    // One page: there is no range or selection to choose.
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
    const PropertiesWatch properties(dialog);
    if (dialog.exec() != QDialog::Accepted)
        return FALSE;
    if (chosenLayout.isValid() && !properties.Chosen())
        printer.setPageLayout(chosenLayout);
    return TRUE;
}

PrintDialogHook setPrintDialogHook(PrintDialogHook hook)
{
    return std::exchange(PrintHook(), std::move(hook));
}
