// SPDX-License-Identifier: MIT
// A device context on a printer's page, for one print job.
#pragma once

#include "framework/ui/dc.h"

#include <QPainter>
#include <QString>
#include <memory>

class CheckedSaveFile;
class QPdfWriter;
class QPrinter;

// Draws in the printer's device pixels, origin at the printable area's top-left
// corner; BitBlt puts a picture there pixel for pixel, without compression losses.
// PDF output goes through a file that replaces the named one only when every byte
// was written, so a failed job leaves an earlier file as it was.
class CPrinterDC : public CDC
{
public:
    explicit CPrinterDC(QPrinter &printer);
    // Abandons a job that was started and not ended.
    ~CPrinterDC() override;

    // The printable area, (0, 0) to its size in device pixels.
    static QRect PrintableArea(QPrinter &printer);

    // Starts the job (opens the file or the spool). FALSE with the reason when it
    // cannot start; nothing is drawn then.
    BOOL StartDoc(const QString &title, QString *reason);
    // Ends the job and hands it over. FALSE with the reason when the file could not
    // be written or the printer refused the job.
    BOOL EndDoc(QString *reason);
    // Ends a started job without handing anything over.
    void AbortDoc();

private:
    QString PrinterRefusal() const;

    QPrinter &m_printer;
    QPainter m_painter;
    std::unique_ptr<CheckedSaveFile> m_pFile;
    std::unique_ptr<QPdfWriter> m_pWriter;
};
