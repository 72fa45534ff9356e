// SPDX-License-Identifier: MIT
// Tests of favourite names between bytes and text.
#include "favorites/favorite_name.h"

#include <gtest/gtest.h>
#include <set>

namespace {

// One name as bytes and as text. The flag says whether the bytes are valid UTF-8, and so whether
// the text must also lead back to the same bytes.
struct NameCase
{
    const char *what;
    QByteArray stored;
    QString shown;
    bool utf8;
};

// The name with a NUL gives its length, 3, because a QByteArray made from a plain literal would
// end at the NUL. The rows marked false hold at least one sequence that is not UTF-8, and then the
// whole name is read as Windows-1252.
const NameCase kNames[] = {
    {"empty", "", QString(), true},
    {"ASCII", "Seahorse valley", QStringLiteral("Seahorse valley"), true},
    {"UTF-8 two and three bytes", "Caf\xC3\xA9 \xE2\x82\xAC", QStringLiteral(u"Café €"), true},
    {"UTF-8 four bytes", "\xF0\x9F\x98\x80", QStringLiteral(u"\U0001F600"), true},
    {"UTF-8 byte-order mark kept", "\xEF\xBB\xBFx", QStringLiteral(u"\uFEFFx"), true},
    {"NUL inside", QByteArray("a\0b", 3), QString(QStringLiteral("a")) + QChar(0) + u'b', true},
    {"Windows-1252 letters", "Caf\xE9 \xC5", QStringLiteral(u"Café Å"), false},
    {"Windows-1252 high table", "\x80\x8A\x99\x9F", QStringLiteral(u"€Š™Ÿ"), false},
    {"Windows-1252 unassigned", "\x81\x8D\x8F\x90\x9D",
     QStringLiteral(u"\u0081\u008D\u008F\u0090\u009D"), false},
    {"overlong UTF-8", "\xC0\xAF", QStringLiteral(u"À¯"), false},
    {"UTF-8 surrogate", "\xED\xA0\x80", QStringLiteral(u"í\u00A0€"), false},
    {"UTF-8 beyond U+10FFFF", "\xF4\x90\x80\x80", QStringLiteral(u"ô\u0090€€"), false},
    {"UTF-8 cut short", "ok \xE2\x82", QStringLiteral(u"ok â‚"), false},
    {"continuation without lead", "\xA9", QStringLiteral(u"©"), false},
};

TEST(FavoriteName, ShowsUtf8AsUtf8AndAnythingElseAsWindows1252)
{
    for (const NameCase &c : kNames) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(DisplayName(c.stored), c.shown);
        // The way back holds for UTF-8 names alone: the byte E9 shows as é, but é is stored as the
        // two bytes C3 A9.
        if (c.utf8) {
            EXPECT_EQ(StoredName(c.shown), c.stored);
        }
    }
}

TEST(FavoriteName, EveryByteThatIsNotUtf8ShowsAsItsOwnCharacter)
{
    // A set drops duplicates, so its size tells whether two bytes share a character.
    std::set<char16_t> shown;
    for (int byte = 0x80; byte <= 0xFF; ++byte) {
        const QString text = DisplayName(QByteArray(1, static_cast<char>(byte)));
        ASSERT_EQ(text.size(), 1) << byte;
        shown.insert(text[0].unicode());
    }
    EXPECT_EQ(shown.size(), 128u);
    // U+FFFD is the replacement character, and showing it would hide which byte was stored.
    EXPECT_EQ(shown.count(u'\uFFFD'), 0u);
}

TEST(FavoriteName, TypedNamesAreStoredAsUtf8)
{
    EXPECT_EQ(StoredName(QStringLiteral(u"Mini-Mandelbrot ½ × 10⁶")),
              QByteArray("Mini-Mandelbrot \xC2\xBD \xC3\x97 10\xE2\x81\xB6"));
}

} // namespace
