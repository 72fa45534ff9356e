// SPDX-License-Identifier: MIT
// The favourites document: its list and its .zvr reading and writing.
#include "favorites/zorve_doc.h"

#include "framework/base/archive.h"

#include <algorithm>

namespace {

constexpr double kHeader = 1.0;
constexpr BYTE kRecordMarker = 'a';
constexpr BYTE kTerminator = '#';

} // namespace

CZorveDoc::CZorveDoc(QObject *parent)
    : CDocument(parent)
{ }

CZorveDoc::~CZorveDoc() = default;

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
    for (Favorite &favorite : m_favorites) {
        archive << kRecordMarker;
        favorite.Serialize(archive);
    }
    archive << kTerminator;
}

void CZorveDoc::LoadFavorites(CArchive &archive)
{
    // The header's value is never compared with anything.
    double header = 0.0;
    archive >> header;
    ClearFavorites();
    // Read in file order and turned round at the end, also when a record cut short
    // ends the reading: each record goes to the head, as it always has.
    struct TurnRound
    {
        std::vector<Favorite> &list;
        ~TurnRound() { std::reverse(list.begin(), list.end()); }
    } turnRound {m_favorites};
    for (;;) {
        // Any byte other than the record marker ends the list; what follows is never read.
        BYTE marker = 0;
        archive >> marker;
        if (marker != kRecordMarker)
            return;
        // In the list before it is read, so a record cut short stays as far as it was read.
        m_favorites.emplace_back().Serialize(archive);
    }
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

void CZorveDoc::PrependFavorite(const Favorite &favorite)
{
    m_favorites.insert(m_favorites.begin(), favorite);
}

void CZorveDoc::RenameFavorite(std::size_t index, const QByteArray &name)
{
    if (index < m_favorites.size())
        m_favorites[index].name = name;
}

void CZorveDoc::RemoveFavorite(std::size_t index)
{
    if (index < m_favorites.size())
        m_favorites.erase(m_favorites.begin() + std::ptrdiff_t(index));
}

void CZorveDoc::ClearFavorites()
{
    // The memory goes too: a large list read from a file is not kept for the next.
    std::vector<Favorite>().swap(m_favorites);
}
