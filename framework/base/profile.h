// SPDX-License-Identifier: MIT
// The program's settings store: integers and strings by section and entry.
#pragma once

#include "framework/base/framework_types.h"

#include <QString>

// Settings live in QSettings(registry key, application name): on Linux
// ~/.config/<key>/<name>.conf, a section being a group. Integers are stored as
// numbers, strings as text with their blanks. Every write goes to the file at once.
// Without a key the application's name serves as the organisation, and without a
// name "Application" does.
class Profile
{
public:
    Profile() = default;
    Profile(QString registryKey, QString applicationName);

    void SetRegistryKey(const QString &key) { m_strRegistryKey = key; }
    void SetApplicationName(const QString &name) { m_strApplicationName = name; }
    const QString &GetRegistryKey() const { return m_strRegistryKey; }
    const QString &GetApplicationName() const { return m_strApplicationName; }

    // A value that is missing, or not a whole number, gives the default.
    int GetProfileInt(const QString &section, const QString &entry, int defaultValue) const;
    QString GetProfileString(const QString &section, const QString &entry,
                             const QString &defaultValue = QString()) const;
    // FALSE when the settings file could not be written.
    BOOL WriteProfileInt(const QString &section, const QString &entry, int value);
    BOOL WriteProfileString(const QString &section, const QString &entry, const QString &value);

private:
    QString m_strRegistryKey;
    QString m_strApplicationName;
};
