// SPDX-License-Identifier: MIT
// Tests of zoom frames: their locations, names, and frames made alone or in a run.
#include "picture/write_picture.h"
#include "picture/zoom_frames.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>

namespace {

TEST(ZoomFrames, TheScaleGrowsGeometricallyFromStartToTarget)
{
    const Location start {-0.5, 0.0, 1.0};
    const Location target {-0.743643887037151, 0.131825904205330, 1.0e6};
    constexpr int frames = 61;
    EXPECT_EQ(FrameLocation(start, target, frames, 0), start);
    EXPECT_EQ(FrameLocation(start, target, frames, frames - 1), target);
    // The same factor every frame, and one plane point that stays where it is on
    // screen: its offset from the centre, in picture widths, never changes.
    const double factor = std::pow(1.0e6, 1.0 / (frames - 1));
    const double whole = 1.0 - start.scale / target.scale;
    const double fixedX = (target.x - start.x * (start.scale / target.scale)) / whole;
    for (int k = 1; k < frames; ++k) {
        const Location before = FrameLocation(start, target, frames, k - 1);
        const Location now = FrameLocation(start, target, frames, k);
        EXPECT_NEAR(now.scale / before.scale, factor, factor * 1e-12) << k;
        EXPECT_NEAR((fixedX - now.x) * now.scale, (fixedX - start.x) * start.scale, 1e-9) << k;
    }
    // Without a change of scale the centre moves straight along at an even pace.
    const Location pan = FrameLocation({0.0, 0.0, 2.0}, {1.0, -2.0, 2.0}, 5, 1);
    EXPECT_DOUBLE_EQ(pan.x, 0.25);
    EXPECT_DOUBLE_EQ(pan.y, -0.5);
    EXPECT_DOUBLE_EQ(pan.scale, 2.0);
}

TEST(ZoomFrames, FilesAreNumberedBeforeTheExtension)
{
    EXPECT_EQ(FramePath("zoom.png", 120, 7), "zoom-0007.png");
    EXPECT_EQ(FramePath("out/zoom.v2.png", 2, 1), "out/zoom.v2-0001.png");
    EXPECT_EQ(FramePath("zoom.tif", 123456, 42), "zoom-000042.tif");
    EXPECT_EQ(FramePath("zoom", 10, 3), "zoom-0003");
}

// The program's frames: the first is the start, the last the target, and a frame made
// alone (as a farm job makes it) is the same file as that frame of a whole run.
TEST(ZoomFrames, AFrameMadeAloneEqualsTheSameFrameOfARun)
{
    QTemporaryDir folder;
    const auto run = [&](const QString &path, const QStringList &extra) {
        QProcess process;
        process.start(QStringLiteral(ZORVE_EXECUTABLE),
                      QStringList {"--render", path, "--size", "96x64", "--location", "-0.5,0,1",
                                   "--zoom-to", "-0.7453,0.1127,650", "--frames", "6"}
                          + extra);
        EXPECT_TRUE(process.waitForFinished(60000));
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().constData();
    };
    const auto bytes = [](const QString &path) {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(path);
        return file.readAll();
    };
    ASSERT_TRUE(QDir(folder.path()).mkdir("alone"));
    run(folder.filePath("zoom.png"), {});
    run(folder.filePath("alone/zoom.png"), {"--frame", "3"});
    EXPECT_EQ(QDir(folder.filePath("alone")).entryList(QDir::Files), QStringList {"zoom-0003.png"});
    EXPECT_EQ(QDir(folder.path()).entryList({"zoom-*.png"}, QDir::Files).size(), 6);
    EXPECT_EQ(bytes(folder.filePath("alone/zoom-0003.png")),
              bytes(folder.filePath("zoom-0003.png")));

    const auto write = [&](const QString &name, const Location &location) {
        PictureSpec pictureSpec;
        pictureSpec.location = location;
        pictureSpec.width = 96;
        pictureSpec.height = 64;
        NoProgress progress;
        EXPECT_TRUE(
            WritePicture(folder.filePath(name), pictureSpec, std::nullopt, progress).IsWritten());
    };
    write("start.png", {-0.5, 0.0, 1.0});
    write("target.png", {-0.7453, 0.1127, 650.0});
    EXPECT_EQ(bytes(folder.filePath("zoom-0000.png")), bytes(folder.filePath("start.png")));
    EXPECT_EQ(bytes(folder.filePath("zoom-0005.png")), bytes(folder.filePath("target.png")));
}

} // namespace
