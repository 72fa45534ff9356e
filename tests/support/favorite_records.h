// SPDX-License-Identifier: MIT
// The bytes of .zvr files and the favourites of a document, for tests that compare them.
#pragma once

#include "favorites/zorve_doc.h"

#include <QByteArray>
#include <cstring>
#include <initializer_list>
#include <ostream>
#include <vector>

namespace zorve::test {

inline QByteArray Bytes(std::initializer_list<int> values)
{
    QByteArray bytes;
    for (int value : values)
        bytes.append(static_cast<char>(value));
    return bytes;
}

inline const QByteArray kHeader = Bytes({0, 0, 0, 0, 0, 0, 0xF0, 0x3F});

inline QByteArray Double(double value)
{
    QByteArray bytes(8, '\0');
    std::memcpy(bytes.data(), &value, 8); // the tests run on little-endian machines
    return bytes;
}

// One record; length is the name's length form when it is not a single byte.
inline QByteArray Record(const QByteArray &name, double x, double y, double scale,
                         const QByteArray &length = {})
{
    const QByteArray lengthForm
        = length.isEmpty() ? QByteArray(1, static_cast<char>(name.size())) : length;
    return "a" + Double(x) + Double(y) + Double(scale) + lengthForm + name;
}

struct Entry
{
    QByteArray name;
    double x, y, scale;
    friend bool operator==(const Entry &, const Entry &) = default;
    friend std::ostream &operator<<(std::ostream &out, const Entry &e)
    {
        return out << e.name.constData() << "@" << e.x << "," << e.y << "," << e.scale;
    }
};

// The document's favourites from the head.
inline std::vector<Entry> Entries(const CZorveDoc &document)
{
    std::vector<Entry> entries;
    for (const Favorite &f : document.Favorites())
        entries.push_back({f.name, f.x, f.y, f.scale});
    return entries;
}

// Puts a favourite at the head of the document's list, as loading and Add do.
inline void Prepend(CZorveDoc &document, const QByteArray &name, double x, double y, double scale)
{
    Favorite favorite;
    favorite.name = name;
    favorite.x = x;
    favorite.y = y;
    favorite.scale = scale;
    document.PrependFavorite(favorite);
}

} // namespace zorve::test
