// SPDX-License-Identifier: MIT
// CZorveDoc: the list of favourites stored as a .zvr file.
#pragma once

#include "favorites/favorite.h"
#include "framework/base/document.h"

#include <cstddef>
#include <optional>
#include <vector>

// The document: a list of favourites, stored as a .zvr file. The file is the
// double 1.0, one record per favourite from the head ('a', x, y, scale, name)
// and the byte '#'. New favourites always go to the head, so loading a file lists
// its records in reverse order.
//
// Favourites deeper than doubles keep their digits after the '#', where a reader of
// the plain format never looks: the 8 bytes "ZDIGITS1", a 32-bit count, then per deep
// record its 32-bit index in file order and its location as an archive string
// "X,Y,SCALE". A file without deep favourites ends at the '#', as it always has.
class CZorveDoc : public CDocument
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit CZorveDoc(QObject *parent = nullptr);
    ~CZorveDoc() override;

    void Serialize(CArchive &archive) override;
    BOOL OnNewDocument() override;
    // Called before a file is read, so that even a zero-length file replaces
    // the list.
    void DeleteContents() override;

    // In list order, the head first.
    const std::vector<Favorite> &Favorites() const { return m_favorites; }
    // Puts a favourite at the head of the list.
    void PrependFavorite(const Favorite &favorite);
    // Each does nothing for an index past the end of the list.
    void RenameFavorite(std::size_t index, const QByteArray &name);
    void RemoveFavorite(std::size_t index);
    void ClearFavorites();

    // The bytes that open the digits after the terminator.
    static constexpr char kDigitsMarker[] = "ZDIGITS1";
    // A location text longer than this marks a damaged file (three numbers of the
    // longest length a location takes, and their two commas).
    static const qint64 kMaxDigitsTextBytes;

private:
    void LoadFavorites(CArchive &archive);
    void StoreFavorites(CArchive &archive);
    // Reads the digits after the terminator into the records read so far, in file order.
    // Raises badFormat when they do not fit those records, endOfFile when they are cut short.
    void LoadDigits(CArchive &archive);
    // deep: per favourite in list order, the location whose digits it stores, if any.
    void StoreDigits(CArchive &archive, const std::vector<std::optional<Location>> &deep);

    std::vector<Favorite> m_favorites;
};
