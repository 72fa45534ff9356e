// SPDX-License-Identifier: MIT
// Finding and registering the help book, once per run.
#include "app/help_book_loader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QResource>
#include <cstdio>

// Tries a list of paths in order until one registers as a Qt resource, and remembers the result
// either way. This constructor supplies the functions that check and register a real file and
// print to stderr, and passes them to the second constructor, which takes any such pair.
// StandardPlaces builds a list of paths to try.
CHelpBookLoader::CHelpBookLoader(QStringList candidates, const QString &mapRoot)
    : CHelpBookLoader(
        std::move(candidates),
        [mapRoot](const QString &path) {
            return QFileInfo(path).isFile() && QResource::registerResource(path, mapRoot);
        },
        [](const QStringList &tried) {
            std::fprintf(stderr, "zorve: help is not available: no help book at %s\n",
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
    // A failed search is final for this object: later calls return false without trying the paths
    // or reporting again.
    if (m_bFailed)
        return false;
    for (const QString &path : std::as_const(m_candidates)) {
        if (m_registerFile(path)) {
            m_strLoadedPath = path;
            return true;
        }
    }
    m_bFailed = true;
    if (m_report)
        m_report(m_candidates);
    return false;
}

// With the program in /usr/bin, the second place is in /usr/share/zorve. The application object
// must exist first, as applicationDirPath depends on it.
QStringList CHelpBookLoader::StandardPlaces(const QString &fileName)
{
    const QString programFolder = QCoreApplication::applicationDirPath();
    QStringList places {
        QDir(programFolder).filePath(fileName),
        QDir::cleanPath(programFolder + QStringLiteral("/../share/zorve/") + fileName),
    };
#ifdef ZORVE_INSTALL_DATA_DIR
    const QString configured
        = QDir::cleanPath(QStringLiteral(ZORVE_INSTALL_DATA_DIR "/") + fileName);
    // The share path above is cleaned in the same way, so an equal place is found here and not
    // tried twice.
    if (!places.contains(configured))
        places.append(configured);
#endif
    return places;
}
