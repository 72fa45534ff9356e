// SPDX-License-Identifier: MIT
// Small desktop services: the clipboard and the pointer position.
#pragma once

#include "framework/base/framework_types.h"

#include <QImage>
#include <QPoint>

// Small services of the desktop.

// Puts a copy of image on the clipboard as a bitmap; FALSE when there is no clipboard.
BOOL setClipboardImage(const QImage &image);
// Puts text on the clipboard; FALSE when there is no clipboard.
BOOL setClipboardText(const QString &text);
// Moves the mouse pointer to a screen point.
BOOL SetCursorPos(int x, int y);
QPoint GetCursorPos();
