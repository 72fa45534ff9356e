// SPDX-License-Identifier: MIT
// The favourites document: its list and its .zvr reading and writing.
#include "favorites/zorve_doc.h"

#include "engine/deep_location.h"
#include "framework/base/archive.h"

#include <QIODevice>
#include <algorithm>
#include <cstring>
#include <optional>

namespace {

constexpr double kHeader = 1.0;
constexpr BYTE kRecordMarker = 'a';
constexpr BYTE kTerminator = '#';
constexpr qint64 kDigitsMarkerBytes = sizeof CZorveDoc::kDigitsMarker - 1;

// Up to count bytes, fewer only where the device ends.
QByteArray ReadUpTo(QIODevice *device, qint64 count)
{
    QByteArray bytes(count, '\0');
    qint64 got = 0;
    while (got < count) {
        const qint64 more = device->read(bytes.data() + got, count - got);
        if (more < 0)
            throw CArchiveException(CArchiveException::readFailed);
        if (more == 0)
            break;
        got += more;
    }
    bytes.truncate(got);
    return bytes;
}

// The location a favourite's digits stand for, when it has digits that are one: its
// record then stores the nearest doubles of exactly these digits, so that the file
// always reads back.
std::optional<Location> DigitsToStore(const Favorite &favorite)
{
    if (favorite.digits.Empty())
        return std::nullopt;
    std::optional<Location> location = ParseLocationText(LocationText(favorite.GetLocation()));
    if (location && location->digits.Empty())
        return std::nullopt;
    return location;
}

} // namespace

const qint64 CZorveDoc::kMaxDigitsTextBytes = 3 * qint64(kLongestCoordinateText) + 2;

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
    std::vector<std::optional<Location>> deep;
    deep.reserve(m_favorites.size());
    archive << kHeader;
    for (const Favorite &favorite : m_favorites) {
        Favorite record = favorite;
        deep.push_back(DigitsToStore(favorite));
        if (deep.back())
            record.SetLocation(*deep.back());
        archive << kRecordMarker;
        record.Serialize(archive);
    }
    archive << kTerminator;
    StoreDigits(archive, deep);
}

void CZorveDoc::StoreDigits(CArchive &archive, const std::vector<std::optional<Location>> &deep)
{
    const auto count = std::count_if(
        deep.begin(), deep.end(), [](const std::optional<Location> &d) { return d.has_value(); });
    if (count == 0)
        return;
    archive.Write(kDigitsMarker, kDigitsMarkerBytes);
    archive << DWORD(count);
    for (std::size_t index = 0; index < deep.size(); ++index) {
        if (!deep[index])
            continue;
        archive << DWORD(index);
        archive.WriteString8(QByteArray::fromStdString(LocationText(*deep[index])));
    }
}

void CZorveDoc::LoadDigits(CArchive &archive)
{
    // Any other bytes after the terminator are never read, as in the plain format; only
    // the marker cut short is a file cut short.
    const QByteArray marker = ReadUpTo(archive.GetFile(), kDigitsMarkerBytes);
    if (marker.isEmpty() || std::memcmp(marker.constData(), kDigitsMarker, marker.size()) != 0)
        return;
    if (marker.size() < kDigitsMarkerBytes)
        throw CArchiveException(CArchiveException::endOfFile);
    DWORD count = 0;
    archive >> count;
    if (count == 0 || count > m_favorites.size())
        throw CArchiveException(CArchiveException::badFormat);
    std::size_t first = 0; // the lowest index the next entry may name
    for (DWORD entry = 0; entry < count; ++entry) {
        DWORD index = 0;
        archive >> index;
        if (index < first || index >= m_favorites.size())
            throw CArchiveException(CArchiveException::badFormat);
        first = std::size_t(index) + 1;
        const QByteArray text = archive.ReadString8(kMaxDigitsTextBytes);
        const std::optional<Location> location
            = ParseLocationText(std::string_view(text.constData(), std::size_t(text.size())));
        Favorite &favorite = m_favorites[index];
        // Digits whose nearest doubles are not the record's belong to another record.
        if (!location || location->x != favorite.x || location->y != favorite.y
            || location->scale != favorite.scale)
            throw CArchiveException(CArchiveException::badFormat);
        favorite.digits = location->digits;
    }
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
        if (marker != kRecordMarker) {
            if (marker == kTerminator)
                LoadDigits(archive);
            return;
        }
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
