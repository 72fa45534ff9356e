// SPDX-License-Identifier: MIT
// Message boxes and file dialogs, or the hooks that answer them.
#include "framework/ui/message_box.h"

#include <QApplication>
#include <QFileDialog>
#include <QMainWindow>
#include <QMessageBox>

namespace {

// Shows message boxes and file dialogs over an owner window, unless a hook answers in their place.
// AfxMessageBox and chooseFile look at their hook on each call and go on to the Qt dialog when it
// is empty. Hooks and caption are function-local statics, made on first use, and the setters write
// through the references these functions return.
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

QString &CaptionSetting()
{
    static QString caption;
    return caption;
}

// Read anew for each box, so a changed caption shows from the next box on.
QString Caption()
{
    return CaptionSetting().isEmpty() ? QApplication::applicationName() : CaptionSetting();
}

// The active window; with none active (the program starting, or another program
// having the focus), the first main window shown.
QWidget *OwnerWindow()
{
    if (QWidget *active = QApplication::activeWindow())
        return active;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows)
        if (qobject_cast<QMainWindow *>(window) != nullptr && window->isVisible())
            return window;
    return nullptr;
}

// A message box over the middle of its owner's outer frame, placed once its own
// size is known and before it is mapped, so no window manager moves it elsewhere.
class CentredMessageBox final : public QMessageBox
{
public:
    CentredMessageBox(Icon icon, const QString &caption, const QString &text, QWidget *owner)
        : QMessageBox(icon, caption, text, QMessageBox::NoButton, owner)
    { }

protected:
    void showEvent(QShowEvent *event) override
    {
        QMessageBox::showEvent(event);
        // With the owner's centre at (500, 400) and a box of 300 by 100, rect().center() is (149,
        // 49) and the box goes to (351, 351). Without an owner its place is left alone.
        if (const QWidget *owner = parentWidget())
            move(owner->window()->frameGeometry().center() - rect().center());
    }
};

QMessageBox::Icon IconOf(UINT type)
{
    // The icon is a number in the second hex digit, not a set of flags: 0x30 holds the bits of
    // both 0x10 and 0x20, so the whole digit is compared. MB_YESNO | MB_ICONQUESTION is 0x24: 0x20
    // picks the icon here, 0x04 the buttons in ShowMessageBox.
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
    CentredMessageBox box(IconOf(type), Caption(), text, OwnerWindow());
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
    // MB_OK and button values without a case get a lone OK.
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
    // Closing a box that has only OK doesn't end here: Qt takes a single button as the escape
    // button, which gives IDOK.
    default:
        return IDCANCEL;
    }
}

QString ShowFileDialog(const FileDialogRequest &request)
{
    QFileDialog dialog(OwnerWindow(), request.title, request.fileName, request.filter);
    dialog.setAcceptMode(request.open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    // Opening demands a file that exists, saving accepts a new name. Both modes choose one file,
    // so the first selected is the whole answer.
    dialog.setFileMode(request.open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    // Added to a name typed without a suffix: "plan" with "zvr" gives "plan.zvr".
    dialog.setDefaultSuffix(request.defaultSuffix);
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

QString chooseFile(const FileDialogRequest &request)
{
    if (FileHook())
        return FileHook()(request);
    return ShowFileDialog(request);
}

void setMessageBoxCaption(const QString &caption)
{
    CaptionSetting() = caption;
}

MessageBoxHook setMessageBoxHook(MessageBoxHook hook)
{
    // The caller gets the old hook back and can restore it by passing it in again.
    return std::exchange(MessageHook(), std::move(hook));
}

FileDialogHook setFileDialogHook(FileDialogHook hook)
{
    return std::exchange(FileHook(), std::move(hook));
}
