// SPDX-License-Identifier: MIT
// A C library locale whose decimal point is a comma, as many users' desktops have.
#pragma once

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

namespace zorve::test {

// For its life the C library's locale has a decimal comma, as the application sets the
// user's at start-up: an installed one, or one that localedef builds in a temporary
// folder. Active() is false where neither can be had.
class DecimalCommaLocale
{
public:
    DecimalCommaLocale()
        : m_saved(std::setlocale(LC_ALL, nullptr))
    {
        for (const char *name : {"de_DE.UTF-8", "fr_FR.UTF-8", "nl_NL.UTF-8"})
            if (Switch(name))
                return;
        char folder[] = "/tmp/zorve-locale-XXXXXX";
        if (mkdtemp(folder) == nullptr)
            return;
        m_folder = folder;
        const std::string build
            = "localedef -i de_DE -f UTF-8 '" + m_folder.string() + "/de_DE.UTF-8' >/dev/null 2>&1";
        if (std::system(build.c_str()) != 0)
            return;
        const char *previous = std::getenv("LOCPATH");
        m_savedLocPath = previous ? previous : "";
        m_hadLocPath = previous != nullptr;
        setenv("LOCPATH", m_folder.c_str(), 1);
        m_setLocPath = true;
        Switch("de_DE.UTF-8");
    }
    DecimalCommaLocale(const DecimalCommaLocale &) = delete;
    DecimalCommaLocale &operator=(const DecimalCommaLocale &) = delete;
    ~DecimalCommaLocale()
    {
        std::setlocale(LC_ALL, m_saved.c_str());
        if (m_setLocPath) {
            if (m_hadLocPath)
                setenv("LOCPATH", m_savedLocPath.c_str(), 1);
            else
                unsetenv("LOCPATH");
        }
        if (!m_folder.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(m_folder, ignored);
        }
    }

    bool Active() const { return m_active; }

private:
    bool Switch(const char *name)
    {
        m_active
            = std::setlocale(LC_ALL, name) != nullptr && std::localeconv()->decimal_point[0] == ',';
        return m_active;
    }

    std::string m_saved;
    std::filesystem::path m_folder;
    std::string m_savedLocPath;
    bool m_hadLocPath = false;
    bool m_setLocPath = false;
    bool m_active = false;
};

} // namespace zorve::test
