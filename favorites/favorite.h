// SPDX-License-Identifier: MIT
// One favourite location with its name.
#pragma once

#include "engine/location.h"
#include "framework/base/framework_types.h"

#include <QByteArray>

class CArchive;

// A named location. The name is kept as the bytes the file holds, so every
// file is written back exactly as it was read; favorite_name.h turns them into
// text for showing and back.
class Favorite
{
public:
    // A stored name longer than this marks a damaged file: no person names a
    // place in a megabyte, and a crafted file must not make a load take gigabytes.
    static constexpr qint64 kMaxStoredNameBytes = 1024 * 1024;

    QByteArray name;
    double scale = 1.0;
    double x = 0.0; // plane units
    double y = 0.0;
    // Empty while x, y and scale are the location; otherwise the location's every digit,
    // with x, y and scale its nearest doubles (as Location keeps them).
    LocationDigits digits;

    Location GetLocation() const;
    // Takes the location's doubles and digits; the name stays.
    void SetLocation(const Location &location);

    // Writes or reads x, y, scale and the name, in that order. The digits are not
    // part of the record: the document keeps them apart, after the list.
    void Serialize(CArchive &archive);

    // Whether the candidate is at this location, with this record as the
    // reference: the scales within 1 % either way (both bounds strict) and the
    // centres closer than 0.04 / scale in x and in y. Not symmetric. Where either
    // side has digits the test is made on every digit, since their doubles may
    // be equal where the locations lie far apart in pixels.
    BOOL Matches(const Favorite &candidate) const;
};
