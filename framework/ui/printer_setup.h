// SPDX-License-Identifier: MIT
// The application's printer choice for the run, and the dialogs that change it.
#pragma once

#include "framework/base/framework_types.h"

#include <QPageLayout>
#include <QString>
#include <functional>
#include <memory>

class QPrinter;
class QWidget;

// Printer, paper and orientation, kept by the application for the whole run and
// handed to every print job and preview. Nothing of it is stored between runs.
class CPrinterSetup
{
public:
    // Device pixels per inch of PDF output: fine enough for any printer the file
    // goes to later, small enough that an A4 page stays near 4800 x 6900 pixels.
    static constexpr int kPdfResolution = 600;

    // A printer for one job, at the printer's own resolution as Qt reports it
    // (kPdfResolution for a PDF file). Without any installed printer and without an
    // output file it is a PDF printer without a file name, which cannot start a job.
    std::unique_ptr<QPrinter> CreatePrinter() const;
    // Keeps what the print dialog or the set-up dialog chose on printer.
    void TakeChoicesFrom(const QPrinter &printer);

    // Empty: the system's default printer.
    void SetPrinterName(const QString &name) { m_strPrinterName = name; }
    QString GetPrinterName() const { return m_strPrinterName; }
    // Non-empty: pages go into this PDF file instead of to a printer.
    void SetOutputFile(const QString &path) { m_strOutputFile = path; }
    QString GetOutputFile() const { return m_strOutputFile; }
    // Paper, orientation and margins; until set, the printer's defaults (for a
    // print queue, the paper its owner made its default).
    void SetPageLayout(const QPageLayout &layout) { m_pageLayout = layout; }
    QPageLayout GetPageLayout() const { return m_pageLayout; }

    // The application's name: the creator of its PDF files, and the name (in lower
    // case, with ".pdf") the set-up dialog proposes for a PDF file in the home folder.
    void SetApplicationName(const QString &name) { m_strApplicationName = name; }
    QString GetApplicationName() const { return m_strApplicationName; }

    // Why no job can reach the chosen printer, empty when one can: no printer
    // installed, none of that name, or a queue that is not accepting jobs. Asked
    // before the page is computed.
    QString PrinterProblem() const;

    static QStringList InstalledPrinters();

private:
    QString m_strPrinterName;
    QString m_strOutputFile;
    QString m_strApplicationName;
    QPageLayout m_pageLayout;
};

// The print dialog over printer: TRUE when the user chose to print. Unless the user
// chose a paper in the dialog's Properties, the job keeps chosenLayout (Print
// Setup's paper and orientation) when it is valid. (The Print Setup dialog and its
// runner are in print_setup_dialog.h.)
BOOL runPrintDialog(QPrinter &printer, QWidget *parent,
                    const QPageLayout &chosenLayout = QPageLayout());

// Tests answer the dialog through this; an empty hook restores the real one.
// Returns the previous hook.
using PrintDialogHook = std::function<BOOL(QPrinter &printer)>;
PrintDialogHook setPrintDialogHook(PrintDialogHook hook);
