// SPDX-License-Identifier: MIT
// CZorveDoc: the list of favourites stored as a .zvr file.
#pragma once

#include "favorites/favorite.h"
#include "framework/base/document.h"

#include <cstddef>
#include <vector>

// The document: a list of favourites, stored as a .zvr file. The file is the
// double 1.0, one record per favourite from the head ('a', x, y, scale, name)
// and the byte '#'. New favourites always go to the head, so loading a file lists
// its records in reverse order.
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

private:
    void LoadFavorites(CArchive &archive);
    void StoreFavorites(CArchive &archive);

    std::vector<Favorite> m_favorites;
};
