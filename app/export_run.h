// SPDX-License-Identifier: MIT
// One export computed and written on a thread of its own behind a progress dialog.
#pragma once

#include "engine/picture_description.h"

#include <QString>

class QWidget;

struct ExportOutcome
{
    bool cancelled = false;
    QString error; // empty when the file was written or the export was cancelled
};

// Writes the picture of pictureSpec to path, as `zorve --render` does, while
// a window-modal progress dialog over parent counts the rows and offers Cancel.
// The window's event loop keeps running meanwhile. A cancelled export leaves no
// file: a file already at path stays as it was.
ExportOutcome RunExport(QWidget *parent, const QString &path, const PictureSpec &pictureSpec);
