// SPDX-License-Identifier: MIT
// Bilinear approximation of a reference orbit: merged linear steps that skip many iterations of a
// pixel's difference at once.
#pragma once

#include <vector>

struct ReferenceOrbit;

// While a pixel's difference z is small enough beside the reference, l iterations
// of z' = (2Z + z) z + dc are z' = A z + B dc up to a share `threshold` of A z (the
// neglected square terms). Each step is valid for |z| below its radius, chosen so
// that no escape can happen inside the skipped iterations.
struct BilinearStep
{
    double ax = 0.0, ay = 0.0;
    double bx = 0.0, by = 0.0;
    double sizeA = 0.0; // |A|
    double sizeB = 0.0; // |B|
    double radiusSquared = 0.0; // valid while |z|^2 < this; 0: never
};

class BilinearTable
{
public:
    BilinearTable() = default;
    // dcLargest: the largest |dc| of the picture's pixels (0 when below the doubles).
    BilinearTable(const ReferenceOrbit &orbit, double dcLargest, double threshold);

    // The longest valid step from reference index n (at least 1) for a difference with
    // |z|^2 = zSquared, skipping at most `room` iterations; null when there is none.
    const BilinearStep *Longest(int n, double zSquared, int room, int &length) const;

    bool Empty() const { return m_levels.empty(); }
    // For each reference index n, the |z|^2 below which a step of at least
    // 2^kLongStepLevel iterations starts there (0 where none does): a cheap test of
    // whether looking the table up pays.
    const std::vector<double> &LongStepRadiiSquared() const { return m_longStepRadiiSquared; }
    static constexpr int kLongStepLevel = 8;
    double Threshold() const { return m_threshold; }

private:
    // Level L holds the steps of 2^L iterations from index 1 + k * 2^L.
    std::vector<std::vector<BilinearStep>> m_levels;
    double m_threshold = 0.0;
    std::vector<double> m_longStepRadiiSquared;
};
