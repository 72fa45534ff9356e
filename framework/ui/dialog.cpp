// SPDX-License-Identifier: MIT
// CDialog: a template's controls as Qt widgets, the modal run and the notification route.
#include "framework/ui/dialog.h"

#include "framework/base/dialog_template.h"
#include "framework/base/resources.h"
#include "framework/ui/dialog_controls.h"
#include "framework/ui/frame_wnd.h"

#include <QApplication>
#include <QCloseEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <algorithm>

namespace {

// Builds a dialog from a template resource and runs it modally. DoModal creates the widgets once,
// lets OnInitDialog fill them through UpdateData, places the window and enters Qt's event loop.
// Clicks, edits, list selections, Escape and the close button all meet in Notify, which calls the
// handler registered for that code and id, or falls back to OnOK and OnCancel. These finish
// through EndDialog, whose m_bEnding flag stops the closing itself from being reported as another
// Cancel.
QWidget *OwnerWindow(QWidget *owner)
{
    return owner != nullptr ? owner->window() : nullptr;
}

Qt::FocusPolicy FocusPolicyOf(const DialogControlResource &control)
{
    // DoModal searches for StrongFocus when it picks the first control, so this choice also
    // decides what can get the initial focus.
    if (control.kind == DialogControlKind::staticText || control.kind == DialogControlKind::icon)
        return Qt::NoFocus;
    return (control.style & WS_TABSTOP) != 0 ? Qt::StrongFocus : Qt::ClickFocus;
}

QPushButton *CreateButton(const DialogControlResource &control, QWidget *parent)
{
    auto *button = new QPushButton(control.text, parent);
    // Enter is the default button's alone, wherever the focus is.
    button->setAutoDefault(false);
    button->setDefault(control.kind == DialogControlKind::defaultPushButton);
    return button;
}

QListWidget *CreateListBox(const DialogControlResource &control, QWidget *parent)
{
    auto *list = new QListWidget(parent);
    list->setSelectionMode((control.style & LBS_NOSEL) != 0 ? QAbstractItemView::NoSelection
                                                            : QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setUniformItemSizes(true);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setVerticalScrollBarPolicy((control.style & WS_VSCROLL) != 0 ? Qt::ScrollBarAsNeeded
                                                                       : Qt::ScrollBarAlwaysOff);
    if ((control.style & WS_BORDER) == 0)
        list->setFrameShape(QFrame::NoFrame);
    CListBox::SetSorted(list, (control.style & LBS_SORT) != 0);
    return list;
}

QLineEdit *CreateEdit(const DialogControlResource &control, QWidget *parent)
{
    auto *edit = new QLineEdit(control.text, parent);
    edit->setFrame((control.style & WS_BORDER) != 0);
    return edit;
}

QLabel *CreateStatic(const DialogControlResource &control, QWidget *parent)
{
    auto *label = new QLabel(control.text, parent);
    // Without this QLabel guesses the format, and a text that looks like markup would be rendered
    // as such.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

// The icon of the frame resources registered under the control's text, at the
// size of a dialog's icon.
QLabel *CreateIcon(const DialogControlResource &control, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Text that is not a number converts to 0. When no resources are found under the id, the label
    // stays empty.
    if (const FrameResources *resources = findFrameResources(control.text.toUInt())) {
        QIcon icon;
        for (const QString &path : resources->iconPaths)
            icon.addFile(path);
        label->setPixmap(icon.pixmap(32, 32));
    }
    return label;
}

} // namespace

void DDX_Text(CDataExchange *exchange, int id, QString &value)
{
    // The direction comes from the exchange: saving reads the control into value, otherwise value
    // is written to the control.
    CDialog *dialog = exchange->m_pDlgWnd;
    if (exchange->m_bSaveAndValidate)
        value = dialog->GetDlgItemText(id);
    else
        dialog->SetDlgItemText(id, value);
}

void DDX_Control(CDataExchange *exchange, int id, CDialogItem &control)
{
    // DoDataExchange runs on each UpdateData, so a control already attached by an earlier pass is
    // left as it is.
    if (!control.IsAttached())
        control.Attach(exchange->m_pDlgWnd->GetDlgItem(id));
}

CDialog::CDialog(UINT templateId, QWidget *owner)
    : QDialog(OwnerWindow(owner))
    , m_nTemplateId(templateId)
{
    // CustomizeWindowHint drops Qt's default decorations, leaving just the title, system menu and
    // close button named here.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);
    setSizeGripEnabled(false);
}

CDialog::~CDialog() = default;

DWORD CDialog::GetHelpContext() const
{
    return HID_BASE_RESOURCE + m_nTemplateId;
}

BOOL CDialog::CreateControls()
{
    // A second DoModal on the same object reuses the widgets, along with what they hold.
    if (m_bCreated)
        return TRUE;
    const DialogResource *resource = findDialogResource(m_nTemplateId);
    if (resource == nullptr)
        return FALSE;
    setWindowTitle(resource->caption);
    // The font has to be set before the base units are taken from it, since they scale the
    // dialog's size and every control's rectangle.
    setFont(dialogFont(QApplication::font(this), resource->pointSize));
    const DialogBaseUnits units = dialogBaseUnits(font());
    setFixedSize(mapDialogSize(resource->size, units));

    QWidget *previousTabStop = nullptr;
    for (const DialogControlResource &control : resource->controls) {
        QWidget *widget = CreateControl(control);
        widget->setGeometry(mapDialogRect(controlRect(*resource, control), units));
        widget->setEnabled((control.style & WS_DISABLED) == 0);
        widget->setFocusPolicy(FocusPolicyOf(control));
        setDialogControlId(widget, control.id);
        // IDC_STATIC does not identify a single control, so such controls are left out and
        // GetDlgItem cannot find them.
        if (control.id != IDC_STATIC)
            m_controls.emplace(control.id, widget);
        // Tab stops are chained in template order and other controls are skipped: for edit, label,
        // button the link goes from edit to button.
        if ((control.style & WS_TABSTOP) != 0) {
            if (previousTabStop != nullptr)
                QWidget::setTabOrder(previousTabStop, widget);
            previousTabStop = widget;
        }
        // Connecting comes last, so the text an edit is created with raises no EN_CHANGE.
        ConnectNotifications(widget, control);
    }
    m_bCreated = true;
    return TRUE;
}

QWidget *CDialog::CreateControl(const DialogControlResource &control)
{
    switch (control.kind) {
    case DialogControlKind::defaultPushButton:
    case DialogControlKind::pushButton:
        return CreateButton(control, this);
    case DialogControlKind::listBox:
        return CreateListBox(control, this);
    case DialogControlKind::edit:
        return CreateEdit(control, this);
    case DialogControlKind::icon:
        return CreateIcon(control, this);
    case DialogControlKind::staticText:
        break;
    }
    return CreateStatic(control, this);
}

// Only what the user does reaches the map: CListBox's own calls block the list's
// signals, and UpdateData shuts out the edits' changes it causes.
void CDialog::ConnectNotifications(QWidget *widget, const DialogControlResource &control)
{
    // The id is copied into the lambdas because they outlive this call and should not depend on
    // the control reference.
    const int id = control.id;
    if (auto *button = qobject_cast<QPushButton *>(widget)) {
        connect(button, &QPushButton::clicked, this, [this, id] { Notify(id, BN_CLICKED); });
    } else if (auto *edit = qobject_cast<QLineEdit *>(widget)) {
        connect(edit, &QLineEdit::textChanged, this, [this, id] { Notify(id, EN_CHANGE); });
    } else if (auto *list = qobject_cast<QListWidget *>(widget)) {
        // A list box without LBS_NOTIFY stays silent, even if handlers are registered for its id.
        if ((control.style & LBS_NOTIFY) == 0)
            return;
        connect(list, &QListWidget::itemSelectionChanged, this,
                [this, id] { Notify(id, LBN_SELCHANGE); });
        connect(list, &QListWidget::itemDoubleClicked, this,
                [this, id] { Notify(id, LBN_DBLCLK); });
    }
}

void CDialog::OnControlNotify(UINT code, int id, NotifyHandler handler)
{
    // Registering the same code and id again replaces the earlier handler.
    m_notifyMap[{code, id}] = std::move(handler);
}

void CDialog::Notify(int id, UINT code)
{
    // Changes made by UpdateData itself come back as signals and are dropped here, so filling an
    // edit does not look like typing.
    if (IsExchangingData())
        return;
    // A registered handler takes the place of the default: one for BN_CLICKED on IDOK means OnOK
    // runs only if the handler calls it.
    if (const auto found = m_notifyMap.find({code, id}); found != m_notifyMap.end()) {
        const NotifyHandler handler = found->second; // a copy: the handler may remap
        handler();
        return;
    }
    if (code != BN_CLICKED)
        return;
    if (id == IDOK)
        OnOK();
    else if (id == IDCANCEL)
        OnCancel();
}

int CDialog::DoModal()
{
    if (!CreateControls())
        return -1;
    // EndDialog leaves this flag set, so it is cleared for each run; otherwise a second run would
    // return at once after OnInitDialog.
    m_bEnding = false;
    setResult(0);
    const BOOL focusFirst = OnInitDialog();
    // OnInitDialog may already have called EndDialog. The dialog is then never shown and the
    // result given there is returned.
    if (m_bEnding)
        return result();
    // An OnInitDialog that has set the focus itself returns FALSE to keep it.
    if (focusFirst) {
        if (QWidget *first = nextInFocusChain(); first != nullptr) {
            QWidget *candidate = first;
            // The focus chain is a ring through the dialog itself, so coming back to this means
            // that no enabled tab stop exists and the focus is left alone.
            while (candidate != this
                   && (candidate->focusPolicy() != Qt::StrongFocus || !candidate->isEnabled()))
                candidate = candidate->nextInFocusChain();
            if (candidate != this)
                candidate->setFocus(Qt::TabFocusReason);
        }
    }
    // Set before exec(), so that only the owner's window is blocked rather than the whole
    // application.
    setWindowModality(Qt::WindowModal);
    CentreOnOwner();
    return exec();
}

// Qt's own placement centres the client areas and guesses the title bar; this
// centres the outer frames, taking the dialog's decorations to be the owner's.
void CDialog::CentreOnOwner()
{
    const QWidget *owner = parentWidget();
    if (owner == nullptr || !owner->isVisible())
        return;
    const QRect ownerFrame = owner->frameGeometry();
    const QRect ownerClient = owner->geometry();
    // The dialog has no frame of its own to measure before it is shown, so the owner's margins
    // stand in for it.
    const QMargins decorations(
        ownerClient.left() - ownerFrame.left(), ownerClient.top() - ownerFrame.top(),
        ownerFrame.right() - ownerClient.right(), ownerFrame.bottom() - ownerClient.bottom());
    const QSize outer = size().grownBy(decorations);
    // With an owner frame of 800 x 600 at (100,100), margins of 4 left, right and bottom and 30 on
    // top, a 300 x 200 dialog has an outer size of 308 x 234 and lands at (346,283).
    QPoint topLeft(ownerFrame.left() + (ownerFrame.width() - outer.width()) / 2,
                   ownerFrame.top() + (ownerFrame.height() - outer.height()) / 2);
    if (const QScreen *screen = owner->screen()) {
        const QRect area = screen->availableGeometry();
        // The inner max keeps the upper bound from falling below the lower one, which std::clamp
        // requires. A dialog wider than the screen is thus pinned to the left edge, and a taller
        // one below to the top.
        topLeft.setX(std::clamp(topLeft.x(), area.left(),
                                std::max(area.left(), area.left() + area.width() - outer.width())));
        topLeft.setY(std::clamp(topLeft.y(), area.top(),
                                std::max(area.top(), area.top() + area.height() - outer.height())));
    }
    // For a window, move() places the frame's corner, not the client area's, which matches the
    // outer size used above.
    move(topLeft);
}

void CDialog::EndDialog(int result)
{
    // Must be set before done(), so that accept, reject and closeEvent see the dialog as ending
    // and do not notify again.
    m_bEnding = true;
    done(result);
}

BOOL CDialog::UpdateData(BOOL saveAndValidate)
{
    if (!m_bCreated)
        return FALSE;
    // A counter rather than a flag: after a nested UpdateData returns, notifications stay shut out
    // until the outer one is done too.
    ++m_nExchangeDepth;
    CDataExchange exchange(this, saveAndValidate);
    DoDataExchange(&exchange);
    --m_nExchangeDepth;
    return TRUE;
}

BOOL CDialog::OnInitDialog()
{
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK()
{
    // The controls are read back before the dialog ends, so the values are in place when DoModal
    // returns IDOK.
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    // Nothing is read back, so this adds no changes to the exchanged variables.
    EndDialog(IDCANCEL);
}

QWidget *CDialog::GetDlgItem(int id) const
{
    const auto found = m_controls.find(id);
    return found == m_controls.end() ? nullptr : found->second;
}

void CDialog::SetDlgItemText(int id, const QString &text)
{
    setControlText(GetDlgItem(id), text);
}

QString CDialog::GetDlgItemText(int id) const
{
    return controlText(GetDlgItem(id));
}

// Enter arrives as the default button's click, not here.
void CDialog::accept()
{
    if (!m_bEnding)
        Notify(IDOK, BN_CLICKED);
}

void CDialog::reject()
{
    // QDialog calls this for Escape. Going through Notify lets a handler or an overridden OnCancel
    // keep the dialog open.
    if (!m_bEnding)
        Notify(IDCANCEL, BN_CLICKED);
}

void CDialog::closeEvent(QCloseEvent *event)
{
    // A close during the ending, or of a hidden dialog, is let through, as there is no running
    // dialog to ask.
    if (m_bEnding || !isVisible()) {
        event->accept();
        return;
    }
    // The title bar's close button is Cancel; OnCancel decides whether it ends.
    event->ignore();
    Notify(IDCANCEL, BN_CLICKED);
}

void CDialog::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        OnHelp();
        return;
    }
    // The base class must get the other keys, since it turns Enter into the default button's click
    // and Escape into reject().
    QDialog::keyPressEvent(event);
}

void CDialog::OnHelp()
{
    // A help handler comes first and takes the request alone. Without one the owner's window is
    // asked, and if that is no CFrameWnd nothing happens.
    if (m_helpHandler) {
        m_helpHandler(GetHelpContext(), HELP_CONTEXT);
        return;
    }
    if (auto *frame = qobject_cast<CFrameWnd *>(OwnerWindow(parentWidget())))
        frame->WinHelp(GetHelpContext(), HELP_CONTEXT);
}
