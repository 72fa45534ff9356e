// SPDX-License-Identifier: MIT
// Tests of the row kernels, period detection and threads against the literal loop.
#include "engine/escape_time.h"
#include "engine/kernels.h"
#include "engine/location.h"
#include "engine/picture.h"
#include "engine/render_settings.h"
#include "engine/row_band.h"
#include "literal_reference.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <gtest/gtest.h>
#include <limits>
#include <map>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

struct View
{
    const char *name;
    Location location;
    int width, height;
    bool bounded;
    int limit = kDefaultIterationLimit;
};

const View kViews[] = {
    {"home", kHomeLocation, 160, 120, false},
    {"home_bounded", kHomeLocation, 97, 61, true},
    {"inside", {-0.1, 0.0, 8.0}, 120, 70, true},
    {"boundary_deep", {-0.743643887037151, 0.131825904205330, 2.0e6}, 90, 64, false},
    {"seahorse_high_scale", {-0.7453, 0.1127, 6.5e3}, 71, 45, true},
    {"odd_size", {-0.75, 0.1, 40.0}, 33, 17, false},
    {"tiny", {-0.75, 0.1, 40.0}, 3, 2, true},
    {"one_pixel", {-0.75, 0.1, 40.0}, 1, 1, true},
    {"one_row", {-0.75, 0.0, 3.0}, 77, 1, false},
    {"one_column", {-0.75, 0.0, 3.0}, 1, 29, false},
    // Orbits that are found to repeat only at the later checks (iterations 201 and
    // 249), most at 153.
    {"late_cycles", {-0.0896875, -0.7328125, 3000.0}, 64, 40, true},
    // The period-three bulb's edge: repeating orbits next to pixels that reach the
    // limit without repeating, so rows switch detection on and off.
    {"period_three_bulb", {-0.1225, 0.7448, 30.0}, 90, 60, true},
    // The cusp: pixels at the limit, none of which repeat.
    {"cusp", {0.25, 0.0, 300.0}, 80, 50, false},
    // Other limits, on small spans with escaping and inside pixels side by side:
    // the lowest limits, where the first iterations already end every pixel;
    {"limit_2", kHomeLocation, 40, 30, true, 2},
    {"limit_3", {-0.75, 0.1, 4.0}, 40, 30, true, 3},
    // one past the default and the largest count a byte could hold;
    {"limit_255_boundary", {-0.743643887037151, 0.131825904205330, 2.0e6}, 90, 64, true, 255},
    {"limit_1000_seahorse", {-0.7453, 0.1127, 6.5e3}, 71, 45, true, 1000},
    // lanes that take new pixels (from 1024 on), quick escapes among pixels at the limit:
    // some escape in the very iteration in which another lane reaches the limit;
    {"limit_1024_home", kHomeLocation, 160, 120, false, 1024},
    // a minibrot's edge, its inside found to repeat only after many doubling windows;
    {"limit_65536_minibrot", {-1.7548776662466927, 0.0, 40.0}, 20, 12, true, 65536},
    // the deep spiral, with counts from a few hundred to over 20000.
    {"limit_100000_spiral", {-0.743643887037151, 0.131825904205330, 2.0e5}, 27, 18, true, 100000},
};

constexpr PeriodDetection kEveryDetection[]
    = {PeriodDetection::Off, PeriodDetection::WhereItPays, PeriodDetection::Always};

// PeriodDetectionName as a test name: letters, digits and underscores.
std::string DetectionTag(PeriodDetection detection)
{
    std::string tag = PeriodDetectionName(detection);
    std::replace(tag.begin(), tag.end(), ' ', '_');
    return tag;
}

struct RenderCase
{
    const View *view;
    Kernel kernel;
    int threads;
    PeriodDetection detection;
    friend std::ostream &operator<<(std::ostream &out, const RenderCase &setup)
    {
        return out << setup.view->name << "/" << KernelName(setup.kernel) << "/" << setup.threads
                   << "/" << DetectionTag(setup.detection);
    }
};

std::vector<RenderCase> EveryRenderCase()
{
    // Many threads: more than rows in the small views, so some workers find no row.
    const int manyThreads = int(std::thread::hardware_concurrency()) + 3;
    std::vector<RenderCase> setups;
    for (const View &view : kViews)
        for (const Kernel kernel : AvailableKernels())
            for (const int threads : {1, 2, manyThreads})
                for (const PeriodDetection detection : kEveryDetection)
                    setups.push_back({&view, kernel, threads, detection});
    return setups;
}

// Checks, at every step, that the rows stepped so far are complete and equal the
// literal picture, and that steps arrive on the thread that called Render.
class CheckingProgress : public RenderProgress
{
public:
    CheckingProgress(const CPicture &picture, const QImage &expected)
        : m_picture(picture)
        , m_expected(expected)
    { }
    void StepIt() override
    {
        EXPECT_EQ(std::this_thread::get_id(), m_caller);
        const QImage *bitmap = m_picture.Bitmap();
        if (bitmap != nullptr && steps < m_expected.height()) {
            for (int column = 0; column < m_expected.width(); ++column)
                if (bitmap->pixel(column, steps) != m_expected.pixel(column, steps))
                    ++rowsUnfinishedAtStep;
        }
        ++steps;
    }
    int steps = 0;
    int rowsUnfinishedAtStep = 0;

private:
    const CPicture &m_picture;
    const QImage &m_expected;
    std::thread::id m_caller = std::this_thread::get_id();
};

class EveryKernelAndThreadCount : public ::testing::TestWithParam<RenderCase>
{
};

// The literal loop's picture and counts of a view, computed once per view and process: the
// loop runs unoptimised, and every case of a view compares with the same.
struct LiteralView
{
    QImage picture;
    std::vector<int> counts;
};

const LiteralView &LiteralOf(const View &view)
{
    static std::map<const View *, LiteralView> computed;
    const auto found = computed.find(&view);
    if (found != computed.end())
        return found->second;
    const PlaneGrid grid = PlaneGridFor(view.location, view.width, view.height);
    LiteralView literal;
    literal.counts = zorve::test::LiteralCounts(view.width, view.height, grid.x0, grid.y0,
                                                grid.step, view.limit);
    literal.picture = zorve::test::LiteralColours(literal.counts, view.width, view.height,
                                                  view.bounded, view.limit);
    return computed.emplace(&view, std::move(literal)).first->second;
}

TEST_P(EveryKernelAndThreadCount, EqualsTheLiteralLoopAndStepsEachRowInOrder)
{
    const RenderCase setup = GetParam();
    const View &view = *setup.view;
    const LiteralView &expected = LiteralOf(view);
    const PictureSpec pictureSpec {view.location, view.width, view.height, view.bounded,
                                   view.limit};
    const RenderSettings settings {setup.kernel, setup.threads, setup.detection};
    CPicture picture;
    CheckingProgress progress(picture, expected.picture);
    picture.Render(progress, pictureSpec, settings);
    ASSERT_TRUE(picture.HasBitmap());
    EXPECT_EQ(progress.steps, view.height);
    EXPECT_EQ(progress.rowsUnfinishedAtStep, 0);
    int differing = 0;
    for (int row = 0; row < view.height; ++row)
        for (int column = 0; column < view.width; ++column)
            differing
                += picture.Bitmap()->pixel(column, row) != expected.picture.pixel(column, row);
    EXPECT_EQ(differing, 0);

    // The counts themselves: a colour repeats every 14 counts.
    std::vector<Count> counts(std::size_t(view.width) * std::size_t(view.height));
    NoProgress quiet;
    CountRowBand(quiet, pictureSpec, 0, view.height, counts.data(), view.width, settings);
    int wrongCounts = 0;
    for (std::size_t k = 0; k < counts.size(); ++k)
        wrongCounts += counts[k] != Count(expected.counts[k]);
    EXPECT_EQ(wrongCounts, 0);
}

INSTANTIATE_TEST_SUITE_P(Views, EveryKernelAndThreadCount, ::testing::ValuesIn(EveryRenderCase()),
                         [](const auto &testInfo) {
                             const RenderCase &setup = testInfo.param;
                             return std::string(setup.view->name) + "_" + KernelName(setup.kernel)
                                 + "_" + std::to_string(setup.threads) + "_"
                                 + DetectionTag(setup.detection);
                         });

// Rows whose sample points are huge, infinite or not numbers: the squares overflow
// to infinity or the values become NaN, where a bit-pattern escape test could part
// from the double comparison.
struct SpecialRow
{
    const char *name;
    RowSpan row;
};

const SpecialRow kSpecialRows[] = {
    {"huge", {1e200, 0.0, 0.0, 29}},
    {"huge_imaginary", {0.0, 0.0, -1e200, 29}},
    {"largest_finite", {-std::numeric_limits<double>::max(), 0.0, 1.5, 13}},
    {"nan_x", {kNaN, 0.0, 0.0, 29}},
    {"nan_y", {-0.5, 0.01, kNaN, 29}},
    {"infinite_x", {kInf, 0.0, 0.0, 29}},
    {"minus_infinite_y", {-0.5, 0.01, -kInf, 29}},
    // j * step overflows partway along the row: finite, then infinite sample points.
    {"overflow_along_row", {-1e308, 1e307, 0.0, 40}},
    // 0 * inf is NaN at column 0, the rest is infinite.
    {"infinite_step", {0.0, kInf, 0.25, 30}},
    // A NaN point among ordinary ones in the same group of lanes.
    {"nan_step", {-0.75, kNaN, 0.1, 30}},
    // Squared magnitudes a few units in the last place below 4.0, which must not
    // escape, next to exactly 4.0, which must.
    {"just_inside_radius", {-2.0, 0x1p-52, 0.0, 9}},
    {"just_inside_radius_imaginary", {0.0, 0.0, 0x1.fffffffffffffp0, 5}},
    // Counts of every size next to each other, some just at the limit.
    {"boundary", {-0.7454, 1e-6, 0.1130, 61}},
    // Orbits found to repeat at the last check, iteration 249, next to ones found
    // at 201 and 153; and c = 0, whose first state already repeats.
    {"late_repeat", {-0x1.6f5c28f5c28ep-4, 0x1p-40, -0x1.7733333333334p-1, 31}},
    {"origin", {0.0, 0.0, 0.0, 27}},
    // Right of the cusp on the real axis: counts from about 32000 to 99000.
    {"cusp_channel", {0.25 + 1e-9, 5.6e-10, 0.0, 16}},
    // Across the set: with lanes refilled, some pixels escape in the very iteration
    // where an inside pixel's lane reaches the limit, and must keep their counts.
    {"escape_at_a_lanes_deadline", {-2.0, 4.0 / 80.0, 0.3, 80}},
    {"escape_at_a_lanes_deadline_wider", {-2.0, 4.0 / 97.0, 0.3, 97}},
};

// Rows that set the row counter's detection for the row after them.
struct Primer
{
    const char *name;
    RowSpan row;
};
const Primer kInsideRow {"inside, repeating", {-0.2, 0.001, 0.0, 40}};
const Primer kCuspRow {"at the limit, not repeating", {0.25, 0x1p-30, 0x1p-40, 40}};
const Primer kOutsideRow {"outside", {1.0, 0.001, 1.0, 40}};

void ExpectLiteralCounts(const RowSpan &row, const std::vector<Count> &counts,
                         const std::string &context, int limit = kDefaultIterationLimit)
{
    for (int column = 0; column < row.width; ++column) {
        const double cx = (double(column) * row.step) + row.x0;
        EXPECT_EQ(counts[std::size_t(column)], Count(zorve::test::LiteralCount(cx, row.cy, limit)))
            << context << " column " << column << " limit " << limit;
    }
}

// The limits every kernel is checked at, the default among them.
constexpr int kEveryLimit[] = {2, 3, 254, 255, 1000, 65536, 100000};

bool Repeats(double cx, double cy)
{
    bool repeated = false;
    EscapeCountDetectingPeriods(cx, cy, repeated);
    return repeated;
}

class SpecialPoints : public ::testing::TestWithParam<Kernel>
{
};

TEST_P(SpecialPoints, GiveTheLiteralCountWithAndWithoutPeriodDetectionAtEveryLimit)
{
    for (const int limit : kEveryLimit) {
        for (const SpecialRow &special : kSpecialRows) {
            for (const bool detect : {false, true}) {
                const RowSpan &row = special.row;
                std::vector<Count> counts(std::size_t(row.width), 0);
                CountRow(GetParam(), row, counts.data(), detect, limit);
                ExpectLiteralCounts(
                    row, counts, std::string(special.name) + (detect ? ", detecting" : ""), limit);
            }
        }
    }
}

// Smooth colouring's rows: the same counts, and every escaped pixel's squared
// magnitude past its escape bit for bit, in the fixed groups and the refilled lanes.
TEST_P(SpecialPoints, KeepTheLiteralMagnitudeAtEscapeWithTheSameCounts)
{
    const RowSpan ordinary[] = {
        {-2.0, 4.0 / 53.0, -0.6, 53},
        {-0.7454, 1e-7, 0.1130, 70},
    };
    std::vector<RowSpan> rows(std::begin(ordinary), std::end(ordinary));
    for (const SpecialRow &special : kSpecialRows)
        rows.push_back(special.row);
    for (const int limit : kEveryLimit) {
        for (const RowSpan &row : rows) {
            for (const bool detect : {false, true}) {
                std::vector<Count> counts(std::size_t(row.width), 0);
                std::vector<double> magnitudes(std::size_t(row.width), -1.0);
                CountRowKeepingMagnitudes(GetParam(), row, counts.data(), magnitudes.data(), detect,
                                          limit);
                const std::string context = "limit " + std::to_string(limit) + " row at "
                    + std::to_string(row.cy) + (detect ? ", detecting" : "");
                ExpectLiteralCounts(row, counts, context, limit);
                for (int column = 0; column < row.width; ++column) {
                    if (counts[std::size_t(column)] == Count(limit))
                        continue;
                    const double cx = (double(column) * row.step) + row.x0;
                    const double literal = zorve::test::LiteralEscapeMagnitude(
                        cx, row.cy, kIterationsPastEscape, limit);
                    EXPECT_EQ(std::bit_cast<std::uint64_t>(magnitudes[std::size_t(column)]),
                              std::bit_cast<std::uint64_t>(literal))
                        << context << " column " << column;
                }
            }
        }
    }
}

TEST_P(SpecialPoints, GiveTheLiteralCountWhicheverWayTheRowsBeforeSwitchDetection)
{
    struct Sequence
    {
        std::vector<Primer> rows;
        bool detectsAfter;
    };
    // A fresh counter for every sequence; its first row never detects.
    const Sequence sequences[] = {
        {{}, false},
        {{kInsideRow}, true},
        {{kOutsideRow}, false},
        {{kInsideRow, kInsideRow}, true},
        // A detecting row without pixels at the limit stops it for a row.
        {{kInsideRow, kOutsideRow}, false},
        {{kCuspRow}, true},
        // Detecting at the cusp finds no repeats: it stops for one row, then two.
        {{kCuspRow, kCuspRow}, false},
        {{kCuspRow, kCuspRow, kCuspRow}, true},
        {{kCuspRow, kCuspRow, kCuspRow, kCuspRow}, false},
        {{kCuspRow, kCuspRow, kCuspRow, kCuspRow, kCuspRow}, false},
        {{kCuspRow, kCuspRow, kCuspRow, kCuspRow, kCuspRow, kCuspRow}, true},
        // A row where it pays again brings the pause back to one row.
        {{kCuspRow, kCuspRow, kCuspRow, kInsideRow, kCuspRow}, false},
        {{kCuspRow, kCuspRow, kCuspRow, kInsideRow, kCuspRow, kCuspRow}, true},
    };
    for (const Sequence &sequence : sequences) {
        std::string context = "after: ";
        RowCounter counter(GetParam(), PeriodDetection::WhereItPays);
        for (const Primer &primer : sequence.rows) {
            std::vector<Count> primed(std::size_t(primer.row.width));
            counter.Count(primer.row, primed.data());
            context += std::string(primer.name) + "; ";
            ExpectLiteralCounts(primer.row, primed, context);
        }
        ASSERT_EQ(counter.DetectsNext(), sequence.detectsAfter) << context;
        for (const SpecialRow &special : kSpecialRows) {
            RowCounter copy = counter;
            std::vector<Count> counts(std::size_t(special.row.width), 0);
            copy.Count(special.row, counts.data());
            ExpectLiteralCounts(special.row, counts, special.name + (", " + context));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Kernels, SpecialPoints, ::testing::ValuesIn(AvailableKernels()),
                         [](const auto &testInfo) {
                             return std::string(KernelName(testInfo.param));
                         });

// The fixtures cover what they claim: orbits that repeat, also at the last check,
// and pixels at the limit that never repeat; the reported repeats are right.
TEST(PeriodDetection, FixturesHoldLateRepeatsAndLimitPixelsThatNeverRepeat)
{
    EXPECT_TRUE(Repeats(-0x1.6f5c28f5c28ep-4, -0x1.7733333333334p-1));
    EXPECT_TRUE(Repeats(0.0, 0.0));
    EXPECT_TRUE(Repeats(kInsideRow.row.x0, kInsideRow.row.cy));
    EXPECT_EQ(zorve::test::LiteralCount(kCuspRow.row.x0, kCuspRow.row.cy), kDefaultIterationLimit);
    EXPECT_FALSE(Repeats(kCuspRow.row.x0, kCuspRow.row.cy));
    EXPECT_FALSE(Repeats(kOutsideRow.row.x0, kOutsideRow.row.cy));
    for (const Kernel kernel : AvailableKernels()) {
        std::vector<Count> counts(40);
        EXPECT_EQ(CountRow(kernel, kInsideRow.row, counts.data(), true), 40) << KernelName(kernel);
        EXPECT_EQ(CountRow(kernel, kInsideRow.row, counts.data(), false), 0) << KernelName(kernel);
        EXPECT_EQ(CountRow(kernel, kCuspRow.row, counts.data(), true), 0) << KernelName(kernel);
        // At a high limit too, where lanes take new pixels as theirs end.
        EXPECT_EQ(CountRow(kernel, kInsideRow.row, counts.data(), true, 100000), 40)
            << KernelName(kernel);
    }
}

TEST(Kernels, ScalarComesFirstAndTheBestLast)
{
    const std::vector<Kernel> &kernels = AvailableKernels();
    ASSERT_FALSE(kernels.empty());
    EXPECT_EQ(kernels.front(), Kernel::Scalar);
    // ZORVE_KERNEL, where a run of the tests sets it, forces another.
    if (std::getenv("ZORVE_KERNEL") == nullptr) {
        EXPECT_EQ(BestKernel(), kernels.back());
    }
#if defined(__x86_64__)
    // The x86-64 baseline is always there.
    EXPECT_NE(std::find(kernels.begin(), kernels.end(), Kernel::Sse2), kernels.end());
    EXPECT_LE(kernels.size(), 4u);
#endif
    EXPECT_GE(DefaultThreadCount(), 1);
    EXPECT_LE(DefaultThreadCount(), kMaxRenderThreads);
}

// The tables above run every kernel this CPU has; say so where AVX-512 is not among them.
TEST(Kernels, Avx512RunsInTheTablesWhereTheCpuHasIt)
{
    const std::vector<Kernel> &kernels = AvailableKernels();
    if (std::find(kernels.begin(), kernels.end(), Kernel::Avx512) == kernels.end())
        GTEST_SKIP() << "SKIPPED: this CPU lacks AVX512F; the avx512 kernel is not tested here";
    EXPECT_EQ(kernels.back(), Kernel::Avx512);
}

TEST(Kernels, ZorveKernelForcesOneTheCpuHasAndRefusesOthers)
{
    const std::vector<Kernel> withoutAvx512 {Kernel::Scalar, Kernel::Sse2, Kernel::Avx2};
    struct Case
    {
        const char *name;
        bool forced;
        Kernel kernel;
        const char *refusal;
    };
    for (const Case c : {
             Case {nullptr, false, Kernel::Scalar, ""},
             Case {"", false, Kernel::Scalar, ""},
             Case {"scalar", true, Kernel::Scalar, ""},
             Case {"sse2", true, Kernel::Sse2, ""},
             Case {"avx2", true, Kernel::Avx2, ""},
             Case {"avx512", false, Kernel::Scalar,
                   "ZORVE_KERNEL=avx512: this CPU cannot run it; using avx2"},
             Case {"AVX2", false, Kernel::Scalar,
                   "ZORVE_KERNEL=AVX2: not a kernel (scalar, sse2, avx2 or avx512); using avx2"},
             Case {"neon", false, Kernel::Scalar,
                   "ZORVE_KERNEL=neon: not a kernel (scalar, sse2, avx2 or avx512); using avx2"},
         }) {
        const KernelChoice choice = KernelFromName(c.name, withoutAvx512);
        EXPECT_EQ(choice.forced, c.forced) << (c.name ? c.name : "(unset)");
        if (c.forced) {
            EXPECT_EQ(choice.kernel, c.kernel) << c.name;
        }
        EXPECT_EQ(choice.refusal, c.refusal) << (c.name ? c.name : "(unset)");
    }
}

TEST(Threads, CountComesFromTheEnvironmentValueOrTheHardware)
{
    struct Case
    {
        const char *text;
        unsigned hardware;
        int expected;
    };
    for (const Case c :
         {Case {"4", 15, 4}, Case {"1", 15, 1}, Case {"256", 2, 256}, Case {nullptr, 15, 15},
          Case {"", 15, 15}, Case {"0", 15, 15}, Case {"-2", 15, 15}, Case {"257", 15, 15},
          Case {"4x", 15, 15}, Case {" 4", 15, 15}, Case {"99999999999999999999", 15, 15},
          Case {nullptr, 0, 1}, Case {nullptr, 1000, kMaxRenderThreads}}) {
        EXPECT_EQ(ThreadCountFrom(c.text, c.hardware), c.expected)
            << (c.text ? c.text : "(unset)") << ", " << c.hardware << " hardware threads";
    }
}

TEST(Threads, RendersRightAfterEachOtherWithChangingThreadCountsAndSizes)
{
    // The pool is kept between renders: a smaller count after a larger one leaves
    // workers idle, a larger one adds workers; every render is still whole.
    CPicture picture;
    for (const int threads : {4, 1, 2, 6, 3}) {
        for (const auto &[width, height] : {std::pair {31, 23}, {8, 40}, {5, 0}, {0, 5}}) {
            const PlaneGrid grid = PlaneGridFor({-0.5, 0.0, 1.5}, width, height);
            int steps = 0;
            struct Counter : RenderProgress
            {
                int *steps;
                explicit Counter(int *target)
                    : steps(target)
                { }
                void StepIt() override { ++*steps; }
            } progress(&steps);
            picture.Render(progress, width, height, grid.x0, grid.y0, grid.step,
                           RenderSettings {BestKernel(), threads});
            EXPECT_EQ(steps, height > 0 ? height : 0);
            if (width > 0 && height > 0) {
                const QImage expected = zorve::test::LiteralPicture(width, height, grid.x0, grid.y0,
                                                                    grid.step, false);
                EXPECT_EQ(*picture.Bitmap(), expected) << threads << " threads";
            }
        }
    }
}

} // namespace
