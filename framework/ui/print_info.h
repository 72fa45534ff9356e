// SPDX-License-Identifier: MIT
// What the printing machinery tells a view about the job it is drawing.
#pragma once

#include "framework/base/framework_types.h"

#include <QRect>
#include <QString>
#include <memory>

class QPrinter;

// One print job or print preview, from OnPreparePrinting to OnEndPrinting.
struct CPrintInfo
{
    CPrintInfo();
    ~CPrintInfo();
    CPrintInfo(const CPrintInfo &) = delete;
    CPrintInfo &operator=(const CPrintInfo &) = delete;

    // Nonzero while the page is drawn for the print preview.
    BOOL m_bPreview = FALSE;
    // Nonzero for a job without the print dialog (ID_FILE_PRINT_DIRECT).
    BOOL m_bDirect = FALSE;
    // The printable area in the printer's device pixels, origin at its top-left
    // corner; the same in the preview, whose DC maps these units to the screen.
    QRect m_rectDraw;
    UINT m_nCurPage = 1;
    // The printer of the job, made by DoPreparePrinting from the application's
    // set-up and the dialog's choices.
    std::unique_ptr<QPrinter> m_pPrinter;
    // Set by OnPrint when the page could not be made: the job is abandoned and
    // this text reported in its place.
    QString m_strFailure;
};
