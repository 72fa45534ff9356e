// SPDX-License-Identifier: MIT
// The reference the engine's pictures are compared with.
#pragma once

#include "engine/colors.h"

#include <QImage>

namespace zorve::test {

// The escape-time loop and the per-pixel colouring exactly as written, built at -O0.
int LiteralCount(double cx, double cy);

// The whole picture as the plain loop over columns and rows would colour it.
QImage LiteralPicture(int width, int height, double x0, double y0, double step, bool bounded);

} // namespace zorve::test
