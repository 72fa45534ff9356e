// SPDX-License-Identifier: MIT
// The escape-time loop in MPFR and its converged count.
#include "mpfr_literal.h"

#include <algorithm>

// Counts escape-time iterations for one point at a chosen precision, then repeats the count at
// doubled precisions until two agree. ConvergedLiteralCount rebuilds the grid and the pixel's
// centre at each precision before it calls MpfrLiteralCount.
int MpfrLiteralCount(const BigFloat &cx, const BigFloat &cy, int limit, mpfr_prec_t bits)
{
    BigFloat x(bits), y(bits), xx(bits), yy(bits), xy(bits), magnitude(bits);
    int n = 1;
    while (n < limit) {
        // y' = 2xy + cy, x' = (xx - yy) + cx, as the double loop does.
        mpfr_mul(xy.get(), x.get(), y.get(), MPFR_RNDN);
        mpfr_mul_2ui(xy.get(), xy.get(), 1, MPFR_RNDN);
        mpfr_add(y.get(), xy.get(), cy.get(), MPFR_RNDN);
        ++n;
        // y is already new here, but xx and yy still hold the squares of the previous point, so x'
        // does not mix old and new values.
        mpfr_sub(x.get(), xx.get(), yy.get(), MPFR_RNDN);
        mpfr_add(x.get(), x.get(), cx.get(), MPFR_RNDN);
        mpfr_sqr(yy.get(), y.get(), MPFR_RNDN);
        mpfr_sqr(xx.get(), x.get(), MPFR_RNDN);
        mpfr_add(magnitude.get(), xx.get(), yy.get(), MPFR_RNDN);
        if (mpfr_cmp_ui(magnitude.get(), 4) >= 0)
            break;
    }
    return n;
}

int ConvergedLiteralCount(const DeepView &view, int column, int row)
{
    // No count is negative, so the first pass can never pass for agreement.
    int previous = -1;
    for (mpfr_prec_t bits = DeepPrecision(view);; bits *= 2) {
        const std::optional<DeepGrid> grid = DeepGridFor(view, bits);
        if (!grid)
            return -1;
        BigFloat cx(bits), cy(bits);
        DeepPixelCentre(view, *grid, column, row, cx, cy);
        const int count = MpfrLiteralCount(cx, cy, view.limit, bits);
        if (count == previous || bits >= kMaxLiteralBits)
            return count;
        previous = count;
    }
}
