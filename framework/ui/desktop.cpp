// SPDX-License-Identifier: MIT
// The clipboard and the mouse pointer through Qt.
#include "framework/ui/desktop.h"

#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>

// Hands images, text and pointer positions to Qt's application-wide clipboard and cursor, so the
// QGuiApplication must exist first.
BOOL setClipboardImage(const QImage &image)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr || image.isNull())
        return FALSE;
    // A deep copy, because image may wrap a buffer that its caller later changes or frees.
    clipboard->setImage(image.copy());
    return TRUE;
}

BOOL setClipboardText(const QString &text)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr)
        return FALSE;
    clipboard->setText(text);
    return TRUE;
}

BOOL SetCursorPos(int x, int y)
{
    QCursor::setPos(x, y);
    return TRUE;
}

QPoint GetCursorPos()
{
    return QCursor::pos();
}
