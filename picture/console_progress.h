// SPDX-License-Identifier: MIT
// A progress line on the terminal for long renders: percentage of rows, elapsed, time left.
#pragma once

#include "engine/render_progress.h"

#include <chrono>
#include <cstdio>

class ConsoleProgress final : public RenderProgress
{
public:
    // Counts to totalRows steps. Writes to stream only when shown is true, and then
    // only once the work has taken a second, a few times a second.
    ConsoleProgress(long long totalRows, bool shown, std::FILE *stream = stderr);
    ~ConsoleProgress() override;

    void StepIt() override;
    // Ends the line when one was shown. Called by the destructor too.
    void Finish();

    // Whether a progress line belongs on this stream: a terminal, and not --quiet.
    static bool WantedOn(std::FILE *stream, bool quiet);

private:
    void Show(std::chrono::steady_clock::time_point now);

    long long m_total;
    long long m_done = 0;
    bool m_shown;
    bool m_printed = false;
    std::FILE *m_stream;
    std::chrono::steady_clock::time_point m_start;
    std::chrono::steady_clock::time_point m_lastShown;
};
