// SPDX-License-Identifier: MIT
// The texts the Favorites dialog shows for a location's x, y and scale.
#pragma once

#include "engine/location.h"

#include <QString>

struct FavoriteTexts
{
    QString x;
    QString y;
    QString scale;
};

// Up to this scale 13 decimals place a centre within the favourite match's tolerance
// (0.04 / scale), and the texts keep their fixed formats.
inline constexpr double kLargestScaleOfFixedTexts = 4e11;

// Whether the location is past kLargestScaleOfFixedTexts with finite numbers, where its
// texts carry more digits than the fixed formats.
bool HasDeepTexts(const Location &location);

// Up to kLargestScaleOfFixedTexts (and for numbers that are not finite): x and y as "%-16.13f", the
// scale as "%-17.1f" of the doubles. Deeper: x and y with decimals down to a hundredth of the match
// tolerance (trailing zeros past the 13th dropped), the scale with 17 figures in "%g" form, so that
// locations that do not match read differently at any depth.
FavoriteTexts TextsOfLocation(const Location &location);
