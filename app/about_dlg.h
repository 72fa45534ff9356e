// SPDX-License-Identifier: MIT
// The About box, laid out from dialog template 100 in dialog units.
#pragma once

#include "framework/base/framework_ids.h"

#include <QDialog>
#include <functional>
#include <map>

class QListWidget;
class QPushButton;

// The pixels of a dialog unit: a quarter of the font's average letter width across,
// an eighth of its height down.
struct DialogUnits
{
    int averageWidth = 1;
    int height = 1;
    static DialogUnits Of(const QFont &font);
    QRect ToPixels(const QRect &dialogUnits) const;
};

// The About box: version, legal notice and the 24 lines of instructions. Modal to
// its owner's window only, so that the help window stays usable; OK, Enter and
// Escape close it; F1 asks for its help.
class CAboutDlg : public QDialog
{
    Q_OBJECT

public:
    using HelpHandler = std::function<void(DWORD context, UINT command)>;

    // owner: the main frame (any of its children stands for it); help: where F1 goes.
    CAboutDlg(QWidget *owner, HelpHandler help);

    // OnInitDialog, then the box runs until closed; IDOK or IDCANCEL.
    int DoModal();
    DWORD GetHelpContext() const { return HID_BASE_RESOURCE + m_nTemplateId; }

    // Control id -> widget; the statics that nobody addresses are left out.
    QWidget *GetDlgItem(int id) const;
    QListWidget *Instructions() const;
    QPushButton *OkButton() const;

protected:
    // Fills the instruction list; TRUE: the focus goes to OK, the only tab stop.
    virtual BOOL OnInitDialog();
    void keyPressEvent(QKeyEvent *event) override;

private:
    void CreateControls();

    int m_nTemplateId = 0;
    HelpHandler m_help;
    std::map<int, QWidget *> m_controls;
};
