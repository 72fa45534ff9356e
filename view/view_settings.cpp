// SPDX-License-Identifier: MIT
// The texts of the view's stored location and colours and their reading.
#include "view/view_settings.h"

#include "engine/deep_location.h"
#include "framework/base/c_runtime.h"
#include "framework/base/profile.h"
#include "picture/palette_file.h"

#include <QByteArray>
#include <QLocale>
#include <QRegularExpression>
#include <cmath>

// Turns the view's location, colours, iteration limit and print factor into stored texts and back.
// On the way in, ReadInitialView takes raw profile values and passes them through
// LocationFromSettings, UsableIterationLimit and ReadColours, which replace what cannot be used
// with defaults. On the way out, LocationSettings picks between fixed decimals and whole digit
// texts, and LocationFromSettings tells the two apart by their format alone, so the writing
// formats and the reading patterns must change together.
QString CoordinateSetting(double value)
{
    // The width is a minimum: 0.25 takes 15 characters and gets one blank, -0.75 fills all 16, and
    // -12.5 runs to 17 uncut.
    return formatC("%-16.13f", value);
}

QString ScaleSetting(double value)
{
    return formatC("%-19.3f", value);
}

LocationSettingTexts LocationSettings(const Location &location)
{
    if (location.digits.Empty())
        return {CoordinateSetting(location.x), CoordinateSetting(location.y),
                ScaleSetting(location.scale)};
    // The digit texts go out as they are, since formatting the doubles would cut them to 13
    // decimals.
    return {QString::fromStdString(location.digits.x), QString::fromStdString(location.digits.y),
            QString::fromStdString(location.digits.scale)};
}

Location UsableLocation(const Location &location)
{
    // A location whose digits fail the check falls through and is rebuilt below from its doubles
    // alone.
    if (!location.digits.Empty() && IsComputableLocation(location))
        return location;
    const auto finiteOrZero = [](double value) {
        return std::isfinite(value) ? value : 0.0;
    };
    Location usable;
    usable.x = finiteOrZero(location.x);
    usable.y = finiteOrZero(location.y);
    // Both tests are needed: infinity passes the comparison with 0, and zero or a negative scale
    // passes isfinite.
    usable.scale = (std::isfinite(location.scale) && location.scale > 0.0) ? location.scale
                                                                           : kHomeLocation.scale;
    return usable;
}

namespace {

// Whether a stored text has the format the location of doubles is stored in: fixed
// decimals, padded with blanks.
bool HasDoublesFormat(const QString &text, int decimals)
{
    static const QRegularExpression coordinate(QStringLiteral("^-?[0-9]+\\.[0-9]{13} *$"));
    static const QRegularExpression scale(QStringLiteral("^-?[0-9]+\\.[0-9]{3} *$"));
    return (decimals == 13 ? coordinate : scale).match(text).hasMatch();
}

} // namespace

Location LocationFromSettings(const QString &x, const QString &y, const QString &scale)
{
    // One text outside its format sends all three to the decimal parser. An absent location goes
    // this way too, as its default scale 1.0 has one decimal, not three.
    if (!HasDoublesFormat(x, 13) || !HasDoublesFormat(y, 13) || !HasDoublesFormat(scale, 3)) {
        const std::optional<Location> deep
            = LocationFromDecimals(x.toStdString(), y.toStdString(), scale.toStdString());
        // A result without digits is dropped, and the texts are read again as doubles below.
        if (deep && !deep->digits.Empty())
            return *deep;
    }
    return UsableLocation({atofC(x), atofC(y), atofC(scale)});
}

int UsableIterationLimit(long long stored)
{
    // The range is checked before narrowing; 4294967297 cast first would typically turn into 1.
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
    initial.colouring = ReadColours(profile);
    return initial;
}

namespace {

const QString kColoursSection = QStringLiteral("Colours");

} // namespace

Colouring ReadColours(const Profile &profile)
{
    Colouring colouring;
    const QString palette = profile.GetProfileString(kColoursSection, QStringLiteral("palette"));
    if (!palette.isEmpty()) {
        const FoundPalette found = FindPalette(palette);
        // Name and entries are set together or not at all, so a failed lookup keeps the default
        // pair.
        if (found.error.isEmpty()) {
            colouring.paletteName = found.name;
            colouring.entries = found.entries;
        }
    }
    const std::optional<ColouringRule> rule = ColouringRuleFromName(
        profile.GetProfileString(kColoursSection, QStringLiteral("colouring")).toStdString());
    colouring.rule = rule.value_or(ColouringRule::Cycle);
    bool ok = false;
    const double density
        = profile.GetProfileString(kColoursSection, QStringLiteral("density")).toDouble(&ok);
    // A density of NaN fails both comparisons and leaves the default.
    if (ok && density >= kMinDensity && density <= kMaxDensity)
        colouring.density = density;
    colouring.offset = profile.GetProfileInt(kColoursSection, QStringLiteral("offset"), 0);
    return colouring;
}

int ReadPrintSupersample(const Profile &profile)
{
    const int factor
        = profile.GetProfileInt(QStringLiteral("Print"), QStringLiteral("supersample"), 1);
    return factor >= 1 && factor <= kMaxSupersample ? factor : 1;
}

void WriteColours(Profile &profile, const Colouring &colouring)
{
    // A stored palette text marks colours saved earlier; the defaults must then be written over
    // them, or the old choice would return at the next read.
    if (colouring.IsDefault()
        && profile.GetProfileString(kColoursSection, QStringLiteral("palette")).isEmpty())
        return;
    profile.WriteProfileString(kColoursSection, QStringLiteral("palette"),
                               QString::fromStdString(colouring.paletteName));
    profile.WriteProfileString(kColoursSection, QStringLiteral("colouring"),
                               QString::fromLatin1(ColouringRuleName(colouring.rule)));
    // The shortest form that reads back as the same double: 0.1 is stored as 0.1, without trailing
    // noise digits.
    profile.WriteProfileString(
        kColoursSection, QStringLiteral("density"),
        QString::number(colouring.density, 'g', QLocale::FloatingPointShortest));
    profile.WriteProfileInt(kColoursSection, QStringLiteral("offset"), colouring.offset);
}
