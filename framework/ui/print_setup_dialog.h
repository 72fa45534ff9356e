// SPDX-License-Identifier: MIT
// The Print Setup dialog: printer, paper and orientation for the rest of the run.
#pragma once

#include "framework/base/framework_types.h"

#include <QDialog>
#include <functional>

class CPrinterSetup;
class QButtonGroup;
class QComboBox;
class QLineEdit;

// Shows the set-up it is given; ApplyTo writes the choices back after OK.
// The PDF entry of the printer list prints into the file named beside it.
class CPrintSetupDialog : public QDialog
{
    Q_OBJECT

public:
    CPrintSetupDialog(const CPrinterSetup &setup, QWidget *parent = nullptr);
    ~CPrintSetupDialog() override;

    void ApplyTo(CPrinterSetup &setup) const;

private:
    void PrinterChosen();
    bool PdfChosen() const;

    QComboBox *m_pPrinter = nullptr;
    QLineEdit *m_pOutputFile = nullptr;
    QComboBox *m_pPaper = nullptr;
    QButtonGroup *m_pOrientation = nullptr;
};

// The Print Setup dialog over setup: TRUE when the user accepted a change.
BOOL runPrintSetupDialog(CPrinterSetup &setup, QWidget *parent);

// Tests answer the dialog through this; an empty hook restores the real one.
// Returns the previous hook.
using PrintSetupDialogHook = std::function<BOOL(CPrinterSetup &setup)>;
PrintSetupDialogHook setPrintSetupDialogHook(PrintSetupDialogHook hook);
