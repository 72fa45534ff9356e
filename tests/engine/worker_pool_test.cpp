// SPDX-License-Identifier: MIT
// Tests of the worker pool: rows, progress order and whole pictures after idle and back to back.
#include "engine/location.h"
#include "engine/picture.h"
#include "engine/worker_pool.h"
#include "literal_reference.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

int ManyThreads()
{
    // More than the hardware has, so that some workers wake late or find no row.
    return int(std::thread::hardware_concurrency()) + 3;
}

// Long enough for every worker to stop polling and sleep.
void LetWorkersSleep()
{
    std::this_thread::sleep_for(WorkerPool::kAwakeAfterJob * 3 + std::chrono::milliseconds(10));
}

TEST(WorkerPool, ComputesEveryRowOnceAndStepsThemInOrderAfterIdleAndBackToBack)
{
    for (const bool idle : {true, false}) {
        for (int threads = 1; threads <= ManyThreads(); ++threads) {
            for (const int rows : {0, 1, 2, 7, 300}) {
                if (idle)
                    LetWorkersSleep();
                std::vector<std::atomic<int>> computed(std::size_t(rows) + 1);
                std::atomic<int> badParticipant {0};
                int stepped = 0;
                int steppedBeforeDone = 0;
                WorkerPool::Instance().RunRows(
                    threads, rows,
                    [&](int row, int participant) {
                        if (participant < 0 || participant >= WorkerPool::MaxParticipants(threads))
                            ++badParticipant;
                        computed[std::size_t(row)].fetch_add(1);
                    },
                    [&] {
                        steppedBeforeDone += computed[std::size_t(stepped)].load() != 1;
                        ++stepped;
                    });
                const std::string context = std::to_string(threads) + " threads, "
                    + std::to_string(rows) + " rows" + (idle ? ", after idle" : "");
                EXPECT_EQ(stepped, rows) << context;
                EXPECT_EQ(steppedBeforeDone, 0) << context;
                EXPECT_EQ(badParticipant.load(), 0) << context;
                for (int row = 0; row < rows; ++row)
                    ASSERT_EQ(computed[std::size_t(row)].load(), 1) << context << ", row " << row;
            }
        }
    }
}

TEST(WorkerPool, NoWorkerTouchesAJobAfterItReturns)
{
    // A worker that wakes after the last row was taken must not run the old job's
    // function, not even once the next job has started.
    std::atomic<int> lateCalls {0};
    for (int round = 0; round < 50; ++round) {
        std::atomic<bool> returned {false};
        WorkerPool::Instance().RunRows(
            ManyThreads(), 3,
            [&](int, int) {
                if (returned.load())
                    ++lateCalls;
            },
            [] {});
        returned.store(true);
        WorkerPool::Instance().RunRows(
            ManyThreads(), 40, [](int, int) {}, [] {});
        if (round % 10 == 0)
            LetWorkersSleep();
    }
    EXPECT_EQ(lateCalls.load(), 0);
}

TEST(WorkerPool, PicturesAreTheSameForEveryThreadCountAfterIdleAndBackToBack)
{
    const Location location {-0.7453, 0.1127, 150.0};
    const int width = 97, height = 61;
    const PlaneGrid grid = PlaneGridFor(location, width, height);
    const QImage expected
        = zorve::test::LiteralPicture(width, height, grid.x0, grid.y0, grid.step, true);
    WarmUpRenderThreads();
    for (const bool idle : {true, false}) {
        for (int threads = 1; threads <= ManyThreads(); ++threads) {
            if (idle)
                LetWorkersSleep();
            CPicture picture;
            picture.bounded = true;
            NoProgress progress;
            picture.Render(progress, width, height, grid.x0, grid.y0, grid.step,
                           RenderSettings {BestKernel(), threads});
            ASSERT_TRUE(picture.HasBitmap());
            EXPECT_EQ(*picture.Bitmap(), expected)
                << threads << " threads" << (idle ? ", after idle" : ", back to back");
        }
    }
    EXPECT_GE(WorkerPool::Instance().WorkerCount(), 1);
}

} // namespace

namespace {

// exit() ends background work before anything is destroyed: the work is cancelled and
// runs to its end (it says so) before the process is gone. Stopped early, the workers
// leave their callers to compute every row alone.
TEST(BackgroundWork, EndsBeforeTheProcessAndRendersGoOnWithoutWorkers)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            WorkerPool::Instance().WarmUp(ManyThreads());
            std::atomic<bool> cancelled {false};
            // Never destroyed: the exit, not an owner, has to end it.
            [[maybe_unused]] static const BackgroundThread *const running = new BackgroundThread(
                [&] {
                    while (!cancelled.load())
                        std::this_thread::yield();
                    std::fputs("the work ended\n", stderr);
                },
                [&] { cancelled.store(true); });
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "the work ended");
    EXPECT_EXIT(
        {
            WorkerPool::Instance().WarmUp(ManyThreads());
            StopBackgroundWork();
            std::vector<std::atomic<int>> computed(200);
            WorkerPool::Instance().RunRows(
                ManyThreads(), 200, [&](int row, int) { computed[std::size_t(row)].fetch_add(1); },
                [] {});
            bool once = WorkerPool::Instance().WorkerCount() == 0;
            for (const std::atomic<int> &count : computed)
                once = once && count.load() == 1;
            std::exit(once ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
