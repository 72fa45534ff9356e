// SPDX-License-Identifier: MIT
// Tests of the terminal progress line of long renders.
#include "picture/console_progress.h"

#include <QByteArray>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <gtest/gtest.h>
#include <thread>

namespace {

// Returns everything written so far, not just the newest text. Reading to the end leaves the
// stream where later output is appended.
QByteArray Written(std::FILE *stream)
{
    std::fflush(stream);
    std::rewind(stream);
    QByteArray text;
    char buffer[256];
    for (std::size_t count; (count = std::fread(buffer, 1, sizeof buffer, stream)) > 0;)
        text.append(buffer, qsizetype(count));
    return text;
}

TEST(ConsoleProgress, ShowsRowsElapsedAndTimeLeftOnceWorkTakesASecond)
{
    std::FILE *stream = std::tmpfile();
    ASSERT_NE(stream, nullptr);
    {
        // The inner scope makes the destructor write its closing line before the stream is read
        // again.
        ConsoleProgress progress(400, true, stream);
        for (int row = 0; row < 100; ++row)
            progress.StepIt();
        EXPECT_TRUE(Written(stream).isEmpty()) << "nothing within the first second";
        std::this_thread::sleep_for(std::chrono::milliseconds(1100));
        // Step 101 of 400 is 25.25 %, shown as 25. At about 1.1 seconds for 101 rows, the other
        // 299 need about 3.3, shown as 0:03.
        progress.StepIt();
        const QByteArray line = Written(stream);
        EXPECT_TRUE(line.startsWith("\rzorve:  25% of rows, 0:01 elapsed, 0:03 left"))
            << line.constData();
    }
    // The destructor ends the line at 100 %.
    const QByteArray all = Written(stream);
    // The escape sequence clears the rest of the line, where the longer text with the time left
    // stood.
    EXPECT_TRUE(all.contains("\rzorve: 100% of rows, 0:01 elapsed\033[K\n")) << all.constData();
    std::fclose(stream);

    std::FILE *hidden = std::tmpfile();
    {
        // With false, neither a step after the first second nor the destructor may write anything.
        ConsoleProgress progress(10, false, hidden);
        std::this_thread::sleep_for(std::chrono::milliseconds(1100));
        progress.StepIt();
    }
    EXPECT_TRUE(Written(hidden).isEmpty());
    std::fclose(hidden);
    EXPECT_FALSE(ConsoleProgress::WantedOn(hidden, false)) << "a file is no terminal";
}

} // namespace
