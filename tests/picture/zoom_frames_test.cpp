// SPDX-License-Identifier: MIT
// Tests of zoom frames: their locations, names, and frames made alone or in a run.
#include "engine/deep_location.h"
#include "picture/write_picture.h"
#include "picture/zoom_frames.h"

#include <QDir>
#include <QFile>
#include <QImage>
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
    EXPECT_EQ(FrameLocation(start, target, frames, 0, 640, 480), start);
    EXPECT_EQ(FrameLocation(start, target, frames, frames - 1, 640, 480), target);
    // The same factor every frame, and one plane point that stays where it is on
    // screen: its offset from the centre, in picture widths, never changes.
    const double factor = std::pow(1.0e6, 1.0 / (frames - 1));
    const double whole = 1.0 - start.scale / target.scale;
    const double fixedX = (target.x - start.x * (start.scale / target.scale)) / whole;
    for (int k = 1; k < frames; ++k) {
        const Location before = FrameLocation(start, target, frames, k - 1, 640, 480);
        const Location now = FrameLocation(start, target, frames, k, 640, 480);
        EXPECT_NEAR(now.scale / before.scale, factor, factor * 1e-12) << k;
        EXPECT_NEAR((fixedX - now.x) * now.scale, (fixedX - start.x) * start.scale, 1e-9) << k;
    }
    // Without a change of scale the centre moves straight along at an even pace.
    const Location pan = FrameLocation({0.0, 0.0, 2.0}, {1.0, -2.0, 2.0}, 5, 1, 640, 480);
    EXPECT_DOUBLE_EQ(pan.x, 0.25);
    EXPECT_DOUBLE_EQ(pan.y, -0.5);
    EXPECT_DOUBLE_EQ(pan.scale, 2.0);
}

// Zooms that doubles carry keep the frames they always had, bit for bit.
TEST(ZoomFrames, ZoomsInDoublesKeepTheirFramesBitForBit)
{
    const Location start {-0.5, 0.0, 1.0};
    const Location target {-0.743643887037151, 0.131825904205330, 1.0e6};
    const struct
    {
        int k;
        Location frame;
    } frames[] = {
        {1, {-0x1.19a81cb1e5cb4p-1, 0x1.bc37b7c36f755p-6, 0x1.4248ef8fc2604p+0}},
        {17, {-0x1.7a41bcedc09e9p-1, 0x1.0897c97bcb17fp-3, 0x1.90f3253c017ap+5}},
        {30, {-0x1.7c9efd1321713p-1, 0x1.0db5b1a805288p-3, 0x1.f4p+9}},
        {59, {-0x1.7cbee21f7cf4p-1, 0x1.0dfab8c5d0bf3p-3, 0x1.83db0782dc7ecp+19}},
    };
    for (const auto &c : frames)
        EXPECT_EQ(FrameLocation(start, target, 61, c.k, 640, 480), c.frame) << c.k;
}

// From a shallow start to a target at 1e100 (or 1e600), every frame keeps the digits its
// picture needs: the scale grows by one factor and the zoom's fixed point stays where it
// is on screen to a tiny share of a pixel, in every frame.
TEST(ZoomFrames, AZoomToADeepTargetKeepsEveryDigit)
{
    constexpr mpfr_prec_t bits = 2400;
    const auto big = [](const std::string &text) {
        BigFloat value(bits);
        EXPECT_TRUE(value.SetDecimal(text)) << text;
        return value;
    };
    const auto [tipX, tipY] = AntennaTip(2200);
    const struct
    {
        const char *scale;
        int frames;
    } zooms[] = {{"1e100", 30}, {"3.5e600", 7}};
    for (const auto &zoom : zooms) {
        const Location start {-0.5, 0.0, 1.0};
        const std::optional<Location> target = LocationFromDecimals(tipX, tipY, zoom.scale);
        ASSERT_TRUE(target);
        const int last = zoom.frames - 1;
        EXPECT_EQ(FrameLocation(start, *target, zoom.frames, 0, 320, 240), start);
        EXPECT_EQ(FrameLocation(start, *target, zoom.frames, last, 320, 240), *target);
        // F = (c1 - c0 s0 / s1) / (1 - s0 / s1); (F - c) s is the same in every frame.
        const BigFloat s1 = big(zoom.scale), x1 = big(tipX);
        BigFloat fixed(bits), offset(bits), logRatio(bits), previous = big("1");
        mpfr_d_div(fixed.get(), -0.5, s1.get(), MPFR_RNDN);
        mpfr_sub(fixed.get(), x1.get(), fixed.get(), MPFR_RNDN);
        BigFloat whole(bits);
        mpfr_ui_div(whole.get(), 1, s1.get(), MPFR_RNDN);
        mpfr_ui_sub(whole.get(), 1, whole.get(), MPFR_RNDN);
        mpfr_div(fixed.get(), fixed.get(), whole.get(), MPFR_RNDN);
        BigFloat startOffset(bits), decades(bits);
        mpfr_add_d(startOffset.get(), fixed.get(), 0.5, MPFR_RNDN);
        mpfr_log10(decades.get(), s1.get(), MPFR_RNDN);
        mpfr_div_si(decades.get(), decades.get(), last, MPFR_RNDN);
        for (int k = 1; k <= last; ++k) {
            const Location frame = FrameLocation(start, *target, zoom.frames, k, 320, 240);
            EXPECT_FALSE(frame.digits.Empty()) << k;
            EXPECT_TRUE(NeedsDeepPath(frame, 320, 240) || k < last / 2) << k;
            const BigFloat scale = big(DecimalsOf(frame).scale);
            mpfr_div(logRatio.get(), scale.get(), previous.get(), MPFR_RNDN);
            mpfr_log10(logRatio.get(), logRatio.get(), MPFR_RNDN);
            mpfr_sub(logRatio.get(), logRatio.get(), decades.get(), MPFR_RNDN);
            EXPECT_LT(std::abs(mpfr_get_d(logRatio.get(), MPFR_RNDN)), 1e-20) << k;
            previous = scale;
            mpfr_sub(offset.get(), fixed.get(), big(DecimalsOf(frame).x).get(), MPFR_RNDN);
            mpfr_mul(offset.get(), offset.get(), scale.get(), MPFR_RNDN);
            // In picture widths (4.2 / s): at most 1e-20 of a 320-pixel picture moved.
            mpfr_sub(offset.get(), offset.get(), startOffset.get(), MPFR_RNDN);
            EXPECT_LT(std::abs(mpfr_get_d(offset.get(), MPFR_RNDN)), 1e-20) << k;
        }
    }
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

namespace {

// A zoom from home to 1e100 is one command: every frame is written, the last one names the
// target with every digit and is the target's own picture, and the check finds every frame
// right.
TEST(ZoomFrames, AMovieToADeepTargetIsOneCommand)
{
    QTemporaryDir folder;
    const auto [tipX, tipY] = AntennaTip(400);
    const QString target = QString::fromStdString(tipX + ',' + tipY + ",1e100");
    const auto run = [&](const QStringList &arguments) {
        QProcess process;
        process.start(QStringLiteral(ZORVE_EXECUTABLE),
                      arguments + QStringList {"--size", "32x24", "--limit", "1000", "--quiet"});
        EXPECT_TRUE(process.waitForFinished(60000));
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().constData();
        return process.readAllStandardOutput();
    };
    EXPECT_EQ(run({"--render", folder.filePath("zoom.png"), "--location", "-0.5,0,1", "--zoom-to",
                   target, "--frames", "8", "--verify", "12"}),
              "verify: 0 of 96 pixels differ\n");
    EXPECT_EQ(QDir(folder.path()).entryList({"zoom-*.png"}, QDir::Files).size(), 8);
    run({"--render", folder.filePath("target.png"), "--location", target});
    const QImage last(folder.filePath("zoom-0007.png"));
    EXPECT_EQ(last.text("Zorve picture"),
              QStringLiteral("32x24 at %1 unbounded limit 1000").arg(target));
    EXPECT_EQ(last, QImage(folder.filePath("target.png")));
    EXPECT_TRUE(QImage(folder.filePath("zoom-0006.png")).text("Zorve picture").contains("e+85"));
}

} // namespace
