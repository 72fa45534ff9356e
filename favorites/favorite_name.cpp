// SPDX-License-Identifier: MIT
// Conversion of favourite names between the file's bytes and text.
#include "favorites/favorite_name.h"

#include <optional>

namespace {

// Windows-1252 for the bytes 0x80 to 0x9F; every other byte is its Latin-1 self.
constexpr char16_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, //
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, //
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, //
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, //
};

bool IsContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// Decodes one UTF-8 sequence at bytes[i], advancing i; nothing for an invalid,
// overlong or truncated sequence, a surrogate or a value beyond U+10FFFF.
std::optional<char32_t> DecodeUtf8At(const QByteArray &bytes, qsizetype &i)
{
    // The cast keeps bytes from 0x80 up from turning negative where char is signed, which would
    // break the comparison below.
    const auto lead = static_cast<unsigned char>(bytes[i]);
    int extra = 0;
    char32_t value = 0;
    char32_t smallest = 0;
    if (lead < 0x80) {
        ++i;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        // The smallest value that needs this length is kept for the overlong test: C0 80 would
        // give 0, below 0x80, and is refused.
        extra = 1, value = lead & 0x1F, smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, value = lead & 0x0F, smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, value = lead & 0x07, smallest = 0x10000;
    } else {
        return std::nullopt;
    }
    // The size left counts the lead byte too, so it must exceed extra; this keeps the reads of
    // bytes[i + k] inside the array.
    if (bytes.size() - i <= extra)
        return std::nullopt;
    for (int k = 1; k <= extra; ++k) {
        const auto byte = static_cast<unsigned char>(bytes[i + k]);
        if (!IsContinuation(byte))
            return std::nullopt;
        // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC, the euro
        // sign.
        value = (value << 6) | (byte & 0x3F);
    }
    if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return std::nullopt;
    i += extra + 1;
    return value;
}

// One bad sequence rejects the whole name, so a name is never shown half in one encoding and half
// in the other.
std::optional<QString> DecodeUtf8(const QByteArray &bytes)
{
    QString text;
    text.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size();) {
        const std::optional<char32_t> value = DecodeUtf8At(bytes, i);
        if (!value)
            return std::nullopt;
        // QChar holds 16 bits, so U+1F600 goes in as the pair D83D DE00.
        if (*value >= 0x10000) {
            text.append(QChar(QChar::highSurrogate(*value)));
            text.append(QChar(QChar::lowSurrogate(*value)));
        } else {
            text.append(QChar(static_cast<char16_t>(*value)));
        }
    }
    return text;
}

QString DecodeWindows1252(const QByteArray &bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        const bool high = byte >= 0x80 && byte <= 0x9F;
        text[i] = QChar(high ? kWindows1252High[byte - 0x80] : static_cast<char16_t>(byte));
    }
    return text;
}

} // namespace

QString DisplayName(const QByteArray &storedName)
{
    // UTF-8 must be tried first, since the Windows-1252 reading accepts any bytes. A lone E9 fails
    // here as truncated and then reads as é.
    if (std::optional<QString> text = DecodeUtf8(storedName))
        return *text;
    return DecodeWindows1252(storedName);
}

// A name read as Windows-1252 comes back as different bytes: E9 becomes C3 A9. NameToStore in the
// dialog therefore keeps the original bytes of an unedited name.
QByteArray StoredName(const QString &displayName)
{
    return displayName.toUtf8();
}
