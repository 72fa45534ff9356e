// SPDX-License-Identifier: MIT
// Finding and registering the help book, once per run.
#include "framework/base/help_loader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QResource>
#include <cstdio>

// Searches a list of candidate files at most once and answers later requests from the remembered
// result. The constructor taking mapRoot supplies Qt's resource registration and a stderr message
// as callbacks to the other constructor, and Load() drives both. A successful Load() leaves the
// path set, a failed one leaves the latch set, and either ends all further searching.
// StandardPlaces() needs no object and builds a list that suits the constructors.
CHelpBookLoader::CHelpBookLoader(QStringList candidates, const QString &mapRoot)
    : CHelpBookLoader(
        std::move(candidates),
        [mapRoot](const QString &path) {
            return QFileInfo(path).isFile() && QResource::registerResource(path, mapRoot);
        },
        [](const QStringList &tried) {
            std::fprintf(stderr, "%s: help is not available: no help book at %s\n",
                         qPrintable(QCoreApplication::applicationName()),
                         qPrintable(tried.join(QStringLiteral(" or "))));
        })
{ }

CHelpBookLoader::CHelpBookLoader(QStringList candidates, RegisterFunction registerFile,
                                 ReportFunction report)
    : m_candidates(std::move(candidates))
    , m_registerFile(std::move(registerFile))
    , m_report(std::move(report))
{ }

bool CHelpBookLoader::Load()
{
    if (!m_strLoadedPath.isEmpty())
        return true;
    if (m_bFailed)
        return false;
    for (const QString &path : std::as_const(m_candidates)) {
        if (m_registerFile(path)) {
            m_strLoadedPath = path;
            return true;
        }
    }
    // Set before the report runs, so a Load() made from inside the callback returns false instead
    // of searching again.
    m_bFailed = true;
    if (m_report)
        m_report(m_candidates);
    return false;
}

QStringList CHelpBookLoader::StandardPlaces(const QString &fileName, const QString &dataFolderName,
                                            const QString &configuredDataFolder)
{
    // Without an application object there is no program folder: not the current one.
    const QString programFolder = QCoreApplication::instance() != nullptr
        ? QCoreApplication::applicationDirPath()
        : QString();
    QStringList places;
    // With the program in /opt/app/bin, data folder "demo" and file "help.rcc", this gives
    // /opt/app/bin/help.rcc and /opt/app/share/demo/help.rcc.
    if (!programFolder.isEmpty())
        places = QStringList {
            QDir(programFolder).filePath(fileName),
            QDir::cleanPath(programFolder + QStringLiteral("/../share/") + dataFolderName
                            + QLatin1Char('/') + fileName),
        };
    if (!configuredDataFolder.isEmpty()) {
        const QString configured
            = QDir::cleanPath(configuredDataFolder + QLatin1Char('/') + fileName);
        // Both share paths went through cleanPath, so equal places compare equal as text and are
        // not tried twice.
        if (!places.contains(configured))
            places.append(configured);
    }
    return places;
}
