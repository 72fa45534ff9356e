// SPDX-License-Identifier: MIT
// The view's settings in the "Initial" and "Colours" sections and their formats.
#pragma once

#include "engine/location.h"
#include "engine/picture_description.h"

#include <QString>

class Profile;

// The texts in which the view keeps its location in the "Initial" settings.

// x and y: 13 decimals, padded with blanks to 16 characters.
QString CoordinateSetting(double value);
// scale: 3 decimals, padded with blanks to 19 characters.
QString ScaleSetting(double value);

// The stored texts of a location: CoordinateSetting and ScaleSetting while it has no digits,
// otherwise its digit texts, which LocationFromSettings reads back as the same location.
struct LocationSettingTexts
{
    QString x;
    QString y;
    QString scale;
};
LocationSettingTexts LocationSettings(const Location &location);

// The location the stored texts describe. Texts that are not all in the formats above and
// are a location with digits (LocationFromDecimals) read as that location. Otherwise a text
// that is not a number reads as 0 for x and y; a scale that is not a positive finite number
// (an empty text, or a tiny scale stored as "0.000") falls back to the home scale, so the
// view never starts from a picture it cannot compute. Coordinates that are not finite read as 0.
Location LocationFromSettings(const QString &x, const QString &y, const QString &scale);

// The location as the view can compute it: x and y that are not finite become 0,
// a scale that is not a positive finite number the home scale. A location with digits
// is computable as it is and stays whole.
Location UsableLocation(const Location &location);

// The iteration limit a stored value stands for: itself when it is one, the default
// otherwise (out of range, or no number).
int UsableIterationLimit(long long stored);

// What the view starts from, as its settings section "Initial" holds it. Any stored
// "bound" other than 0 is on.
struct InitialView
{
    bool bound = false;
    Location location;
    QString favorite;
    // The iteration limit; a stored value out of range reads as the default.
    int limit = kDefaultIterationLimit;
    // From the section "Colours".
    Colouring colouring;
};
InitialView ReadInitialView(const Profile &profile);

// The colours in the settings section "Colours": palette (a built-in name or a .map
// file), colouring ("cycle" or "smooth"), density and offset. A palette that cannot be found or
// read, or a value out of range, reads as the default's.
Colouring ReadColours(const Profile &profile);
// Printing's supersampling (see PictureSpec::supersample): the key supersample of
// the settings section "Print", 1 to kMaxSupersample; absent or out of range, 1.
// Set only in the settings: the print dialogs are the system's.
int ReadPrintSupersample(const Profile &profile);

// Writes them; the default colouring writes nothing unless colours were stored
// before, so that the settings of those who never change them stay as they were.
void WriteColours(Profile &profile, const Colouring &colouring);
