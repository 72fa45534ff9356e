// SPDX-License-Identifier: MIT
// Keeping tests away from the user's own settings and files.
#pragma once

#include <QString>

namespace zorve::test {

// Points HOME, the XDG folders and QSettings at a fresh temporary folder that is
// removed at exit, so no test reads or writes the user's own files. Call before
// any QCoreApplication exists. Returns the folder.
QString IsolateEnvironment();

// The folder chosen by IsolateEnvironment, empty before it ran.
QString IsolatedRoot();

} // namespace zorve::test
