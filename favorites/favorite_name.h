// SPDX-License-Identifier: MIT
// Favourite names as the .zvr file stores them.
#pragma once

#include <QByteArray>
#include <QString>

// A favourite's name as text. Bytes that are valid UTF-8 read as UTF-8; any
// other bytes read as Windows-1252, the character set of older files, with its
// five unassigned bytes kept as the C1 controls of the same value. Never fails.
QString DisplayName(const QByteArray &storedName);

// A name typed on this system as the bytes to store: UTF-8.
// StoredName(DisplayName(b)) == b whenever b is valid UTF-8.
QByteArray StoredName(const QString &displayName);
