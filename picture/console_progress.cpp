// SPDX-License-Identifier: MIT
// A progress line on the terminal for long renders.
#include "console_progress.h"

#include <unistd.h>

namespace {

// Redraws a single terminal line as rows are counted. StepIt counts and, when enough time has
// passed, calls Show; Finish redraws once more and ends the line. Work over within the quiet start
// prints nothing, since Finish acts only after a Show.
constexpr auto kQuietStart = std::chrono::seconds(1);
constexpr auto kShowEvery = std::chrono::milliseconds(250);

void PrintDuration(std::FILE *stream, double seconds)
{
    // Rounds before splitting, so 59.6 gives 1:00, not 0:60.
    const long long whole = (long long)(seconds + 0.5);
    if (whole >= 3600)
        std::fprintf(stream, "%lld:%02lld:%02lld", whole / 3600, whole / 60 % 60, whole % 60);
    else
        std::fprintf(stream, "%lld:%02lld", whole / 60, whole % 60);
}

} // namespace

ConsoleProgress::ConsoleProgress(long long totalRows, bool shown, std::FILE *stream)
    : m_total(totalRows)
    , m_shown(shown)
    , m_stream(stream)
    , m_start(std::chrono::steady_clock::now())
    , m_lastShown(m_start)
{ }

ConsoleProgress::~ConsoleProgress()
{
    Finish();
}

bool ConsoleProgress::WantedOn(std::FILE *stream, bool quiet)
{
    return !quiet && isatty(fileno(stream)) == 1;
}

void ConsoleProgress::StepIt()
{
    // Counted even when hidden or too early to draw, so the next share is right.
    ++m_done;
    if (!m_shown)
        return;
    const auto now = std::chrono::steady_clock::now();
    if (now - m_start < kQuietStart || now - m_lastShown < kShowEvery)
        return;
    Show(now);
}

void ConsoleProgress::Show(std::chrono::steady_clock::time_point now)
{
    m_lastShown = now;
    m_printed = true;
    const double elapsed = std::chrono::duration<double>(now - m_start).count();
    const double share = m_total > 0 ? double(m_done) / double(m_total) : 1.0;
    // \r and "erase to the end of the line" rewrite the line in place.
    std::fprintf(m_stream, "\rzorve: %3d%% of rows, ", int(share * 100.0));
    PrintDuration(m_stream, elapsed);
    std::fputs(" elapsed", m_stream);
    // Assumes a steady pace: 10 s at a quarter done leaves 10 * 0.75 / 0.25 = 30 s.
    if (share > 0.0 && share < 1.0) {
        std::fputs(", ", m_stream);
        PrintDuration(m_stream, elapsed * (1.0 - share) / share);
        std::fputs(" left", m_stream);
    }
    // Clears the tail of a longer previous line.
    std::fputs("\033[K", m_stream);
    std::fflush(m_stream);
}

void ConsoleProgress::Finish()
{
    if (!m_printed)
        return;
    m_done = m_total;
    Show(std::chrono::steady_clock::now());
    std::fputc('\n', m_stream);
    std::fflush(m_stream);
    // Reset after Show, which sets it, so the destructor's call prints nothing more.
    m_printed = false;
}
