// Zorve - an explorer of the Mandelbrot set.
#include "framework/message_box.h"

#include "framework/win_app.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

namespace {

// Sends each message box or file dialog to a replaceable hook or to a modal Qt dialog. The choice
// is made anew at every request: a hook that is set answers alone, an empty one leaves the request
// to Qt. Both hooks live in function-local statics, so they exist from their first use and start
// out empty. Windows-style type bits become Qt buttons and an icon on the way in, and the button
// pressed becomes an ID code on the way out.
MessageBoxHook &MessageHook()
{
    static MessageBoxHook hook;
    return hook;
}

FileDialogHook &FileHook()
{
    static FileDialogHook hook;
    return hook;
}

QString Caption()
{
    const CWinApp *app = AfxGetApp();
    return app != nullptr ? app->m_pszAppName : QApplication::applicationName();
}

QMessageBox::Icon IconOf(UINT type)
{
    // Bits 4 to 7 hold one number, not separate flags: MB_YESNO | MB_ICONEXCLAMATION is 0x34, and
    // the mask leaves 0x30, a warning.
    switch (type & 0xF0) {
    case MB_ICONERROR:
        return QMessageBox::Critical;
    case MB_ICONQUESTION:
        return QMessageBox::Question;
    case MB_ICONEXCLAMATION:
        return QMessageBox::Warning;
    case MB_ICONINFORMATION:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

int ShowMessageBox(const QString &text, UINT type)
{
    QMessageBox box(IconOf(type), Caption(), text, QMessageBox::NoButton,
                    QApplication::activeWindow());
    switch (type & 0x0F) {
    case MB_YESNOCANCEL:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    case MB_YESNO:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    case MB_OKCANCEL:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    default:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    }
    switch (box.exec()) {
    case QMessageBox::Yes:
        return IDYES;
    case QMessageBox::No:
        return IDNO;
    case QMessageBox::Ok:
        return IDOK;
    default:
        // Cancel and any result without a case of its own count as a cancel.
        return IDCANCEL;
    }
}

QString ShowFileDialog(const FileDialogRequest &request)
{
    QFileDialog dialog(QApplication::activeWindow(), request.title, request.fileName,
                       request.filter);
    dialog.setAcceptMode(request.open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    // Opening insists on a file that exists; saving also takes a new name.
    dialog.setFileMode(request.open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setDefaultSuffix(request.defaultSuffix);
    // A null string is how a cancelled dialog is reported.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

} // namespace

int AfxMessageBox(const QString &text, UINT type)
{
    if (MessageHook())
        return MessageHook()(text, type);
    return ShowMessageBox(text, type);
}

QString AfxFileDialog(const FileDialogRequest &request)
{
    if (FileHook())
        return FileHook()(request);
    return ShowFileDialog(request);
}

MessageBoxHook AfxSetMessageBoxHook(MessageBoxHook hook)
{
    return std::exchange(MessageHook(), std::move(hook));
}

FileDialogHook AfxSetFileDialogHook(FileDialogHook hook)
{
    return std::exchange(FileHook(), std::move(hook));
}
