// SPDX-License-Identifier: MIT
// Finds the help book (a Qt resource file) and registers it once per run, with a failure latch.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// The help book is a file of its own, looked for in a list of places. The first
// request tries them in order; when none can be registered the latch is set and
// the failure is reported once. Later requests never look again: help that cannot
// be had stays silent for the rest of the run.
class CHelpBookLoader
{
public:
    // Registers the file at path so that the book's pages can be read; FALSE when
    // there is no such file or it is not a resource file.
    using RegisterFunction = std::function<bool(const QString &path)>;
    // Told once, at the first failure, which places were tried.
    using ReportFunction = std::function<void(const QStringList &tried)>;

    // candidates: the places to try, in order. mapRoot: where the book's files
    // appear in the resource tree ("/help" for ":/help/..."). The failure is
    // reported in one line on stderr, after the application's name.
    CHelpBookLoader(QStringList candidates, const QString &mapRoot);
    CHelpBookLoader(QStringList candidates, RegisterFunction registerFile, ReportFunction report);

    // TRUE once the book is registered. Only the first call can try anything.
    bool Load();
    bool HasFailed() const { return m_bFailed; }
    // The place the book was registered from; empty before, or after a failure.
    const QString &LoadedPath() const { return m_strLoadedPath; }

    // Where a program looks for fileName: beside its executable (the build tree),
    // then in <prefix>/share/<dataFolderName> of an installed program, as seen from
    // the executable's folder and, when given, as configured at build time.
    static QStringList StandardPlaces(const QString &fileName, const QString &dataFolderName,
                                      const QString &configuredDataFolder = QString());

private:
    QStringList m_candidates;
    RegisterFunction m_registerFile;
    ReportFunction m_report;
    QString m_strLoadedPath;
    bool m_bFailed = false; // the latch
};
