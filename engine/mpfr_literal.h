// SPDX-License-Identifier: MIT
// The escape-time loop in MPFR at any precision, and its converged count: the truth deep pictures
// are measured against.
#pragma once

#include "deep_view.h"

// The count of the plain escape-time loop (one more than the iterations performed,
// 2 to limit) for c = (cx, cy), every operation in `bits` bits.
int MpfrLiteralCount(const BigFloat &cx, const BigFloat &cy, int limit, mpfr_prec_t bits);

// The count of pixel (column, row) of the view evaluated in enough precision that
// doubling it changes nothing: from DeepPrecision(view), doubled until two
// precisions in a row give the same count (at most kMaxLiteralBits).
int ConvergedLiteralCount(const DeepView &view, int column, int row);

inline constexpr mpfr_prec_t kMaxLiteralBits = 1 << 16;
