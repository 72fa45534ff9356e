// SPDX-License-Identifier: MIT
// CIterationLimitDlg: asks for the iteration limit, typed or picked from the presets.
#pragma once

#include "framework/ui/dialog.h"
#include "framework/ui/dialog_controls.h"

#include <QString>
#include <optional>

// The limit a typed text stands for: a whole number from kMinIterationLimit to
// kMaxIterationLimit, in decimal digits, with blanks around it and commas between
// digit groups allowed ("1,000,000"); nothing for any other text.
std::optional<int> ParseIterationLimit(const QString &text);

// The Iteration Limit dialog (template 131). The caller sets m_nLimit before DoModal;
// after IDOK it holds the limit chosen. A preset button puts its number in the box;
// OK with a text that is no limit keeps the dialog open, beeps and says what is
// allowed. F1 opens the dialog's help topic.
class CIterationLimitDlg : public CDialog
{
    Q_OBJECT

public:
    explicit CIterationLimitDlg(QWidget *owner = nullptr);
    ~CIterationLimitDlg() override;

    int m_nLimit;
    CEdit m_edit;
    CStatic m_range;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange *exchange) override;
    void OnOK() override;

private:
    void OnPreset(int limit);
};
