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

Location LocationFromSettings(const QString &x, const QString &y, const QString &scale)
{
    const auto finiteOrZero = [](double value) {
        return std::isfinite(value) ? value : 0.0;
    };
    Location location;
    location.x = finiteOrZero(atofC(x));
    location.y = finiteOrZero(atofC(y));
    const double storedScale = atofC(scale);
    location.scale
        = (std::isfinite(storedScale) && storedScale > 0.0) ? storedScale : kHomeLocation.scale;
    return location;
}

InitialView ReadInitialView(const Profile &profile)
{
    const QString section = QStringLiteral("Initial");
    InitialView initial;
    initial.bound = profile.GetProfileInt(section, QStringLiteral("bound"), 0);
    initial.location = LocationFromSettings(
        profile.GetProfileString(section, QStringLiteral("x"), QString()),
        profile.GetProfileString(section, QStringLiteral("y"), QString()),
        profile.GetProfileString(section, QStringLiteral("scale"), QStringLiteral("1.0")));
    initial.favorite = profile.GetProfileString(section, QStringLiteral("favorite"), QString());
    return initial;
}
