// SPDX-License-Identifier: MIT
// The bilinear approximation table: single steps from the reference, merged level by level.
#include "bilinear_table.h"

#include "deep_render.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace {

// Coefficients past this are left unmerged, so that A z and B dc stay far from
// overflow even for differences carried with an exponent of their own (below 2^64).
constexpr double kLargestCoefficient = 1e250;

BilinearStep Merged(const BilinearStep &first, const BilinearStep &second, double dcLargest)
{
    BilinearStep merged;
    if (first.radiusSquared <= 0.0 || second.radiusSquared <= 0.0)
        return merged;
    // A = A2 A1, B = A2 B1 + B2.
    merged.ax = (second.ax * first.ax) - (second.ay * first.ay);
    merged.ay = (second.ax * first.ay) + (second.ay * first.ax);
    merged.bx = ((second.ax * first.bx) - (second.ay * first.by)) + second.bx;
    merged.by = ((second.ax * first.by) + (second.ay * first.bx)) + second.by;
    merged.sizeA = std::hypot(merged.ax, merged.ay);
    merged.sizeB = std::hypot(merged.bx, merged.by);
    if (!(merged.sizeA < kLargestCoefficient) || !(merged.sizeB < kLargestCoefficient))
        return {};
    // Valid where the first is, and where the first's result lies within the second's radius.
    const double secondRadius = std::sqrt(second.radiusSquared) - (first.sizeB * dcLargest);
    double radius = std::sqrt(first.radiusSquared);
    if (first.sizeA > 0.0)
        radius = std::min(radius, std::max(0.0, secondRadius / first.sizeA));
    else if (secondRadius <= 0.0)
        radius = 0.0;
    merged.radiusSquared = radius * radius;
    return merged;
}

} // namespace

BilinearTable::BilinearTable(const ReferenceOrbit &orbit, double dcLargest, double threshold)
    : m_threshold(threshold)
{
    const int end = int(orbit.x.size()) - 1;
    if (end < 2)
        return;
    // Single steps from index m to m + 1, for m from 1 to end - 1.
    std::vector<BilinearStep> single(std::size_t(end - 1));
    for (int m = 1; m < end; ++m) {
        BilinearStep &step = single[std::size_t(m - 1)];
        step.ax = orbit.x[std::size_t(m)] * 2.0;
        step.ay = orbit.y[std::size_t(m)] * 2.0;
        step.bx = 1.0;
        step.sizeA = std::hypot(step.ax, step.ay);
        step.sizeB = 1.0;
        // |z|^2 <= threshold |A z|; and |A z| + |dc| stays within half the reference's
        // room below 2 at m + 1, so the full value cannot escape there.
        const double next = std::hypot(orbit.x[std::size_t(m + 1)], orbit.y[std::size_t(m + 1)]);
        const double room = ((2.0 - next) * 0.5) - dcLargest;
        double radius = threshold * step.sizeA;
        radius = step.sizeA > 0.0 ? std::min(radius, room / step.sizeA) : 0.0;
        radius = std::max(0.0, radius);
        step.radiusSquared = radius * radius;
    }
    m_levels.push_back(std::move(single));
    while (m_levels.back().size() >= 2) {
        const std::vector<BilinearStep> &below = m_levels.back();
        std::vector<BilinearStep> level(below.size() / 2);
        for (std::size_t k = 0; k < level.size(); ++k)
            level[k] = Merged(below[2 * k], below[2 * k + 1], dcLargest);
        m_levels.push_back(std::move(level));
    }
    // Radii shrink from level to level, so the long step's radius is that of its level.
    m_longStepRadiiSquared.assign(std::size_t(end) + 1, 0.0);
    if (int(m_levels.size()) > kLongStepLevel) {
        const std::vector<BilinearStep> &longSteps = m_levels[std::size_t(kLongStepLevel)];
        for (std::size_t k = 0; k < longSteps.size(); ++k)
            m_longStepRadiiSquared[1 + (k << kLongStepLevel)] = longSteps[k].radiusSquared;
    }
}

const BilinearStep *BilinearTable::Longest(int n, double zSquared, int room, int &length) const
{
    if (n < 1 || m_levels.empty())
        return nullptr;
    const unsigned offset = unsigned(n - 1);
    int level = offset == 0 ? int(m_levels.size()) - 1
                            : std::min(int(m_levels.size()) - 1, std::countr_zero(offset));
    for (; level >= 0; --level) {
        const int steps = 1 << level;
        if (steps > room)
            continue;
        const std::size_t index = offset >> level;
        const std::vector<BilinearStep> &entries = m_levels[std::size_t(level)];
        if (index >= entries.size())
            continue;
        const BilinearStep &step = entries[index];
        if (zSquared < step.radiusSquared) {
            length = steps;
            return &step;
        }
    }
    return nullptr;
}
