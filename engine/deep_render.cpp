// SPDX-License-Identifier: MIT
// The deep renderer: reference orbit, perturbed pixels with rebasing, rows on the render threads.
#include "deep_render.h"

#include "bilinear_table.h"
#include "deep_lanes.h"
#include "double_double.h"
#include "kernels.h"
#include "mpfr_literal.h"
#include "worker_pool.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <exception>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

namespace {

// Differences whose exponent lies at or above this are plain doubles from the start.
constexpr long kPlainExponent = -960;
// A carried difference becomes a plain double once it has grown to 2^this: far above
// the smallest normal double, and its own offset (below 2^-960) is then lost to
// rounding anyway.
constexpr int kLeaveScaledExponent = -700;
// Iterations between looking a grown difference up in the bilinear table.
constexpr int kLookUpInterval = 8;
// Carried differences are brought back near 1, their powers of two moved into the
// exponent, once they pass 2^this.
constexpr int kRenormaliseExponent = 64;

} // namespace

namespace {

// A bound on how far an orbit computed in MPFR lies from the exact orbit of the exact
// centre (the decimal it was read from): |error| <= e * 2^k, with e kept within the
// doubles' range. Each step multiplies it by the map's derivative 2|Z| (plus the error
// itself) and adds the step's roundings and that of the centre.
class OrbitErrorBound
{
public:
    OrbitErrorBound(mpfr_prec_t bits, double centreSize)
        : m_bits(long(bits))
        , m_centreSize(centreSize)
        , m_k(-long(bits))
    { }

    // From Z (size `size`) to the next Z (size `nextSize`), both as doubles.
    void Step(double size, double nextSize)
    {
        // Every operation rounds by at most 2^-bits of its result: x*x, y*y, their
        // difference, x*y and the two additions of c; and the centre was rounded once.
        const double roundings = (4.0 * size * size) + (2.0 * nextSize) + m_centreSize + 1.0;
        m_e = (m_e * ((2.0 * size) + Value())) * kInflation;
        m_e += std::ldexp(roundings, int(std::clamp<long>(-m_bits - m_k, -2000, 2000)));
        if (m_e > 0x1p512) {
            m_e = std::ldexp(m_e, -512);
            m_k += 512;
        } else if (m_e < 0x1p-64 && m_e > 0.0) {
            m_e = std::ldexp(m_e, 64);
            m_k -= 64;
        }
    }

    // The bound as a double (0 below the doubles' range).
    double Value() const { return m_k < -1200 ? 0.0 : std::ldexp(m_e, int(m_k)); }
    // Whether the error lies below 2^exponent.
    bool Below(int exponent) const
    {
        return m_e == 0.0 || m_k + long(std::ilogb(m_e)) < long(exponent) - 1;
    }

private:
    // The bound's own arithmetic is in doubles: room for its roundings.
    static constexpr double kInflation = 1.0 + 0x1p-40;
    long m_bits;
    double m_centreSize;
    double m_e = 0.0;
    long m_k;
};

// Entries of an orbit that is certain are known to at least this many bits, the
// double-doubles' precision with room.
constexpr int kCertainEntryExponent = -120;

} // namespace

ReferenceOrbit ComputeReferenceOrbit(const BigFloat &cx, const BigFloat &cy, int limit,
                                     const RenderProgress &progress)
{
    const mpfr_prec_t bits = std::max(cx.Bits(), cy.Bits());
    BigFloat x(bits), y(bits), xx(bits), yy(bits), xy(bits), magnitude(bits);
    ReferenceOrbit orbit;
    const int length = std::min(limit, kMaxReferenceLength);
    const std::size_t reserved = std::size_t(std::min(length, 1 << 16));
    for (std::vector<double> *part : {&orbit.x, &orbit.y, &orbit.lowX, &orbit.lowY}) {
        part->reserve(reserved);
        part->assign(1, 0.0);
    }
    orbit.xy.reserve(2 * reserved);
    orbit.xy.assign(2, 0.0);
    BigFloat rest(bits);
    const auto keep
        = [&rest](const BigFloat &value, std::vector<double> &high, std::vector<double> &low) {
              high.push_back(value.ToDouble());
              mpfr_sub_d(rest.get(), value.get(), high.back(), MPFR_RNDN);
              low.push_back(rest.ToDouble());
          };
    OrbitErrorBound bound(bits, std::fabs(cx.ToDouble()) + std::fabs(cy.ToDouble()));
    bool certain = true;
    double size = 0.0;
    for (int n = 1; n < length; ++n) {
        // Often enough that a dear precision stops within a fraction of a millisecond.
        if ((n & 63) == 0 && progress.Cancelled())
            return {};
        mpfr_mul(xy.get(), x.get(), y.get(), MPFR_RNDN);
        mpfr_mul_2ui(xy.get(), xy.get(), 1, MPFR_RNDN);
        mpfr_add(y.get(), xy.get(), cy.get(), MPFR_RNDN);
        mpfr_sub(x.get(), xx.get(), yy.get(), MPFR_RNDN);
        mpfr_add(x.get(), x.get(), cx.get(), MPFR_RNDN);
        mpfr_sqr(yy.get(), y.get(), MPFR_RNDN);
        mpfr_sqr(xx.get(), x.get(), MPFR_RNDN);
        keep(x, orbit.x, orbit.lowX);
        keep(y, orbit.y, orbit.lowY);
        orbit.xy.push_back(orbit.x.back());
        orbit.xy.push_back(orbit.y.back());
        mpfr_add(magnitude.get(), xx.get(), yy.get(), MPFR_RNDN);
        const bool escaped = mpfr_cmp_ui(magnitude.get(), 4) >= 0;
        if (certain) {
            // The decision holds for the exact orbit, and for this one in any more bits,
            // when |Z|^2 lies farther from 4 than the error can move it (twice over).
            const double nextSize = std::hypot(orbit.x.back(), orbit.y.back()) * (1.0 + 0x1p-40);
            bound.Step(size, nextSize);
            size = nextSize;
            const double error = bound.Value();
            const double margin = (2.0 * ((2.0 * size * error) + (error * error))) + 0x1p-40;
            certain = bound.Below(kCertainEntryExponent)
                && std::fabs(mpfr_get_d(magnitude.get(), MPFR_RNDN) - 4.0) > margin;
        }
        if (escaped) {
            orbit.escaped = true;
            break;
        }
    }
    orbit.certain = certain && (orbit.escaped || int(orbit.x.size()) == limit);
    return orbit;
}

namespace {

// The centre's orbit in enough precision that doubling it moves its escape no more:
// the centre pixel's count is then the converged literal loop's, like every other
// pixel's. (Rounding the centre to fewer bits moves the reference by far less than
// a pixel, which is all the other pixels need; only the centre itself, a point the
// user may have chosen on a thin structure, can tell.)
//
// The precisions are tried in turn, bits, 2 bits, 4 bits...; the first that escapes where
// the one before it did, or whose escape is certain, is the answer. With several threads a
// few of them are computed at once (the later ones are the dearer, and the answer is most
// often one of the first few), and those past the answer stop as soon as it is known.
ReferenceOrbit ConvergedReferenceOrbit(const DeepView &view, mpfr_prec_t bits,
                                       const RenderProgress &progress, int threads)
{
    std::vector<mpfr_prec_t> precisions {bits};
    while (precisions.back() < kMaxLiteralBits)
        precisions.push_back(precisions.back() * 2);
    const int levels = int(precisions.size());

    // The answer given the levels up to `level` (each done): -1 while there is none yet.
    const auto answerAt = [&](const std::vector<ReferenceOrbit> &orbits, int level) {
        const ReferenceOrbit &orbit = orbits[std::size_t(level)];
        if (orbit.x.empty() || level == levels - 1 || orbit.certain
            || (level > 0 && orbit.x.size() == orbits[std::size_t(level - 1)].x.size()))
            return level;
        return -1;
    };
    std::vector<ReferenceOrbit> orbits(static_cast<std::size_t>(levels));
    const auto compute = [&](int level, const RenderProgress &levelProgress) {
        const std::optional<DeepGrid> grid = DeepGridFor(view, precisions[std::size_t(level)]);
        orbits[std::size_t(level)]
            = ComputeReferenceOrbit(grid->x, grid->y, view.limit, levelProgress);
    };

    // Long orbits one at a time: each level holds its own.
    constexpr int kAtOnce = 3;
    constexpr int kLongestAtOnce = 1 << 20;
    const int atOnce = view.limit > kLongestAtOnce ? 1 : std::clamp(threads, 1, kAtOnce);
    if (atOnce == 1) {
        for (int level = 0;; ++level) {
            compute(level, progress);
            if (answerAt(orbits, level) >= 0)
                return std::move(orbits[std::size_t(level)]);
        }
    }

    // Levels past the answer (or all, once cancelled) stop where they are.
    struct LevelProgress final : RenderProgress
    {
        const RenderProgress &outer;
        const std::atomic<int> &answer;
        int level;
        LevelProgress(const RenderProgress &outerProgress, const std::atomic<int> &known,
                      int ownLevel)
            : outer(outerProgress)
            , answer(known)
            , level(ownLevel)
        { }
        void StepIt() override { }
        bool Cancelled() const override
        {
            const int known = answer.load(std::memory_order_relaxed);
            return outer.Cancelled() || (known >= 0 && known < level);
        }
    };
    std::mutex mutex;
    std::vector<bool> done(static_cast<std::size_t>(levels), false);
    std::atomic<int> answer {-1};
    std::atomic<int> nextLevel {0};
    int decidedUpTo = 0; // the levels below have no answer
    const auto work = [&] {
        for (;;) {
            const int level = nextLevel.fetch_add(1);
            const int known = answer.load();
            if (level >= levels || (known >= 0 && known < level))
                return;
            const LevelProgress levelProgress(progress, answer, level);
            compute(level, levelProgress);
            const std::lock_guard lock(mutex);
            done[std::size_t(level)] = true;
            while (answer.load() < 0 && decidedUpTo < levels && done[std::size_t(decidedUpTo)]) {
                if (answerAt(orbits, decidedUpTo) >= 0)
                    answer.store(decidedUpTo);
                else
                    ++decidedUpTo;
            }
        }
    };
    // A helper's failure (no memory for its orbit) reaches the caller, as it would without
    // helpers; the others stop first.
    std::exception_ptr failure;
    const auto helperWork = [&] {
        try {
            work();
        } catch (...) {
            const std::lock_guard lock(mutex);
            failure = std::current_exception();
            answer.store(0);
        }
    };
    std::vector<std::thread> helpers;
    try {
        for (int helper = 1; helper < atOnce; ++helper)
            helpers.emplace_back(helperWork);
    } catch (const std::system_error &) {
        // No thread to be had: the ones there are do every level.
    }
    helperWork();
    for (std::thread &helper : helpers)
        helper.join();
    if (failure)
        std::rethrow_exception(failure);
    if (progress.Cancelled() || answer.load() < 0)
        return {};
    return std::move(orbits[std::size_t(answer.load())]);
}

// The converged orbits of the last few pictures: the view shows one location at several
// sizes (and its preview before the picture), each the same orbit when the centre, the
// limit and the starting precision agree. Only orbits short enough to keep are kept.
class ReferenceCache
{
public:
    std::shared_ptr<const ReferenceOrbit> Find(const DeepView &view, mpfr_prec_t bits)
    {
        const std::lock_guard lock(m_mutex);
        for (auto entry = m_entries.begin(); entry != m_entries.end(); ++entry)
            if (entry->x == view.x && entry->y == view.y && entry->limit == view.limit
                && entry->bits == bits) {
                // The most recent first.
                std::rotate(m_entries.begin(), entry, entry + 1);
                return m_entries.front().orbit;
            }
        return nullptr;
    }

    void Keep(const DeepView &view, mpfr_prec_t bits, std::shared_ptr<const ReferenceOrbit> orbit)
    {
        if (orbit->x.size() > kKeptLength)
            return;
        const std::lock_guard lock(m_mutex);
        m_entries.insert(m_entries.begin(), {view.x, view.y, view.limit, bits, std::move(orbit)});
        std::size_t kept = 0, count = 0;
        for (auto entry = m_entries.begin(); entry != m_entries.end(); ++entry) {
            kept += entry->orbit->x.size();
            if (++count > kEntries || kept > kKeptLength) {
                m_entries.erase(entry, m_entries.end());
                break;
            }
        }
    }

private:
    // At most this many entries in all (32 bytes each), and this many orbits.
    static constexpr std::size_t kKeptLength = std::size_t(1) << 20;
    static constexpr std::size_t kEntries = 4;
    struct Entry
    {
        std::string x, y;
        int limit = 0;
        mpfr_prec_t bits = 0;
        std::shared_ptr<const ReferenceOrbit> orbit;
    };
    std::mutex m_mutex;
    std::vector<Entry> m_entries;
};

ReferenceCache &Recent()
{
    static ReferenceCache cache;
    return cache;
}

std::atomic<long long> &ComputedOrbits()
{
    static std::atomic<long long> computed {0};
    return computed;
}

// The converged orbit of the view's centre, from the recent ones where it is there.
std::shared_ptr<const ReferenceOrbit> SharedReferenceOrbit(const DeepView &view, mpfr_prec_t bits,
                                                           const RenderProgress &progress,
                                                           int threads, bool reuse, bool &reused)
{
    reused = false;
    if (std::shared_ptr<const ReferenceOrbit> kept = reuse ? Recent().Find(view, bits) : nullptr) {
        reused = true;
        return kept;
    }
    ComputedOrbits().fetch_add(1, std::memory_order_relaxed);
    auto orbit = std::make_shared<const ReferenceOrbit>(
        ConvergedReferenceOrbit(view, bits, progress, threads));
    if (!orbit->x.empty())
        Recent().Keep(view, bits, orbit);
    return orbit;
}

// The reference orbit as each precision reads it.
template<typename Real> struct OrbitIn;
template<> struct OrbitIn<double>
{
    const ReferenceOrbit &orbit;
    double X(int n) const { return orbit.x[std::size_t(n)]; }
    double Y(int n) const { return orbit.y[std::size_t(n)]; }
};
template<> struct OrbitIn<long double>
{
    const ReferenceOrbit &orbit;
    long double X(int n) const
    {
        return (long double)(orbit.x[std::size_t(n)]) + (long double)(orbit.lowX[std::size_t(n)]);
    }
    long double Y(int n) const
    {
        return (long double)(orbit.y[std::size_t(n)]) + (long double)(orbit.lowY[std::size_t(n)]);
    }
};
template<> struct OrbitIn<DoubleDouble>
{
    const ReferenceOrbit &orbit;
    DoubleDouble X(int n) const { return {orbit.x[std::size_t(n)], orbit.lowX[std::size_t(n)]}; }
    DoubleDouble Y(int n) const { return {orbit.y[std::size_t(n)], orbit.lowY[std::size_t(n)]}; }
};

// Unit roundoff of each precision, with room for the few roundings of a step.
template<typename Real> constexpr Real kRoundingOf = Real(2) * std::numeric_limits<Real>::epsilon();
template<> constexpr DoubleDouble kRoundingOf<DoubleDouble> = DoubleDouble(0x1p-100);

template<typename Real> struct PlainStart
{
    Real zx = 0, zy = 0;
    int n = 0;
    int count = 1;
    Real error = 0;
};

// The perturbed loop in plain numbers: z' = (2Z + z) z + dc, the full value Z + z
// tested for escape, and the orbit rebased onto the reference's start whenever the
// full value is smaller than the difference (or the reference ends). Where the table
// has a valid step, many iterations go at once as z' = A z + B dc.
//
// Beside z it carries a bound on how far rounding (and the table's neglected terms)
// have moved z from the exact orbit, as a square: each step multiplies it by
// |2(Z + z)|^2 (the map's derivative) and adds the square of the step's own rounding
// and of the stored reference's, as independent roundings add. A decision (escape or
// not) that the bound cannot make certain marks the pixel a close call.
inline double AsDouble(double value)
{
    return value;
}
inline double AsDouble(long double value)
{
    return double(value);
}
inline double AsDouble(const DoubleDouble &value)
{
    return value.hi;
}

template<typename Real> struct PlainOrbit
{
    PlainOrbit() = default;
    PlainOrbit(const OrbitIn<Real> &reference, Real deltaX, Real deltaY, PlainStart<Real> start)
        : zx(start.zx)
        , zy(start.zy)
        , dx(deltaX)
        , dy(deltaY)
        , error(start.error)
        , n(start.n)
        , count(start.count)
        , startCount(start.count)
    {
        using std::sqrt;
        dcSize = sqrt((dx * dx) + (dy * dy));
        const Real fullX = reference.X(n) + zx, fullY = reference.Y(n) + zy;
        fullSquared = (fullX * fullX) + (fullY * fullY);
    }

    // One step (of one iteration or a table's many); true once the count is known.
    bool Step(const OrbitIn<Real> &reference, const BilinearTable *table, int limit, int end)
    {
        using std::fabs;
        using std::sqrt;
        const Real kRounding = kRoundingOf<Real>;
        int length = 0;
        // A difference that has outgrown the table is looked up again only every few
        // iterations: the lookup costs more than an iteration.
        const BilinearStep *step = nullptr;
        if (table && --untilLookUp <= 0) {
            step = table->Longest(n, double((zx * zx) + (zy * zy)),
                                  std::min(limit - count, end - n), length);
            if (!step && n > 0)
                untilLookUp = kLookUpInterval;
        }
        if (step) {
            const Real ax = step->ax, ay = step->ay, bx = step->bx, by = step->by;
            const Real nextX = ((ax * zx) - (ay * zy)) + ((bx * dx) - (by * dy));
            const Real nextY = ((ax * zy) + (ay * zx)) + ((bx * dy) + (by * dx));
            const Real zSize = sqrt((zx * zx) + (zy * zy));
            const Real terms = (Real(step->sizeA) * zSize) + (Real(step->sizeB) * dcSize);
            const Real added = ((Real(2 * length) * Real(table->Threshold())) + kRounding) * terms;
            error = (Real(step->sizeA * step->sizeA) * error) + (added * added);
            zx = nextX;
            zy = nextY;
            n += length;
            count += length;
            pixel.skipped += length;
        } else {
            const Real referenceX = reference.X(n), referenceY = reference.Y(n);
            const Real ax = (referenceX * 2) + zx;
            const Real ay = (referenceY * 2) + zy;
            const Real nextX = ((ax * zx) - (ay * zy)) + dx;
            const Real nextY = ((ax * zy) + (ay * zx)) + dy;
            const Real zSize = fabs(zx) + fabs(zy);
            const Real referenceSize = fabs(referenceX) + fabs(referenceY);
            const Real added
                = kRounding * ((((fabs(ax) + fabs(ay)) + referenceSize) * zSize) + dcSize);
            error = ((4 * fullSquared) * error) + (added * added);
            zx = nextX;
            zy = nextY;
            ++n;
            ++count;
        }
        const Real fullX = reference.X(n) + zx;
        const Real fullY = reference.Y(n) + zy;
        const Real magnitude = (fullX * fullX) + (fullY * fullY);
        fullSquared = magnitude;
        // |f|^2 moves by about 2|f| e when f moves by e, and |f| is near 2 here: a
        // decision is certain when |f|^2 lies 20 bounds (400 as squares) from 4.
        const Real distance = magnitude - 4;
        if (!(error < Real(1.0 / 64) && distance * distance > Real(400) * error))
            pixel.closeCall = true;
        if (magnitude >= 4) {
            pixel.escapeX = AsDouble(fullX);
            pixel.escapeY = AsDouble(fullY);
            return Finish(count);
        }
        if (n == end || magnitude < (zx * zx) + (zy * zy)) {
            zx = fullX;
            zy = fullY;
            n = 0;
            error = error + ((kRounding * kRounding) * fullSquared);
            untilLookUp = 0;
            ++pixel.rebases;
        }
        if (count >= limit)
            return Finish(limit);
        return false;
    }

    bool Finish(int finalCount)
    {
        pixel.count = finalCount;
        pixel.iterations += finalCount - startCount;
        return true;
    }

    Real zx = 0, zy = 0;
    Real dx = 0, dy = 0, dcSize = 0;
    Real error = 0;
    Real fullSquared = 0;
    int n = 0;
    int count = 1;
    int startCount = 1;
    int untilLookUp = 0;
    int column = 0; // of the pixel in its row, for the vector lanes
    PerturbedPixel pixel;
};

template<typename Real>
PerturbedPixel PlainLoop(const ReferenceOrbit &orbit, const BilinearTable *table, Real dx, Real dy,
                         int limit, PlainStart<Real> start, PerturbedPixel pixel)
{
    const OrbitIn<Real> reference {orbit};
    const int end = int(orbit.x.size()) - 1;
    PlainOrbit<Real> plain(reference, dx, dy, start);
    plain.pixel = pixel;
    if (plain.count >= limit)
        plain.Finish(limit);
    else
        while (!plain.Step(reference, table, limit, end)) { }
    return plain.pixel;
}

} // namespace

namespace {

// Where a pixel's plain loop starts: at once for offsets within the doubles' range,
// else after the iterations its difference needs to grow into that range (which may
// already decide the count).
struct Handover
{
    bool finished = false;
    PerturbedPixel pixel;
    PlainStart<double> start;
    double dx = 0.0, dy = 0.0;
};

Handover CarriedStart(const ReferenceOrbit &orbit, const BilinearTable *table, double deltaX,
                      double deltaY, long exponent, int limit)
{
    Handover handover;
    PerturbedPixel &pixel = handover.pixel;
    if (exponent >= kPlainExponent) {
        handover.dx = std::ldexp(deltaX, int(exponent));
        handover.dy = std::ldexp(deltaY, int(exponent));
        return handover;
    }

    // z = w * 2^s and dc = e * 2^s while z lies below the doubles' range. There z is
    // negligible beside every Z but Z_0, so neither escape nor rebasing can happen
    // before the reference's own end; the square term is kept while 2^s is a double.
    constexpr double kRounding = 4.0 * 0x1p-53;
    const int end = int(orbit.x.size()) - 1;
    long s = exponent;
    double scale = s < -1074 ? 0.0 : std::ldexp(1.0, int(s));
    double wx = 0.0, wy = 0.0, ex = deltaX, ey = deltaY;
    double error = 0.0; // in units of 2^s, like w
    int n = 0;
    int count = 1;
    while (count < limit) {
        int length = 0;
        const double zSquared = std::ldexp((wx * wx) + (wy * wy), int(2 * s));
        const BilinearStep *step = table
            ? table->Longest(n, zSquared, std::min(limit - count, end - n), length)
            : nullptr;
        const double wSize = std::hypot(wx, wy);
        const double eSize = std::hypot(ex, ey);
        if (step) {
            const double nextX
                = ((step->ax * wx) - (step->ay * wy)) + ((step->bx * ex) - (step->by * ey));
            const double nextY
                = ((step->ax * wy) + (step->ay * wx)) + ((step->bx * ey) + (step->by * ex));
            error = (step->sizeA * error)
                + (((double(2 * length) * table->Threshold()) + kRounding)
                   * ((step->sizeA * wSize) + (step->sizeB * eSize)));
            wx = nextX;
            wy = nextY;
            n += length;
            count += length;
            pixel.skipped += length;
        } else {
            const double zx2 = orbit.x[std::size_t(n)] * 2.0;
            const double zy2 = orbit.y[std::size_t(n)] * 2.0;
            const double squareX = ((wx * wx) - (wy * wy)) * scale;
            const double squareY = ((wx * wy) * 2.0) * scale;
            const double nextX = (((zx2 * wx) - (zy2 * wy)) + squareX) + ex;
            const double nextY = (((zx2 * wy) + (zy2 * wx)) + squareY) + ey;
            error = ((std::hypot(zx2, zy2) + (2.0 * wSize * scale)) * error)
                + (kRounding * ((std::hypot(zx2, zy2) * wSize) + eSize));
            wx = nextX;
            wy = nextY;
            ++n;
            ++count;
        }
        const double largest = std::max(std::fabs(wx), std::fabs(wy));
        const int grown = largest > 0.0 ? std::ilogb(largest) : INT32_MIN / 2;
        if (n == end || s + grown > kLeaveScaledExponent) {
            // The plain loop carries the bound's square.
            const double carried = std::ldexp(error, int(s));
            PlainStart<double> start {std::ldexp(wx, int(s)), std::ldexp(wy, int(s)), n, count,
                                      carried * carried};
            handover.dx = std::ldexp(deltaX, int(exponent));
            handover.dy = std::ldexp(deltaY, int(exponent));
            handover.start = start;
            pixel.iterations += count - 1;
            if (n == end) {
                // The reference escaped or ended here: go on from the full value.
                const double fx = orbit.x[std::size_t(n)] + start.zx;
                const double fy = orbit.y[std::size_t(n)] + start.zy;
                const double magnitude = (fx * fx) + (fy * fy);
                if (magnitude >= 4.0 || count >= limit) {
                    pixel.count = count;
                    handover.finished = true;
                    return handover;
                }
                ++pixel.rebases;
                handover.start = {fx, fy, 0, count, start.error};
            }
            return handover;
        }
        if (grown > kRenormaliseExponent) {
            // Back to |w| near 1: a table step may multiply it by up to 1e250.
            wx = std::ldexp(wx, -grown);
            wy = std::ldexp(wy, -grown);
            ex = std::ldexp(ex, -grown);
            ey = std::ldexp(ey, -grown);
            error = std::ldexp(error, -grown);
            s += grown;
            scale = s < -1074 ? 0.0 : std::ldexp(1.0, int(s));
        }
    }
    pixel.count = limit;
    pixel.iterations += limit - 1;
    handover.finished = true;
    return handover;
}

// The vector lanes the plain loop runs in: those of the double kernels' choice where they
// are AVX-512's or AVX2's and this CPU has them, else none (Kernel::Scalar).
Kernel LanesFor(const DeepRenderOptions &options)
{
#ifdef ZORVE_PLAIN_LANES
    if (!options.lanes)
        return Kernel::Scalar;
    const Kernel wanted = options.laneKernel.value_or(BestKernel());
    const std::vector<Kernel> &available = AvailableKernels();
    if ((wanted == Kernel::Avx512 || wanted == Kernel::Avx2)
        && std::find(available.begin(), available.end(), wanted) != available.end())
        return wanted;
#else
    (void)options;
#endif
    return Kernel::Scalar;
}

} // namespace

PerturbedPixel PerturbedCount(const ReferenceOrbit &orbit, const BilinearTable *table,
                              double deltaX, double deltaY, long exponent, int limit)
{
    if (orbit.x.empty())
        return {};
    const Handover handover = CarriedStart(orbit, table, deltaX, deltaY, exponent, limit);
    if (handover.finished)
        return handover.pixel;
    return PlainLoop<double>(orbit, table, handover.dx, handover.dy, limit, handover.start,
                             handover.pixel);
}

PerturbedPixel LongDoubleCount(const ReferenceOrbit &orbit, long double deltaX, long double deltaY,
                               int limit)
{
    if (orbit.x.empty())
        return {};
    return PlainLoop<long double>(orbit, nullptr, deltaX, deltaY, limit, {}, {});
}

PerturbedPixel DoubleDoubleCount(const ReferenceOrbit &orbit, double deltaX, double deltaXLow,
                                 double deltaY, double deltaYLow, int limit)
{
    if (orbit.x.empty())
        return {};
    return PlainLoop<DoubleDouble>(orbit, nullptr, DoubleDouble(deltaX, deltaXLow),
                                   DoubleDouble(deltaY, deltaYLow), limit, {}, {});
}

struct DeepPicture::Prepared
{
    DeepView view;
    mpfr_prec_t bits = 0;
    std::shared_ptr<const ReferenceOrbit> orbit;
    BilinearTable table;
    bool useTable = false;
    // Half the pixel step: pixel centres lie at odd and even multiples of it from the
    // view's centre, (2 * column - width) and (height - 2 * row), whatever the size's parity.
    ScaledDouble halfStep;
    long double longHalfStep = 0;
    bool hasLongStep = false;
    bool hasDoubleDoubleStep = false;
    DoubleDouble doubleDoubleHalfStep;
    // The centre in doubles: where escaped orbits are continued for their magnitudes.
    double centreX = 0.0, centreY = 0.0;
};

DeepPicture::DeepPicture(const DeepView &view, const RenderProgress &progress,
                         const DeepRenderOptions &options)
    : m_options(options)
{
    const mpfr_prec_t bits = DeepPrecision(view);
    const std::optional<DeepGrid> grid = DeepGridFor(view, bits);
    if (!grid)
        return;
    auto prepared = std::make_shared<Prepared>();
    prepared->view = view;
    prepared->bits = bits;
    const auto started = std::chrono::steady_clock::now();
    prepared->orbit = SharedReferenceOrbit(view, bits, progress, options.threads,
                                           options.reuseReference, m_report.referenceReused);
    m_report.referenceMilliseconds
        = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started)
              .count();
    if (prepared->orbit->x.empty())
        return;
    m_report.referenceLength = int(prepared->orbit->x.size());

    BigFloat half(grid->step);
    mpfr_div_2ui(half.get(), half.get(), 1, MPFR_RNDN);
    prepared->halfStep = ToScaledDouble(half);
    prepared->centreX = grid->x.ToDouble();
    prepared->centreY = grid->y.ToDouble();
    // The step in the finer precisions: long doubles reach far below doubles (not
    // without end), double-doubles only as far as doubles.
    prepared->longHalfStep = mpfr_get_ld(half.get(), MPFR_RNDN);
    prepared->hasLongStep = prepared->longHalfStep != 0 && std::isnormal(prepared->longHalfStep);
    prepared->hasDoubleDoubleStep = prepared->halfStep.exponent >= kPlainExponent;
    if (prepared->hasDoubleDoubleStep) {
        BigFloat rest(half);
        prepared->doubleDoubleHalfStep.hi = half.ToDouble();
        mpfr_sub_d(rest.get(), rest.get(), prepared->doubleDoubleHalfStep.hi, MPFR_RNDN);
        prepared->doubleDoubleHalfStep.lo = rest.ToDouble();
    }
    // The largest |dc|: the corner farthest from the centre.
    const double dcLargest = std::ldexp(
        prepared->halfStep.mantissa * std::hypot(double(view.width + 2), double(view.height + 2)),
        int(std::max<long>(prepared->halfStep.exponent, -1100)));
    prepared->useTable = options.bilinear;
    if (options.bilinear)
        prepared->table = BilinearTable(*prepared->orbit, dcLargest, options.bilinearThreshold);
    m_prepared = std::move(prepared);
}

DeepPicture::~DeepPicture() = default;

int DeepPicture::Width() const
{
    return m_prepared ? m_prepared->view.width : 0;
}

void DeepPicture::CountRows(RenderProgress &progress, int firstRow, int endRow,
                            const std::function<void(int offset, const Count *counts)> &take,
                            DeepRenderReport *report) const
{
    CountAnyRows(
        progress, firstRow, endRow, 1, false,
        [&take](int offset, const Count *counts, const double *) { take(offset, counts); }, report);
}

void DeepPicture::CountRows(
    RenderProgress &progress, int firstRow, int endRow,
    const std::function<void(int offset, const Count *counts, const double *magnitudes)> &take,
    DeepRenderReport *report) const
{
    CountAnyRows(progress, firstRow, endRow, 1, true, take, report);
}

void DeepPicture::CountSampledRows(
    RenderProgress &progress, int block, int firstRow, int endRow, bool keepMagnitudes,
    const std::function<void(int offset, const Count *counts, const double *magnitudes)> &take)
    const
{
    CountAnyRows(progress, firstRow, endRow, std::max(block, 1), keepMagnitudes, take, nullptr);
}

void DeepPicture::CountAnyRows(
    RenderProgress &progress, int firstRow, int endRow, int block, bool keepMagnitudes,
    const std::function<void(int offset, const Count *counts, const double *magnitudes)> &take,
    DeepRenderReport *report) const
{
    if (!m_prepared || endRow <= firstRow)
        return;
    const Prepared &prepared = *m_prepared;
    const DeepView &view = prepared.view;
    const ReferenceOrbit &orbit = *prepared.orbit;
    const DeepRenderOptions &options = m_options;
    const ScaledDouble step = prepared.halfStep;
    std::atomic<long long> iterations {0}, rebases {0}, skipped {0};
    std::atomic<int> closeCalls {0}, longDoubleClose {0}, stillClose {0}, recomputed {0},
        changed {0};
    const OrbitIn<double> reference {orbit};
    const int end = int(orbit.x.size()) - 1;
    const Kernel lanes = LanesFor(options);
    const bool useLanes = lanes != Kernel::Scalar;
    const BilinearTable *const tablePointer = prepared.useTable ? &prepared.table : nullptr;
    const int sampledWidth = (view.width + block - 1) / block;
    const std::function<void(int, int)> computeRow = [&](int offset, int) {
        if (progress.Cancelled())
            return;
        // Rows and columns of the picture itself; a sample keeps every block-th of each.
        const int row = (firstRow + offset) * block;
        long long rowIterations = 0, rowRebases = 0, rowSkipped = 0;
        thread_local std::vector<Count> counts;
        counts.resize(std::size_t(sampledWidth));
        Count *const line = counts.data();
        thread_local std::vector<double> magnitudes;
        if (keepMagnitudes)
            magnitudes.resize(std::size_t(sampledWidth));
        const double deltaY = double(view.height - 2 * row) * step.mantissa;
        // |z|^2 kIterationsPastEscape iterations past the escape, the plain loop's
        // operations continued from the escape point, c the centre plus the pixel's offset.
        const auto keepMagnitude = [&](int column, int count, double x, double y) {
            if (!keepMagnitudes || count >= view.limit)
                return;
            if (x == 0.0 && y == 0.0) {
                magnitudes[std::size_t(column / block)] = std::numeric_limits<double>::quiet_NaN();
                return;
            }
            const double cx = prepared.centreX
                + std::ldexp(double(2 * column - view.width) * step.mantissa,
                             int(std::max<long>(step.exponent, -1100)));
            const double cy
                = prepared.centreY + std::ldexp(deltaY, int(std::max<long>(step.exponent, -1100)));
            for (int iteration = 0; iteration < kIterationsPastEscape; ++iteration) {
                const double nextY = ((y * x) * 2.0) + cy;
                const double nextX = ((x * x) - (y * y)) + cx;
                x = nextX;
                y = nextY;
            }
            magnitudes[std::size_t(column / block)] = (y * y) + (x * x);
        };
        // A pixel's count once its double pass is done: uncertain ones again in more
        // bits, the cheapest first.
        const auto finish = [&](int column, const PerturbedPixel &pixel) {
            int count = pixel.count;
            bool closeCall = pixel.closeCall;
            double escapeX = pixel.escapeX, escapeY = pixel.escapeY;
            if (closeCall) {
                closeCalls.fetch_add(1, std::memory_order_relaxed);
                const int offsetX = 2 * column - view.width, offsetY = view.height - 2 * row;
                if (options.finerPasses && prepared.hasLongStep) {
                    const PerturbedPixel finer
                        = LongDoubleCount(orbit, (long double)(offsetX)*prepared.longHalfStep,
                                          (long double)(offsetY)*prepared.longHalfStep, view.limit);
                    count = finer.count;
                    closeCall = finer.closeCall;
                    escapeX = finer.escapeX;
                    escapeY = finer.escapeY;
                }
                if (closeCall) {
                    longDoubleClose.fetch_add(1, std::memory_order_relaxed);
                    if (options.finerPasses && prepared.hasDoubleDoubleStep) {
                        const DoubleDouble x
                            = DoubleDouble(double(offsetX)) * prepared.doubleDoubleHalfStep;
                        const DoubleDouble y
                            = DoubleDouble(double(offsetY)) * prepared.doubleDoubleHalfStep;
                        const PerturbedPixel finer
                            = DoubleDoubleCount(orbit, x.hi, x.lo, y.hi, y.lo, view.limit);
                        count = finer.count;
                        closeCall = finer.closeCall;
                        escapeX = finer.escapeX;
                        escapeY = finer.escapeY;
                    }
                }
                if (closeCall) {
                    stillClose.fetch_add(1, std::memory_order_relaxed);
                    if (options.recomputeCloseCalls) {
                        const int literal = ConvergedLiteralCount(view, column, row);
                        recomputed.fetch_add(1, std::memory_order_relaxed);
                        if (literal != count) {
                            changed.fetch_add(1, std::memory_order_relaxed);
                            escapeX = escapeY = 0.0;
                        }
                        count = literal;
                    }
                }
            }
            line[column / block] = Count(count);
            keepMagnitude(column, count, escapeX, escapeY);
            rowIterations += pixel.iterations;
            rowRebases += pixel.rebases;
            rowSkipped += pixel.skipped;
        };
        // (Several pixels interleaved on one thread, a step of each in turn, measured
        // slower here: the loop is bound by its instructions, not their latency.)
        if (!useLanes) {
            for (int column = 0; column < view.width; column += block) {
                const double deltaX = double(2 * column - view.width) * step.mantissa;
                finish(
                    column,
                    PerturbedCount(orbit, tablePointer, deltaX, deltaY, step.exponent, view.limit));
            }
        } else {
            // Each pixel's carried start and its table steps on its own (again wherever its
            // difference is small enough for a long step); the plain iterations between in
            // vector lanes.
            struct RowFeed final : LaneFeed
            {
                const std::function<bool(LanePixel &)> next;
                const std::function<void(const LanePixel &)> finished;
                const std::function<bool(LanePixel &)> forTheTable;
                RowFeed(std::function<bool(LanePixel &)> nextPixel,
                        std::function<void(const LanePixel &)> finishedPixel,
                        std::function<bool(LanePixel &)> forTheTablePixel)
                    : next(std::move(nextPixel))
                    , finished(std::move(finishedPixel))
                    , forTheTable(std::move(forTheTablePixel))
                { }
                bool Next(LanePixel &pixel) override { return next(pixel); }
                void Finished(const LanePixel &pixel) override { finished(pixel); }
                bool ForTheTable(LanePixel &pixel) override { return forTheTable(pixel); }
            };
            thread_local std::vector<PerturbedPixel> before;
            before.assign(std::size_t(view.width), PerturbedPixel {});
            // The table's steps from a pixel's state, as the scalar loop takes them: false
            // when its count became known there.
            const auto tableSteps = [&](PlainOrbit<double> &plain) {
                bool done = plain.count >= view.limit && plain.Finish(view.limit);
                while (!done && tablePointer != nullptr && plain.untilLookUp <= 0)
                    done = plain.Step(reference, tablePointer, view.limit, end);
                if (done) {
                    plain.pixel.iterations = plain.pixel.count - 1;
                    finish(plain.column, plain.pixel);
                    return false;
                }
                before[std::size_t(plain.column)] = plain.pixel;
                return true;
            };
            const auto toLane = [](const PlainOrbit<double> &plain, LanePixel &pixel) {
                pixel = {plain.zx,
                         plain.zy,
                         plain.dx,
                         plain.dy,
                         plain.dcSize,
                         plain.error,
                         plain.fullSquared,
                         plain.n,
                         plain.count,
                         plain.column,
                         plain.pixel.closeCall,
                         plain.pixel.rebases};
            };
            int nextColumn = 0;
            const auto nextPixel = [&](LanePixel &pixel) {
                while (nextColumn < view.width) {
                    const int column = nextColumn;
                    nextColumn += block;
                    const double deltaX = double(2 * column - view.width) * step.mantissa;
                    const Handover handover = CarriedStart(orbit, tablePointer, deltaX, deltaY,
                                                           step.exponent, view.limit);
                    if (handover.finished) {
                        finish(column, handover.pixel);
                        continue;
                    }
                    PlainOrbit<double> plain(reference, handover.dx, handover.dy, handover.start);
                    plain.pixel = handover.pixel;
                    plain.column = column;
                    if (!tableSteps(plain))
                        continue;
                    toLane(plain, pixel);
                    return true;
                }
                return false;
            };
            const auto finishedPixel = [&](const LanePixel &lane) {
                PerturbedPixel pixel = before[std::size_t(lane.column)];
                pixel.count = lane.count;
                pixel.closeCall = lane.closeCall;
                pixel.iterations = lane.count - 1;
                pixel.rebases = lane.rebases;
                if (lane.count < view.limit) {
                    pixel.escapeX = reference.X(lane.n) + lane.zx;
                    pixel.escapeY = reference.Y(lane.n) + lane.zy;
                }
                finish(lane.column, pixel);
            };
            const auto forTheTablePixel = [&](LanePixel &lane) {
                PlainOrbit<double> plain;
                plain.zx = lane.zx;
                plain.zy = lane.zy;
                plain.dx = lane.dx;
                plain.dy = lane.dy;
                plain.dcSize = lane.dcSize;
                plain.error = lane.error;
                plain.fullSquared = lane.fullSquared;
                plain.n = lane.n;
                plain.count = lane.count;
                plain.column = lane.column;
                plain.pixel = before[std::size_t(lane.column)];
                plain.pixel.closeCall = lane.closeCall;
                plain.pixel.rebases = lane.rebases;
                if (!tableSteps(plain))
                    return false;
                toLane(plain, lane);
                return true;
            };
            RowFeed feed(nextPixel, finishedPixel, forTheTablePixel);
            const double *const longStepRadiiSquared
                = tablePointer != nullptr && !tablePointer->LongStepRadiiSquared().empty()
                ? tablePointer->LongStepRadiiSquared().data()
                : nullptr;
#ifdef ZORVE_PLAIN_LANES
            if (lanes == Kernel::Avx512)
                RunPlainLanesAvx512(orbit.xy.data(), end, view.limit, longStepRadiiSquared, feed);
            else
                RunPlainLanesAvx2(orbit.xy.data(), end, view.limit, longStepRadiiSquared, feed);
#endif
        }
        take(offset, line, keepMagnitudes ? magnitudes.data() : nullptr);
        iterations.fetch_add(rowIterations, std::memory_order_relaxed);
        rebases.fetch_add(rowRebases, std::memory_order_relaxed);
        skipped.fetch_add(rowSkipped, std::memory_order_relaxed);
    };
    WorkerPool::Instance().RunRows(options.threads, endRow - firstRow, computeRow,
                                   [&progress] { progress.StepIt(); });
    if (report) {
        report->iterations += iterations.load();
        report->rebases += rebases.load();
        report->skipped += skipped.load();
        report->closeCalls += closeCalls.load();
        report->longDoubleCloseCalls += longDoubleClose.load();
        report->stillCloseCalls += stillClose.load();
        report->recomputed += recomputed.load();
        report->recomputedChanged += changed.load();
    }
}

DeepRenderReport RenderDeepCounts(const DeepView &view, std::vector<Count> &counts,
                                  RenderProgress &progress, const DeepRenderOptions &options)
{
    const DeepPicture picture(view, progress, options);
    DeepRenderReport report = picture.Report();
    if (!picture.Ready())
        return report;
    counts.assign(std::size_t(view.width) * std::size_t(view.height), 0);
    picture.CountRows(
        progress, 0, view.height,
        [&](int row, const Count *line) {
            std::copy(line, line + view.width,
                      counts.data() + std::size_t(row) * std::size_t(view.width));
        },
        &report);
    report.done = !progress.Cancelled();
    return report;
}

long long ReferenceOrbitsComputed()
{
    return ComputedOrbits().load(std::memory_order_relaxed);
}

std::shared_ptr<const DeepPicture> PreparedDeepPicture(const DeepView &view,
                                                       const RenderProgress &progress,
                                                       const DeepRenderOptions &options)
{
    // The last prepared picture, for the bands of one streamed render and for a window
    // that draws the same view again: its reference orbit is the costly part.
    static std::mutex lock;
    static std::shared_ptr<const DeepPicture> last;
    const std::lock_guard<std::mutex> guard(lock);
    if (last && last->Matches(view, options))
        return last;
    auto prepared = std::make_shared<const DeepPicture>(view, progress, options);
    if (!prepared->Ready())
        return prepared;
    last = prepared;
    return prepared;
}

bool DeepPicture::Matches(const DeepView &view, const DeepRenderOptions &options) const
{
    if (!m_prepared)
        return false;
    const DeepView &mine = m_prepared->view;
    return mine.x == view.x && mine.y == view.y && mine.scale == view.scale
        && mine.width == view.width && mine.height == view.height && mine.limit == view.limit
        && m_options.threads == options.threads
        && m_options.recomputeCloseCalls == options.recomputeCloseCalls
        && m_options.finerPasses == options.finerPasses && m_options.lanes == options.lanes
        && m_options.laneKernel == options.laneKernel && m_options.bilinear == options.bilinear
        && m_options.bilinearThreshold == options.bilinearThreshold;
}
