// SPDX-License-Identifier: MIT
// Number formatting and reading that ignore the user's locale.
#pragma once

#include <QString>

// printf-style formatting and atof as the C runtime does them in the "C" locale,
// whatever locale the application runs in: settings and status texts must not
// change their decimal point with the user's language.
QString formatC(const char *format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

// Leading blanks skipped, the longest number prefix taken, 0.0 when there is none.
double atofC(const QString &text);
