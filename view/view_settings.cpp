// SPDX-License-Identifier: MIT
// The texts of the view's stored location and their reading.
#include "view/view_settings.h"

#include "framework/base/c_runtime.h"
#include "framework/base/profile.h"

#include <cmath>

QString CoordinateSetting(double value)
{
    return formatC("%-16.13f", value);
}

QString ScaleSetting(double value)
{
    return formatC("%-19.3f", value);
}

Location UsableLocation(const Location &location)
{
    const auto finiteOrZero = [](double value) {
        return std::isfinite(value) ? value : 0.0;
    };
    Location usable;
    usable.x = finiteOrZero(location.x);
    usable.y = finiteOrZero(location.y);
    usable.scale = (std::isfinite(location.scale) && location.scale > 0.0) ? location.scale
                                                                           : kHomeLocation.scale;
    return usable;
}

Location LocationFromSettings(const QString &x, const QString &y, const QString &scale)
{
    return UsableLocation({atofC(x), atofC(y), atofC(scale)});
}

int UsableIterationLimit(long long stored)
{
    return IsIterationLimit(stored) ? int(stored) : kDefaultIterationLimit;
}

InitialView ReadInitialView(const Profile &profile)
{
    const QString section = QStringLiteral("Initial");
    InitialView initial;
    initial.bound = profile.GetProfileInt(section, QStringLiteral("bound"), 0) != 0;
    initial.location = LocationFromSettings(
        profile.GetProfileString(section, QStringLiteral("x"), QString()),
        profile.GetProfileString(section, QStringLiteral("y"), QString()),
        profile.GetProfileString(section, QStringLiteral("scale"), QStringLiteral("1.0")));
    initial.favorite = profile.GetProfileString(section, QStringLiteral("favorite"), QString());
    initial.limit = UsableIterationLimit(
        profile.GetProfileInt(section, QStringLiteral("limit"), kDefaultIterationLimit));
    return initial;
}
