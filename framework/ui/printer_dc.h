// SPDX-License-Identifier: MIT
// A device context on a printer's page, for one print job.
#pragma once

#include "framework/ui/dc.h"

#include <QString>
#include <memory>

class CheckedSaveFile;
class PdfPage;
class QPrinter;

// Puts pictures on one page in the printer's device pixels, origin at the printable
// area's top-left corner, pixel for pixel. The page is a PDF document the DC writes
// itself: an indexed picture goes in with its palette at 4 or 8 bits a pixel,
// deflated, and no full-colour copy of it is made. Pictures are all a page gets
// here; lines, rectangles and text draw nothing.
// A PDF file is written through a file that replaces the named one only when every
// byte was written, so a failed job leaves an earlier file as it was; a print queue
// gets the finished document from the print system (CUPS).
class CPrinterDC : public CDC
{
public:
    explicit CPrinterDC(QPrinter &printer);
    // Abandons a job that was started and not ended.
    ~CPrinterDC() override;

    // The printable area, (0, 0) to its size in device pixels.
    static QRect PrintableArea(QPrinter &printer);

    // Starts the job (opens the file). FALSE with the reason when it cannot start;
    // nothing is drawn then.
    BOOL StartDoc(const QString &title, QString *reason);
    // Ends the job and hands it over. FALSE with the reason when the file could not
    // be written or the printer refused the job.
    BOOL EndDoc(QString *reason);
    // Ends a started job without handing anything over.
    void AbortDoc();

    BOOL BitBlt(int x, int y, int width, int height, const QImage &source, int xSource,
                int ySource) override;
    BOOL DrawIndexedPicture(int x, int y, const IndexedPicture &picture) override;

private:
    // Device pixels to points on the page, from its top-left corner.
    QPointF PagePoint(int x, int y) const;
    QSizeF PageSize(int width, int height) const;
    void EndJob();

    QPrinter &m_printer;
    QString m_strTitle;
    std::unique_ptr<CheckedSaveFile> m_pFile;
    std::unique_ptr<PdfPage> m_pPage;
};
