// SPDX-License-Identifier: MIT
// Tests of the favourites document and its .zvr files.
#include "engine/deep_location.h"
#include "favorites/zorve_doc.h"
#include "framework/base/archive.h"
#include "tests/support/favorite_records.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <vector>

namespace {

using namespace zorve::test;

// Runs Serialize in load mode over the bytes. A CArchiveException becomes the returned cause and
// nullopt means the load went through, so one EXPECT_EQ can check both outcomes. Other exception
// types pass through.
std::optional<CArchiveException::Cause> Load(CZorveDoc &document, const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    try {
        // The archive is built inside the try, so an exception from its constructor is turned into
        // a cause as well.
        CArchive archive(&buffer, CArchive::load);
        document.Serialize(archive);
    } catch (const CArchiveException &error) {
        return error.m_cause;
    }
    return std::nullopt;
}

QByteArray Store(CZorveDoc &document)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    CArchive archive(&buffer, CArchive::store);
    document.Serialize(archive);
    // The bytes are copied out while the archive is still alive, so whatever Serialize writes must
    // have reached the buffer by then, not only when the archive is destroyed.
    return buffer.data();
}

void Prepend(CZorveDoc &document, const Entry &entry)
{
    // The qualified name is needed: an unqualified call would find this function first, which
    // hides the five-argument one of the test support.
    zorve::test::Prepend(document, entry.name, entry.x, entry.y, entry.scale);
}

const Entry A {"A", -0.75, 0.1, 4.0};
const Entry B {"B", -1.25, 0.0, 16.0};
const Entry C {"C", 0.28, 0.01, 2000.0};

TEST(ZorveFile, StoresTheExactBytesOfTheFormat)
{
    CZorveDoc document;
    EXPECT_EQ(Store(document), kHeader + "#");
    Prepend(document, {"abc", 0.0, 0.0, 1.0});
    // The second kHeader stands for the scale: its eight bytes equal those of the double 1.0. The
    // literal is split after \x03 because a hex escape takes every hex digit that follows, and a,
    // b and c are hex digits.
    const QByteArray abc = kHeader + "a" + QByteArray(16, '\0') + kHeader
        + "\x03"
          "abc#";
    // 8 header + 1 marker + 16 for x and y + 8 for scale + 1 length byte + 3 name bytes + 1
    // terminator = 38.
    EXPECT_EQ(abc.size(), 38);
    EXPECT_EQ(Store(document), abc);
    document.ClearFavorites();
    // x, y, scale in the file; scale, x, y in the record.
    Prepend(document, {"", 1.0, 2.0, 3.0});
    // An empty name is still a length byte of zero. It is added as a char because the string "\0"
    // would add nothing.
    EXPECT_EQ(Store(document),
              kHeader + "a" + Double(1.0) + Double(2.0) + Double(3.0) + '\0' + "#");
}

TEST(ZorveFile, NameLengthsTakeTheArchiveForms)
{
    struct Case
    {
        int length;
        // The length prefix expected in front of the name bytes.
        QByteArray form;
    };
    // Up to 254 a single byte is enough. 255 needs the 0xFF escape and 16 bits, low byte first.
    // 65534 would fit 16 bits, but FF FE FF introduces a wide name, so it moves on to the 32-bit
    // form after FF FF FF.
    const Case cases[] = {
        {254, Bytes({0xFE})},
        {255, Bytes({0xFF, 0xFF, 0x00})},
        {65534, Bytes({0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00})},
    };
    for (const Case &c : cases) {
        CZorveDoc document;
        const QByteArray name(c.length, 'n');
        Prepend(document, {name, 0.5, -0.5, 2.0});
        // The file is built by hand, so storing and loading are each checked against fixed bytes
        // and not merely against each other.
        const QByteArray file = kHeader + Record(name, 0.5, -0.5, 2.0, c.form) + "#";
        EXPECT_EQ(Store(document), file) << c.length;
        CZorveDoc loaded;
        EXPECT_EQ(Load(loaded, file), std::nullopt);
        EXPECT_EQ(Entries(loaded), Entries(document));
    }
}

TEST(ZorveFile, LoadingReversesTheOrderAndKeepsDuplicates)
{
    // Each record read goes to the head of the list, so A, B, C, C in the file becomes C, C, B, A
    // in memory. Storing writes from the head, which is why a load and a store turn the file
    // round.
    const QByteArray abc = kHeader + Record("A", A.x, A.y, A.scale) + Record("B", B.x, B.y, B.scale)
        + Record("C", C.x, C.y, C.scale) + Record("C", C.x, C.y, C.scale) + "#";
    CZorveDoc document;
    // This entry must be gone after the load, which shows that loading replaces the list and does
    // not add to it.
    Prepend(document, {"left over", 9, 9, 9});
    EXPECT_EQ(Load(document, abc), std::nullopt);
    EXPECT_EQ(Entries(document), (std::vector<Entry> {C, C, B, A}));
    const QByteArray cba = kHeader + Record("C", C.x, C.y, C.scale) + Record("C", C.x, C.y, C.scale)
        + Record("B", B.x, B.y, B.scale) + Record("A", A.x, A.y, A.scale) + "#";
    EXPECT_EQ(Store(document), cba);
}

TEST(ZorveFile, AnyByteOtherThanTheRecordMarkerEndsTheList)
{
    // Twelve bytes hold the marker, one double and part of the next. A loader that read on past
    // the end byte would run out of data and report endOfFile, so success proves that it stopped.
    const QByteArray afterwards = Record("never read", 1, 1, 1).left(12);
    for (char end : {'#', 'A', 'b', '\0', '\xFF'}) {
        CZorveDoc document;
        EXPECT_EQ(Load(document, kHeader + end + afterwards), std::nullopt) << int(end);
        EXPECT_TRUE(document.Favorites().empty());
        // And after a record.
        EXPECT_EQ(Load(document, kHeader + Record("x", 1, 2, 3) + end + afterwards), std::nullopt);
        // The same document is loaded twice; the second load has to leave just its own record.
        EXPECT_EQ(Entries(document), (std::vector<Entry> {{"x", 1, 2, 3}}));
    }
}

TEST(ZorveFile, TheHeaderIsNotChecked)
{
    CZorveDoc document;
    // Eight bytes of another double take the place of the header: they are read and dropped, and
    // the records after them load as usual.
    EXPECT_EQ(Load(document, Double(-7.0) + Record("h", 0, 0, 1) + "#"), std::nullopt);
    EXPECT_EQ(Entries(document), (std::vector<Entry> {{"h", 0, 0, 1}}));
    // The foreign header is not kept; storing writes kHeader again.
    EXPECT_EQ(Store(document).left(8), kHeader);
}

TEST(ZorveFile, EveryShortFileIsEndOfFile)
{
    // 300 is 0x012C, stored as FF 2C 01, so some of the cuts below fall inside a multi-byte length
    // as well as inside doubles, names and between records.
    const QByteArray file = kHeader + Record("abc", 0.25, -1.5, 8.0)
        + Record(QByteArray(300, 'L'), 1, 2, 3, Bytes({0xFF, 0x2C, 0x01})) + "#";
    CZorveDoc complete;
    // The whole file must load first; otherwise the failures below could have a cause other than
    // the cut.
    ASSERT_EQ(Load(complete, file), std::nullopt);
    // Runs from the empty file to the one that lacks just the final "#". A missing terminator is
    // therefore an error, not a silent end of the list.
    for (qsizetype length = 0; length < file.size(); ++length) {
        CZorveDoc document;
        EXPECT_EQ(Load(document, file.left(length)), CArchiveException::endOfFile) << length;
    }
}

TEST(ZorveFile, ANameLongerThanTheFileIsEndOfFile)
{
    // Only 12 bytes follow each prefix, the 11 of the name and the last "#". The first form asks
    // for 32 and the second for 65533. The last asks for 0x80000000 wide units, whose byte count
    // of 2^32 would wrap to 0 in 32-bit arithmetic.
    const QByteArray forms[] = {
        Bytes({0x20}),
        Bytes({0xFF, 0xFD, 0xFF}),
        Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}),
        Bytes({0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x80}),
    };
    for (const QByteArray &form : forms) {
        CZorveDoc document;
        const QByteArray file = kHeader + Record("short name#", 0, 0, 1, form) + "#";
        // Lengths far over the name limit also give endOfFile here, because the bytes are not
        // there; badFormat is expected in the next test, where they are all present.
        EXPECT_EQ(Load(document, file), CArchiveException::endOfFile) << form.toHex().constData();
    }
}

// A crafted file may hold a name of gigabytes; past 1 MiB the file counts as damaged.
TEST(ZorveFile, ANameOverOneMebibyteIsADamagedFile)
{
    const qint64 limit = Favorite::kMaxStoredNameBytes;
    const QByteArray longForm = Bytes({0xFF, 0xFF, 0xFF});
    // Low byte first, with the top byte fixed at zero, so it is right only for n below 2^24. One
    // mebibyte, 0x100000, becomes 00 00 10 00.
    const auto length32 = [](qint64 n) {
        return Bytes({int(n & 0xFF), int((n >> 8) & 0xFF), int((n >> 16) & 0xFF), 0});
    };
    {
        CZorveDoc document;
        // A name of exactly the limit is still accepted; the next block goes one byte over.
        const QByteArray name(limit, 'n');
        EXPECT_EQ(Load(document, kHeader + Record(name, 0, 0, 1, longForm + length32(limit)) + "#"),
                  std::nullopt);
        // Must be an ASSERT, since front() on an empty list is undefined.
        ASSERT_FALSE(document.Favorites().empty());
        EXPECT_EQ(document.Favorites().front().name.size(), limit);
    }
    {
        CZorveDoc document;
        const QByteArray name(limit + 1, 'n');
        EXPECT_EQ(
            Load(document, kHeader + Record(name, 0, 0, 1, longForm + length32(limit + 1)) + "#"),
            CArchiveException::badFormat);
        // The failed load may leave no favourite or one without a name, but not one holding the
        // oversized name.
        EXPECT_EQ(document.Favorites().empty() || document.Favorites().front().name.isEmpty(),
                  true);
    }
    {
        // Wide names count two bytes a unit.
        CZorveDoc document;
        // With a limit of 1048576 this is 524289 units, or 1048578 bytes. The unit count alone is
        // below the limit, so a check that forgot to double it would let this name in.
        const qint64 units = limit / 2 + 1;
        const QByteArray form = Bytes({0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF}) + length32(units);
        EXPECT_EQ(Load(document, kHeader + Record(QByteArray(units * 2, 'w'), 0, 0, 1, form) + "#"),
                  CArchiveException::badFormat);
    }
}

TEST(ZorveFile, EveryNameRoundTripsByteForByte)
{
    // Names are plain bytes, so nothing may be converted or replaced on the way. The name with a
    // zero inside gives its length, 10, because the constructor would otherwise stop at the zero.
    const QByteArray names[] = {
        "",
        "plain",
        "Caf\xC3\xA9 \xE2\x82\xAC", // UTF-8
        "Caf\xE9 \x80\x81\x9F", // Windows-1252, with unassigned bytes
        QByteArray("nul\0inside", 10),
        "\xC0\xAF\xED\xA0\x80\xFF", // no character set at all
    };
    CZorveDoc document;
    for (const QByteArray &name : names)
        Prepend(document, {name, 0.1, 0.2, 0.3});
    const QByteArray first = Store(document);
    ASSERT_EQ(Load(document, first), std::nullopt);
    // Two loads are needed because each reverses the list; only after the second can the stored
    // file match the first again. The argument is stored before the load replaces the list.
    ASSERT_EQ(Load(document, Store(document)), std::nullopt);
    EXPECT_EQ(Store(document), first);
}

TEST(ZorveFile, AWideCharacterNameLoadsAsUtf8)
{
    // FF FE FF announces 16-bit units, and an ordinary length follows, here 4. The unit E9 00
    // becomes the two UTF-8 bytes C3 A9, so four units load as a name of five bytes.
    const QByteArray wide = Bytes({0xFF, 0xFE, 0xFF, 0x04, 'C', 0, 'a', 0, 'f', 0, 0xE9, 0});
    CZorveDoc document;
    ASSERT_EQ(Load(document, kHeader + Record("", 0, 0, 1, wide) + "#"), std::nullopt);
    EXPECT_EQ(Entries(document), (std::vector<Entry> {{"Caf\xC3\xA9", 0, 0, 1}}));
    // The wide form is not written back: the name is stored as UTF-8 bytes with the ordinary
    // length prefix.
    EXPECT_EQ(Store(document), kHeader + Record("Caf\xC3\xA9", 0, 0, 1) + "#");
}

// Deep favourites: their digits follow the terminator.

Location Deep(const char *x, const char *y, const char *scale)
{
    const std::optional<Location> location = LocationFromDecimals(x, y, scale);
    // EXPECT and not ASSERT, because the fatal gtest macros can only be used in functions
    // returning void. The fallback below keeps the return value defined after a failure.
    EXPECT_TRUE(location.has_value()) << x << "," << y << "," << scale;
    return location.value_or(kHomeLocation);
}

// The coordinates have more digits than a double can hold, while the scale is still within its
// range.
const Location kDeepX
    = Deep("-0.7436438870371587047521915246370965", "0.131825904205311970493132056385139", "1e30");
// Here the scale is out of range too: the largest double is about 1.8e308.
const Location kPastDoubles
    = Deep("-1.7400623825793399052214", "0.0281753397792110489924", "3.2e400");
// Short coordinates, so the scale alone makes this location need its digits.
const Location kDeepScaleOnly = Deep("-0.75", "0.1", "1e600");

void PrependAt(CZorveDoc &document, const QByteArray &name, const Location &location)
{
    Favorite favorite;
    favorite.name = name;
    // Goes through SetLocation so that the digits travel with the doubles; the Prepend helper
    // above takes doubles only.
    favorite.SetLocation(location);
    document.PrependFavorite(favorite);
}

QByteArray Dword(quint32 value)
{
    // Fixes the byte order to that of the file, whatever the machine running the test uses.
    const quint32 stored = qToLittleEndian(value);
    return QByteArray(reinterpret_cast<const char *>(&stored), 4);
}

// The digits part of a file: the marker, the count and each entry as given.
QByteArray DigitsPart(quint32 count, const std::vector<std::pair<quint32, QByteArray>> &entries)
{
    QByteArray bytes = QByteArray(CZorveDoc::kDigitsMarker) + Dword(count);
    // An entry is the record's index, a length and the text. The length is written as one byte,
    // which is right only for texts of up to 254 bytes; longer ones have to be put together by
    // hand.
    for (const auto &[index, text] : entries)
        bytes += Dword(index) + char(text.size()) + text;
    return bytes;
}

QByteArray TextOf(const Location &location)
{
    return QByteArray::fromStdString(LocationText(location));
}

std::vector<Location> Locations(const CZorveDoc &document)
{
    std::vector<Location> locations;
    for (const Favorite &favorite : document.Favorites())
        locations.push_back(favorite.GetLocation());
    return locations;
}

TEST(ZorveFileDigits, DeepFavouritesComeBackWithEveryDigitAndThePlainPartHoldsTheirDoubles)
{
    struct Case
    {
        const char *what;
        std::vector<Location> list; // from the head
        // Each index counts records in file order from 0, which is also the position from the head
        // when the list was stored. Plain favourites take up an index but get no entry, so deep
        // ones at positions 1 and 3 give a count of 2.
        std::vector<std::pair<quint32, QByteArray>> digits;
    };
    const Location plain {0.25, -0.5, 8.0};
    const Case cases[] = {
        {"one deep", {kDeepX}, {{0, TextOf(kDeepX)}}},
        {"deep among plain",
         {plain, kPastDoubles, plain, kDeepScaleOnly},
         {{1, TextOf(kPastDoubles)}, {3, TextOf(kDeepScaleOnly)}}},
        {"every kind",
         {kDeepScaleOnly, kDeepX, kPastDoubles},
         {{0, TextOf(kDeepScaleOnly)}, {1, TextOf(kDeepX)}, {2, TextOf(kPastDoubles)}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        CZorveDoc document;
        QByteArray plainPart = kHeader;
        // Every call puts its favourite at the head, so going backwards leaves the list in the
        // order of c.list.
        for (auto it = c.list.rbegin(); it != c.list.rend(); ++it)
            PrependAt(document, "f", *it);
        for (const Location &location : c.list)
            plainPart += Record("f", location.x, location.y, location.scale);
        plainPart += "#";
        const QByteArray file = Store(document);
        EXPECT_EQ(file, plainPart + DigitsPart(quint32(c.digits.size()), c.digits));

        CZorveDoc loaded;
        ASSERT_EQ(Load(loaded, file), std::nullopt);
        std::vector<Location> reversed(c.list.rbegin(), c.list.rend());
        EXPECT_EQ(Locations(loaded), reversed);
        // What a reader of the plain format reads: it stops at the terminator.
        CZorveDoc plainReader;
        // The cut falls right after "#". With nothing behind the terminator the load succeeds, and
        // the favourites keep their doubles alone.
        ASSERT_EQ(Load(plainReader, file.left(plainPart.size())), std::nullopt);
        EXPECT_EQ(Entries(plainReader), Entries(loaded));
        for (const Favorite &favorite : plainReader.Favorites())
            EXPECT_TRUE(favorite.digits.Empty());
        // Loading reverses the list; a second round gives the first file again.
        ASSERT_EQ(Load(loaded, Store(loaded)), std::nullopt);
        EXPECT_EQ(Store(loaded), file);
    }
}

TEST(ZorveFileDigits, AFavouriteWhoseDigitsAreNoLocationIsStoredAsItsDoubles)
{
    struct Case
    {
        const char *what;
        LocationDigits digits;
        Location stored;
    };
    // In turn: usable digits win over the doubles beside them, unusable digits are dropped in
    // favour of the doubles, and digits that say no more than the doubles leave a plain location.
    const Case cases[] = {
        // Digits are the location: the record takes their nearest doubles.
        {"doubles not the digits' nearest", kDeepX.digits, kDeepX},
        {"digits that are no number", {"abc", "0", "1e30"}, {0.5, 0.5, 2.0}},
        {"digits the doubles hold", {"0.5", "0.5", "2"}, {0.5, 0.5, 2.0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        CZorveDoc document;
        Favorite favorite;
        favorite.SetLocation({0.5, 0.5, 2.0});
        // Set directly, past SetLocation, so that the digits and the doubles 0.5, 0.5, 2 can
        // disagree.
        favorite.digits = c.digits;
        document.PrependFavorite(favorite);
        CZorveDoc loaded;
        ASSERT_EQ(Load(loaded, Store(document)), std::nullopt);
        EXPECT_EQ(Locations(loaded), std::vector<Location> {c.stored});
    }
}

TEST(ZorveFileDigits, DamagedDigitsFailTheLoadAndOtherBytesAfterTheTerminatorAreNeverRead)
{
    const Location shallow {0.25, -0.5, 8.0};
    // Record 0 is the deep one and record 1 the shallow one, so 0 and 1 are the only valid indices
    // below.
    const QByteArray records = kHeader + Record("d", kDeepX.x, kDeepX.y, kDeepX.scale)
        + Record("s", shallow.x, shallow.y, shallow.scale) + "#";
    const QByteArray deepText = TextOf(kDeepX);
    const QByteArray marker(CZorveDoc::kDigitsMarker);
    struct Case
    {
        const char *what;
        QByteArray after;
        std::optional<CArchiveException::Cause> cause;
        // Whether the first record gets its full digits back; if not, a successful load leaves it
        // with its doubles.
        bool digitsBack = false;
    };
    // A count of 3 for two records is badFormat although the entries also run out, so the count is
    // judged before they are read. A count of 2 with one entry passes that check and ends as
    // endOfFile. Digits must also match the doubles of the record they name: the deep text at
    // index 1 is refused. As with names, a length beyond the data is endOfFile, while 20000 bytes
    // that are present are badFormat.
    const Case cases[] = {
        {"intact", DigitsPart(1, {{0, deepText}}), std::nullopt, true},
        {"bytes after the last entry are not read", DigitsPart(1, {{0, deepText}}) + "more",
         std::nullopt, true},
        {"no digits", "", std::nullopt},
        {"other bytes", "ZDIGITS2 and more", std::nullopt},
        {"the marker cut short", marker.left(5), CArchiveException::endOfFile},
        {"the count cut short", marker + Dword(1).left(2), CArchiveException::endOfFile},
        {"an entry cut short", DigitsPart(1, {{0, deepText}}).chopped(3),
         CArchiveException::endOfFile},
        {"an entry missing", DigitsPart(2, {{0, deepText}}), CArchiveException::endOfFile},
        {"no entries", DigitsPart(0, {}), CArchiveException::badFormat},
        {"more entries than records", DigitsPart(3, {{0, deepText}}), CArchiveException::badFormat},
        {"an index past the records", DigitsPart(1, {{2, deepText}}), CArchiveException::badFormat},
        {"an index twice", DigitsPart(2, {{0, deepText}, {0, deepText}}),
         CArchiveException::badFormat},
        {"digits of another record", DigitsPart(1, {{1, deepText}}), CArchiveException::badFormat},
        {"not a location", DigitsPart(1, {{0, "-0.74,0.13"}}), CArchiveException::badFormat},
        {"not decimal", DigitsPart(1, {{0, "nan,0,1e30"}}), CArchiveException::badFormat},
        {"a huge length",
         marker + Dword(1) + Dword(0) + Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}),
         CArchiveException::endOfFile},
        {"a text longer than any location",
         marker + Dword(1) + Dword(0) + Bytes({0xFF, 0xFF, 0xFF}) + Dword(20000)
             + QByteArray(20000, '1'),
         CArchiveException::badFormat},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        CZorveDoc document;
        EXPECT_EQ(Load(document, records + c.after), c.cause);
        // What a failed load leaves in the list is not checked here.
        if (c.cause)
            continue;
        const Location first = c.digitsBack ? kDeepX : Location {kDeepX.x, kDeepX.y, kDeepX.scale};
        // The shallow record comes second in the file and so first in the list.
        EXPECT_EQ(Locations(document), (std::vector<Location> {shallow, first}));
    }
}

void FillWithABC(CZorveDoc &document)
{
    // Prepended in reverse, so that the list reads A, B, C from the head.
    for (const Entry &e : {C, B, A})
        Prepend(document, e);
}

// gtest makes a new fixture for each test, so every test starts with its own A, B, C and changes
// do not carry over.
class FavoriteListTest : public ::testing::Test
{
protected:
    void SetUp() override { FillWithABC(document); }

    CZorveDoc document;
};

TEST_F(FavoriteListTest, RemoveFavoriteTakesOutOnlyAFavoriteOfTheList)
{
    struct Case
    {
        const char *what;
        std::size_t index;
        std::vector<Entry> left;
    };
    // The index counts from the head, and one at or past the size changes nothing. std::size_t(-1)
    // is the largest value there is; adding 1 to it would wrap to 0.
    const Case cases[] = {
        {"head", 0, {B, C}},
        {"middle", 1, {A, C}},
        {"last", 2, {A, B}},
        {"past the end", 3, {A, B, C}},
        {"far past the end", std::size_t(-1), {A, B, C}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        CZorveDoc list;
        FillWithABC(list);
        list.RemoveFavorite(c.index);
        EXPECT_EQ(Entries(list), c.left);
    }
    CZorveDoc empty;
    empty.RemoveFavorite(0);
    EXPECT_TRUE(empty.Favorites().empty());
}

TEST_F(FavoriteListTest, NewDocumentAndClearEmptyTheList)
{
    // Marks the document first, so that the cleared flag below is the work of OnNewDocument.
    document.SetModifiedFlag();
    EXPECT_EQ(document.OnNewDocument(), TRUE);
    EXPECT_TRUE(document.Favorites().empty());
    EXPECT_EQ(document.IsModified(), FALSE);
    EXPECT_EQ(document.GetTitle(), QStringLiteral("Untitled"));
    Prepend(document, A);
    document.ClearFavorites();
    EXPECT_TRUE(document.Favorites().empty());
    // Clearing a list that is already empty has to be harmless.
    document.ClearFavorites();
}

TEST_F(FavoriteListTest, OpeningAFileReplacesTheListEvenWhenItIsEmptyOrDamaged)
{
    QTemporaryDir folder;
    struct Case
    {
        const char *name;
        QByteArray bytes;
        bool opens;
        std::vector<Entry> list;
    };
    // A file of zero bytes opens as an empty list, although Serialize on no bytes reports
    // endOfFile. The cut file holds a complete record but no terminator: opening fails, and
    // neither that record nor the old list remains.
    const Case cases[] = {
        {"zero-length.zvr", {}, true, {}},
        {"empty.zvr", kHeader + "#", true, {}},
        {"one.zvr", kHeader + Record("x", 1, 2, 3) + "#", true, {{"x", 1, 2, 3}}},
        {"cut.zvr", kHeader + Record("x", 1, 2, 3), false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = folder.filePath(QLatin1String(c.name));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes);
        // Closing flushes the bytes to disk before the document opens the same path.
        file.close();
        CZorveDoc target;
        // Filled beforehand so that any favourite surviving the open would show up in the
        // comparison.
        FillWithABC(target);
        EXPECT_EQ(target.OnOpenDocument(path).ok(), c.opens);
        EXPECT_EQ(Entries(target), c.list);
    }
}

TEST(ZorveDocument, IsCreatableByClassNameAndStartsEmpty)
{
    // newInstance works only through a constructor known to Qt's meta-object system and returns
    // null otherwise. The caller owns the new object, hence the unique_ptr.
    std::unique_ptr<QObject> created(CZorveDoc::staticMetaObject.newInstance());
    ASSERT_NE(created, nullptr);
    EXPECT_STREQ(created->metaObject()->className(), "CZorveDoc");
    auto *document = qobject_cast<CZorveDoc *>(created.get());
    ASSERT_NE(document, nullptr);
    EXPECT_TRUE(document->Favorites().empty());
    EXPECT_EQ(document->IsModified(), FALSE);
}

TEST_F(FavoriteListTest, SavingAndOpeningAFileKeepsTheList)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("three.zvr"));
    ASSERT_TRUE(document.OnSaveDocument(path).ok());
    CZorveDoc reopened;
    ASSERT_TRUE(reopened.OnOpenDocument(path).ok());
    // The fixture's A, B, C comes back reversed, as with any single load.
    EXPECT_EQ(Entries(reopened), (std::vector<Entry> {C, B, A}));
    // The title is the file name without its folder.
    EXPECT_EQ(reopened.GetTitle(), QStringLiteral("three.zvr"));
}

} // namespace
