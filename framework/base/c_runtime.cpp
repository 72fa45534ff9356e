// SPDX-License-Identifier: MIT
// printf-style formatting and atof in the C locale.
#include "framework/base/c_runtime.h"

#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <locale.h>
#include <vector>

namespace {

// Created on first use and shared by all later calls; it is never freed.
locale_t CLocale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return locale;
}

// Switches the calling thread to the C locale for its lifetime.
class CLocaleScope
{
public:
    // uselocale affects only this thread and returns the locale that the destructor puts back.
    CLocaleScope()
        : m_previous(uselocale(CLocale()))
    { }
    ~CLocaleScope() { uselocale(m_previous); }
    CLocaleScope(const CLocaleScope &) = delete;
    CLocaleScope &operator=(const CLocaleScope &) = delete;

private:
    locale_t m_previous;
};

} // namespace

QString formatC(const char *format, ...)
{
    CLocaleScope scope;
    va_list arguments;
    va_start(arguments, format);
    va_list measure;
    va_copy(measure, arguments);
    // This pass only measures, and it uses up its argument list, hence the copy. "%.2f" with 1.5
    // measures 4, so the buffer takes 5 with the final null.
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    QString result;
    // A formatting error (negative) and an empty result both return an empty string.
    if (length > 0) {
        std::vector<char> buffer(std::size_t(length) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), format, arguments);
        result = QString::fromLatin1(buffer.data(), length);
    }
    va_end(arguments);
    return result;
}

double atofC(const QString &text)
{
    const QByteArray bytes = text.toLatin1();
    // The locale is passed in, so no scope is needed; "1,5" gives 1.0.
    return strtod_l(bytes.constData(), nullptr, CLocale());
}
