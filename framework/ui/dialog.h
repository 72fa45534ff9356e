// SPDX-License-Identifier: MIT
// Modal dialogs built from a template, with data exchange and a map of control notifications.
#pragma once

#include "framework/base/framework_types.h"

#include <QDialog>
#include <QString>
#include <functional>
#include <map>
#include <utility>

class CDialog;
class CDialogItem;
struct DialogControlResource;

// One exchange between a dialog's members and its controls.
class CDataExchange
{
public:
    CDataExchange(CDialog *dialog, BOOL saveAndValidate)
        : m_pDlgWnd(dialog)
        , m_bSaveAndValidate(saveAndValidate)
    { }

    CDialog *const m_pDlgWnd;
    // TRUE: controls to members; FALSE: members to controls.
    const BOOL m_bSaveAndValidate;
};

// The text of control id: read into value, or written from it.
void DDX_Text(CDataExchange *exchange, int id, QString &value);
// Binds control to the dialog's control id (once; later exchanges do nothing).
void DDX_Control(CDataExchange *exchange, int id, CDialogItem &control);

// A modal dialog box laid out from a registered template (dialog_template.h).
//
// DoModal creates the controls, calls OnInitDialog and runs until OnOK or
// OnCancel ends it with EndDialog; it returns the code given there (IDOK,
// IDCANCEL), or -1 when there is no such template. The dialog is modal to its
// owner's window only and centred on it; its size is fixed.
//
// Keys: Enter presses the default button wherever the focus is; Escape and the
// title bar's close button are Cancel; Tab follows the template's order through
// the controls marked WS_TABSTOP; F1 asks for the help context
// HID_BASE_RESOURCE + template id.
class CDialog : public QDialog
{
    Q_OBJECT

public:
    using NotifyHandler = std::function<void()>;
    using HelpHandler = std::function<void(DWORD context, UINT command)>;

    // owner: the window the dialog belongs to, normally the main frame (any of
    // its children stands for it); nullptr for none.
    explicit CDialog(UINT templateId, QWidget *owner = nullptr);
    ~CDialog() override;

    virtual int DoModal();
    void EndDialog(int result);

    // saveAndValidate TRUE reads the controls into the members, FALSE writes
    // them. Control notifications raised meanwhile are not delivered.
    BOOL UpdateData(BOOL saveAndValidate = TRUE);
    BOOL IsExchangingData() const { return m_nExchangeDepth > 0; }

    UINT GetTemplateId() const { return m_nTemplateId; }
    // nullptr before the controls exist or for an unknown id.
    QWidget *GetDlgItem(int id) const;
    void SetDlgItemText(int id, const QString &text);
    QString GetDlgItemText(int id) const;

    // Where F1 goes: by default the owner's frame (its WinHelp).
    void SetHelpHandler(HelpHandler handler) { m_helpHandler = std::move(handler); }
    DWORD GetHelpContext() const;

    // Qt's ways in for OK and Cancel (a platform gesture, Escape): as the buttons.
    void accept() override;
    void reject() override;

protected:
    virtual void DoDataExchange(CDataExchange *) { }
    // The base exchanges data toward the controls; TRUE puts the focus on the
    // first control in tab order, FALSE leaves it where the dialog put it.
    virtual BOOL OnInitDialog();
    // The base reads the controls back and ends with IDOK.
    virtual void OnOK();
    // The base ends with IDCANCEL.
    virtual void OnCancel();

    // The message map: handler runs when control id sends code (BN_CLICKED,
    // EN_CHANGE, LBN_SELCHANGE ...). Without an entry, BN_CLICKED of IDOK and
    // IDCANCEL reach OnOK and OnCancel.
    void OnControlNotify(UINT code, int id, NotifyHandler handler);

    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    BOOL CreateControls();
    QWidget *CreateControl(const DialogControlResource &control);
    void ConnectNotifications(QWidget *widget, const DialogControlResource &control);
    void Notify(int id, UINT code);
    void CentreOnOwner();
    void OnHelp();

    const UINT m_nTemplateId;
    bool m_bCreated = false;
    bool m_bEnding = false; // EndDialog is closing the window
    int m_nExchangeDepth = 0;
    std::map<std::pair<UINT, int>, NotifyHandler> m_notifyMap; // by code, id
    std::map<int, QWidget *> m_controls; // by id; statics share IDC_STATIC and are left out
    HelpHandler m_helpHandler;
};
