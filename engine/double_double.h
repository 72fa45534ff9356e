// SPDX-License-Identifier: MIT
// DoubleDouble: an unevaluated sum of two doubles, about 106 bits, for pixels that plain and long
// doubles leave uncertain.
#pragma once

#include <cmath>

// hi + lo with |lo| <= half an ulp of hi. The error-free sums and products below
// need round-to-nearest doubles and no fused multiply-add (the build turns
// contraction off), which is what every operation of the engine assumes anyway.
struct DoubleDouble
{
    double hi = 0.0;
    double lo = 0.0;

    constexpr DoubleDouble() = default;
    constexpr DoubleDouble(double value)
        : hi(value)
    { }
    constexpr DoubleDouble(double high, double low)
        : hi(high)
        , lo(low)
    { }
    explicit operator double() const { return hi + lo; }
};

namespace double_double_detail {

inline DoubleDouble TwoSum(double a, double b)
{
    const double sum = a + b;
    const double bPart = sum - a;
    const double error = (a - (sum - bPart)) + (b - bPart);
    return {sum, error};
}

inline DoubleDouble QuickTwoSum(double a, double b)
{
    const double sum = a + b;
    return {sum, b - (sum - a)};
}

// Veltkamp's split into two halves of 26 bits each.
inline DoubleDouble Split(double a)
{
    const double scaled = 134217729.0 * a; // 2^27 + 1
    const double high = scaled - (scaled - a);
    return {high, a - high};
}

inline DoubleDouble TwoProduct(double a, double b)
{
    const double product = a * b;
    const DoubleDouble x = Split(a);
    const DoubleDouble y = Split(b);
    const double error
        = ((((x.hi * y.hi) - product) + (x.hi * y.lo)) + (x.lo * y.hi)) + (x.lo * y.lo);
    return {product, error};
}

} // namespace double_double_detail

inline DoubleDouble operator+(DoubleDouble a, DoubleDouble b)
{
    using namespace double_double_detail;
    DoubleDouble high = TwoSum(a.hi, b.hi);
    const DoubleDouble low = TwoSum(a.lo, b.lo);
    high.lo += low.hi;
    high = QuickTwoSum(high.hi, high.lo);
    high.lo += low.lo;
    return QuickTwoSum(high.hi, high.lo);
}

inline DoubleDouble operator-(DoubleDouble a)
{
    return {-a.hi, -a.lo};
}

inline DoubleDouble operator-(DoubleDouble a, DoubleDouble b)
{
    return a + (-b);
}

inline DoubleDouble operator*(DoubleDouble a, DoubleDouble b)
{
    using namespace double_double_detail;
    DoubleDouble product = TwoProduct(a.hi, b.hi);
    product.lo += (a.hi * b.lo) + (a.lo * b.hi);
    return QuickTwoSum(product.hi, product.lo);
}

inline bool operator<(DoubleDouble a, DoubleDouble b)
{
    return a.hi < b.hi || (a.hi == b.hi && a.lo < b.lo);
}
inline bool operator>(DoubleDouble a, DoubleDouble b)
{
    return b < a;
}
inline bool operator>=(DoubleDouble a, DoubleDouble b)
{
    return !(a < b);
}
inline bool operator==(DoubleDouble a, DoubleDouble b)
{
    return a.hi == b.hi && a.lo == b.lo;
}

inline DoubleDouble fabs(DoubleDouble a)
{
    return a.hi < 0.0 || (a.hi == 0.0 && a.lo < 0.0) ? -a : a;
}

// Only for bounds: the square root of the leading part.
inline DoubleDouble sqrt(DoubleDouble a)
{
    return std::sqrt(a.hi);
}
