// Zorve - an explorer of the Mandelbrot set.
#include "view_settings.h"

#include "framework/c_runtime.h"
#include "framework/win_app.h"

#include <cmath>

QString CoordinateSetting(double value)
{
    return CFormat("%-16.13f", value);
}

QString ScaleSetting(double value)
{
    return CFormat("%-19.3f", value);
}

Location LocationFromSettings(const QString &x, const QString &y, const QString &scale)
{
    const auto finiteOrZero = [](double value) {
        return std::isfinite(value) ? value : 0.0;
    };
    Location location;
    location.x = finiteOrZero(CAtof(x));
    location.y = finiteOrZero(CAtof(y));
    const double storedScale = CAtof(scale);
    location.scale
        = (std::isfinite(storedScale) && storedScale > 0.0) ? storedScale : kHomeLocation.scale;
    return location;
}

InitialView ReadInitialView(const CWinApp &app)
{
    const QString section = QStringLiteral("Initial");
    InitialView initial;
    initial.bound = app.GetProfileInt(section, QStringLiteral("bound"), 0);
    initial.location = LocationFromSettings(
        app.GetProfileString(section, QStringLiteral("x"), QString()),
        app.GetProfileString(section, QStringLiteral("y"), QString()),
        app.GetProfileString(section, QStringLiteral("scale"), QStringLiteral("1.0")));
    initial.favorite = app.GetProfileString(section, QStringLiteral("favorite"), QString());
    return initial;
}
