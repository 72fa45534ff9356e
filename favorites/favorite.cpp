// SPDX-License-Identifier: MIT
// Reading and writing one favourite record.
#include "favorites/favorite.h"

#include "framework/base/archive.h"

#include <cmath>

void Favorite::Serialize(CArchive &archive)
{
    if (archive.IsStoring()) {
        archive << x << y << scale;
        archive.WriteString8(name);
    } else {
        archive >> x >> y >> scale;
        name = archive.ReadString8(kMaxStoredNameBytes);
    }
}

BOOL Favorite::Matches(const Favorite &candidate) const
{
    const double ratio = scale / candidate.scale;
    // Written as negations so that a NaN ratio fails too.
    if (!(ratio < 1.01) || !(ratio > 0.99))
        return FALSE;
    const double tolerance = 0.04 / scale;
    const bool near
        = std::fabs(x - candidate.x) < tolerance && std::fabs(y - candidate.y) < tolerance;
    return near ? TRUE : FALSE;
}
