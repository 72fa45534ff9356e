// SPDX-License-Identifier: MIT
// CGoToLocationDlg: asks for a location typed or pasted as X,Y,SCALE.
#pragma once

#include "engine/location.h"
#include "framework/ui/dialog.h"
#include "framework/ui/dialog_controls.h"

// The Go To Location dialog (template 132). The caller sets m_location before DoModal; the
// box shows it as X,Y,SCALE, selected, so that typing or pasting replaces it. After IDOK
// m_location holds the location typed, with every digit. OK with a text that is no location
// keeps the dialog open, beeps and says what a location is. F1 opens the dialog's help topic.
class CGoToLocationDlg : public CDialog
{
    Q_OBJECT

public:
    explicit CGoToLocationDlg(QWidget *owner = nullptr);
    ~CGoToLocationDlg() override;

    Location m_location;
    CEdit m_edit;
    CStatic m_form;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange *exchange) override;
    void OnOK() override;
};
