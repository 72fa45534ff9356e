// SPDX-License-Identifier: MIT
// Tests of renders that overlap on two threads and of renders cancelled part-way.
#include "engine/location.h"
#include "engine/picture.h"

#include <atomic>
#include <future>
#include <gtest/gtest.h>
#include <thread>

namespace {

// Checks that two renders can overlap and that a cancelled one still reports its rows. RenderAt
// turns a Location into a plane grid and renders it into the caller's picture, and Alone makes the
// reference image on one scalar thread. The progress objects steer the timing: one stops a render
// at its first step until the test releases it, the other reports cancellation after a set number
// of steps.
void RenderAt(CPicture &picture, RenderProgress &progress, const Location &location, QSize size,
              const RenderSettings &settings)
{
    const PlaneGrid grid = PlaneGridFor(location, size.width(), size.height());
    picture.Render(progress, size.width(), size.height(), grid.x0, grid.y0, grid.step, settings);
}

QImage Alone(const Location &location, QSize size)
{
    CPicture picture;
    NoProgress progress;
    RenderAt(picture, progress, location, size, {Kernel::Scalar, 1});
    return *picture.Bitmap();
}

// Holds its render at the first row until told to go on.
class HeldProgress : public RenderProgress
{
public:
    void StepIt() override
    {
        // A promise can be set only once and its future taken only once, so this block must run
        // for the first step alone.
        if (steps++ == 0) {
            started.set_value();
            goOn.get_future().wait();
        }
    }
    int steps = 0;
    std::promise<void> started;
    std::promise<void> goOn;
};

TEST(ConcurrentRender, ASecondCallerComputesItsOwnRowsWhileTheWorkersAreTaken)
{
    const Location spiral {-0.743643887037151, 0.131825904205330, 2000.0};
    const QSize first(320, 240), second(200, 150);
    const RenderSettings manyThreads {DefaultRenderSettings().kernel, 4};

    CPicture held;
    HeldProgress progress;
    std::thread exporter([&] { RenderAt(held, progress, spiral, first, manyThreads); });
    progress.started.get_future().wait();

    CPicture window;
    NoProgress quiet;
    // The exporter is still held here and is let go only after this call returns, so a render that
    // waited for it would hang the test.
    RenderAt(window, quiet, kHomeLocation, second, manyThreads);
    progress.goOn.set_value();
    // The join comes before the held picture and the step count are read, since the other render
    // writes both.
    exporter.join();

    EXPECT_EQ(*window.Bitmap(), Alone(kHomeLocation, second));
    EXPECT_EQ(*held.Bitmap(), Alone(spiral, first));
    EXPECT_EQ(progress.steps, first.height());
}

class CancelAfter : public RenderProgress
{
public:
    explicit CancelAfter(int rows)
        : m_rows(rows)
    { }
    void StepIt() override { ++steps; }
    bool Cancelled() const override { return steps >= m_rows; }
    std::atomic<int> steps = 0;

private:
    int m_rows;
};

TEST(ConcurrentRender, ACancelledRenderLeavesTheRemainingRowsUncomputedButStepsThemAll)
{
    const QSize size(64, 48);
    const Location other {-0.75, 0.1, 40.0};
    CPicture picture;
    NoProgress quiet;
    RenderAt(picture, quiet, kHomeLocation, size, {Kernel::Scalar, 1});

    // On one thread the rows go in order, so exactly the first three are redone.
    CancelAfter progress(3);
    // The picture is reused at the same size, so skipped rows still show the home view: rows 0 to
    // 2 are new and rows 3 to 47 old, yet all 48 are stepped.
    RenderAt(picture, progress, other, size, {Kernel::Scalar, 1});
    EXPECT_EQ(progress.steps, size.height());
    const QImage home = Alone(kHomeLocation, size), wanted = Alone(other, size);
    for (int row = 0; row < size.height(); ++row) {
        const QImage &expected = row < 3 ? wanted : home;
        for (int column = 0; column < size.width(); ++column)
            ASSERT_EQ(picture.Bitmap()->pixel(column, row), expected.pixel(column, row))
                << column << "," << row;
    }
}

} // namespace
