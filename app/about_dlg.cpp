// SPDX-License-Identifier: MIT
// The About box: its instruction list.
#include "app/about_dlg.h"

#include "framework/ui/dialog_controls.h"
#include "res/about_text.h"
#include "res/command_ids.h"
#include "res/dialog_ids.h"

// Fills the instruction list when the dialog opens: the base class sets up first, then a list
// wrapper is attached to the control and takes the lines in order.
CAboutDlg::CAboutDlg(QWidget *owner)
    : CDialog(IDD_ABOUTBOX, owner)
{ }

BOOL CAboutDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CListBox instructions;
    instructions.Attach(GetDlgItem(IDC_INSTRUCTIONS));
    for (const QString &line : AboutInstructionLines())
        instructions.AddString(line);
    return TRUE;
}
