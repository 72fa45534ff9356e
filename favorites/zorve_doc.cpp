// SPDX-License-Identifier: MIT
// The favourites document: its list and its .zvr reading and writing.
#include "favorites/zorve_doc.h"

#include "framework/base/archive.h"

namespace {

constexpr double kHeader = 1.0;
constexpr BYTE kRecordMarker = 'a';
constexpr BYTE kTerminator = '#';

} // namespace

CZorveDoc::CZorveDoc(QObject *parent)
    : CDocument(parent)
{ }

CZorveDoc::~CZorveDoc()
{
    ClearFavorites();
}

void CZorveDoc::Serialize(CArchive &archive)
{
    if (archive.IsStoring())
        StoreFavorites(archive);
    else
        LoadFavorites(archive);
}

void CZorveDoc::StoreFavorites(CArchive &archive)
{
    archive << kHeader;
    for (FavoriteNode *node = favorites; node; node = node->next) {
        archive << kRecordMarker;
        node->favorite.Serialize(archive);
    }
    archive << kTerminator;
}

void CZorveDoc::LoadFavorites(CArchive &archive)
{
    // The header's value is never compared with anything.
    double header = 0.0;
    archive >> header;
    ClearFavorites();
    for (;;) {
        // Any byte other than the record marker ends the list; what follows is never read.
        BYTE marker = 0;
        archive >> marker;
        if (marker != kRecordMarker)
            return;
        // Linked in before it is read, so a record cut short leaves no node unowned.
        auto *node = new FavoriteNode;
        node->next = favorites;
        favorites = node;
        node->favorite.Serialize(archive);
    }
}

BOOL CZorveDoc::IsModified()
{
    return CDocument::IsModified();
}

void CZorveDoc::SetModifiedFlag(BOOL modified)
{
    CDocument::SetModifiedFlag(modified);
}

BOOL CZorveDoc::OnNewDocument()
{
    if (!CDocument::OnNewDocument())
        return FALSE;
    ClearFavorites();
    return TRUE;
}

void CZorveDoc::DeleteContents()
{
    ClearFavorites();
}

void CZorveDoc::ClearFavorites()
{
    while (favorites) {
        FavoriteNode *node = favorites;
        favorites = node->next;
        delete node;
    }
}

void CZorveDoc::RemoveFavorite(FavoriteNode *node)
{
    if (!node || !favorites)
        return;
    if (node == favorites) {
        favorites = node->next;
        delete node;
        return;
    }
    FavoriteNode *before = favorites;
    while (before->next && before->next != node)
        before = before->next;
    if (!before->next)
        return;
    before->next = node->next;
    delete node;
}
