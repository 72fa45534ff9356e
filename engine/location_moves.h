// SPDX-License-Identifier: MIT
// Where a click and a band take a location: in doubles where they hold it, every digit deeper.
#pragma once

#include "location.h"

// The location re-centred on the sample point of a clicked pixel; scale unchanged.
Location RecentredOnPixel(const Location &location, int width, int height, int px, int py);

// The location whose picture is the given pixel rectangle stretched to the full
// width: the rectangle's middle pixel (integer halves) becomes the centre.
Location ZoomedToRect(const Location &location, int width, int height, int left, int top, int right,
                      int bottom);
