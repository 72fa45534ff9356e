// SPDX-License-Identifier: MIT
// CZorveDoc: the list of favourites stored as a .zvr file.
#pragma once

#include "favorites/favorite.h"
#include "framework/base/document.h"

// The document: a list of favourites, stored as a .zvr file. The file is the
// double 1.0, one record per favourite from the head ('a', x, y, scale, name)
// and the byte '#'. New nodes always go to the head, so loading a file lists
// its records in reverse order.
class CZorveDoc : public CDocument
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit CZorveDoc(QObject *parent = nullptr);
    ~CZorveDoc() override;

    void Serialize(CArchive &archive) override;
    BOOL IsModified() override;
    void SetModifiedFlag(BOOL modified = TRUE) override;
    BOOL OnNewDocument() override;
    // Called before a file is read, so that even a zero-length file replaces
    // the list.
    void DeleteContents() override;

    // Deletes every node and leaves the list empty.
    void ClearFavorites();
    // Unlinks the node and deletes it; does nothing when it is not in the list.
    void RemoveFavorite(FavoriteNode *node);

    // The first node; null when the list is empty. Every node belongs to the
    // document, which deletes it when it leaves the list.
    FavoriteNode *favorites = nullptr;

private:
    void LoadFavorites(CArchive &archive);
    void StoreFavorites(CArchive &archive);
};
