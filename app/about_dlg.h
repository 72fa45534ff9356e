// SPDX-License-Identifier: MIT
// The About box: dialog template 100 with the version, the legal notice and the instructions.
#pragma once

#include "framework/ui/dialog.h"

// Built on template 100. Its data exchange exchanges nothing; OnInitDialog fills
// the instruction list, and the focus goes to OK, the only control with a tab stop.
class CAboutDlg : public CDialog
{
    Q_OBJECT

public:
    // owner: the main frame, the window the box is modal to; the help window that
    // F1 opens from the box stays usable.
    explicit CAboutDlg(QWidget *owner);

protected:
    BOOL OnInitDialog() override;
};
