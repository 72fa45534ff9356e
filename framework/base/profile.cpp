// SPDX-License-Identifier: MIT
// The settings store over QSettings.
#include "framework/base/profile.h"

#include <QSettings>
#include <QStringList>
#include <memory>

namespace {

std::unique_ptr<QSettings> OpenSettings(const QString &key, const QString &name)
{
    const QString application = name.isEmpty() ? QStringLiteral("Application") : name;
    return std::make_unique<QSettings>(key.isEmpty() ? application : key, application);
}

QString KeyOf(const QString &section, const QString &entry)
{
    return section + QLatin1Char('/') + entry;
}

} // namespace

Profile::Profile(QString registryKey, QString applicationName)
    : m_strRegistryKey(std::move(registryKey))
    , m_strApplicationName(std::move(applicationName))
{ }

// Values come back from the file as text: an integer is read from it explicitly,
// and anything that is not one gives the default.
int Profile::GetProfileInt(const QString &section, const QString &entry, int defaultValue) const
{
    const QVariant value
        = OpenSettings(m_strRegistryKey, m_strApplicationName)->value(KeyOf(section, entry));
    if (!value.isValid())
        return defaultValue;
    bool ok = false;
    const int number = value.toString().trimmed().toInt(&ok);
    return ok ? number : defaultValue;
}

QString Profile::GetProfileString(const QString &section, const QString &entry,
                                  const QString &defaultValue) const
{
    const QVariant value
        = OpenSettings(m_strRegistryKey, m_strApplicationName)->value(KeyOf(section, entry));
    if (!value.isValid())
        return defaultValue;
    // A value with commas written by hand reads back as a list.
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QStringLiteral(", "));
    return value.toString();
}

BOOL Profile::WriteProfileInt(const QString &section, const QString &entry, int value)
{
    const auto settings = OpenSettings(m_strRegistryKey, m_strApplicationName);
    settings->setValue(KeyOf(section, entry), value);
    settings->sync();
    return settings->status() == QSettings::NoError;
}

BOOL Profile::WriteProfileString(const QString &section, const QString &entry, const QString &value)
{
    const auto settings = OpenSettings(m_strRegistryKey, m_strApplicationName);
    settings->setValue(KeyOf(section, entry), value);
    settings->sync();
    return settings->status() == QSettings::NoError;
}
