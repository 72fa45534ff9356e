// SPDX-License-Identifier: MIT
// Little-endian values and length-prefixed strings over a device.
#include "framework/base/archive.h"

#include <QIODevice>
#include <QString>
#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <limits>

namespace {

// Each of these three values is taken out of the lengths its own field can express, so a length
// that equals one has to move on to a wider form.
constexpr BYTE kLongLength = 0xFF;
constexpr std::uint16_t kWideMarker = 0xFFFE;
constexpr std::uint16_t kLongerLength = 0xFFFF;
// Sequential devices cannot tell how much is left: their strings grow by at
// most this much beyond the bytes that actually arrived.
constexpr qint64 kSequentialChunk = 64 * 1024;

} // namespace

const char *CArchiveException::what() const noexcept
{
    switch (m_cause) {
    case endOfFile:
        return "unexpected end of file";
    case badFormat:
        return "unexpected file format";
    case readFailed:
        return "read error";
    case writeFailed:
        return "write error";
    case generic:
        break;
    }
    return "archive error";
}

CArchive::CArchive(QIODevice *device, Mode mode)
    : m_device(device)
    , m_mode(mode)
{ }

void CArchive::Write(const void *data, qint64 count)
{
    if (count > 0 && m_device->write(static_cast<const char *>(data), count) != count)
        throw CArchiveException(CArchiveException::writeFailed);
}

// Loops because a device may hand over less than was asked. When it throws, the target may already
// hold part of the data.
void CArchive::Read(void *data, qint64 count)
{
    char *target = static_cast<char *>(data);
    while (count > 0) {
        const qint64 got = m_device->read(target, count);
        if (got < 0)
            throw CArchiveException(CArchiveException::readFailed);
        // Zero bytes count as the end even on a sequential device; the loop does not wait for
        // more.
        if (got == 0)
            throw CArchiveException(CArchiveException::endOfFile);
        target += got;
        count -= got;
    }
}

CArchive &CArchive::operator<<(BYTE value)
{
    Write(&value, 1);
    return *this;
}

CArchive &CArchive::operator<<(std::uint16_t value)
{
    const std::uint16_t stored = qToLittleEndian(value);
    Write(&stored, sizeof stored);
    return *this;
}

CArchive &CArchive::operator<<(DWORD value)
{
    const DWORD stored = qToLittleEndian(value);
    Write(&stored, sizeof stored);
    return *this;
}

// The bit pattern is copied into an integer because the byte order is defined on integers. 1.0 is
// 0x3FF0000000000000 and is stored as six zero bytes, then F0 3F.
CArchive &CArchive::operator<<(double value)
{
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    bits = qToLittleEndian(bits);
    Write(&bits, sizeof bits);
    return *this;
}

CArchive &CArchive::operator>>(BYTE &value)
{
    Read(&value, 1);
    return *this;
}

CArchive &CArchive::operator>>(std::uint16_t &value)
{
    Read(&value, sizeof value);
    value = qFromLittleEndian(value);
    return *this;
}

CArchive &CArchive::operator>>(DWORD &value)
{
    Read(&value, sizeof value);
    value = qFromLittleEndian(value);
    return *this;
}

CArchive &CArchive::operator>>(double &value)
{
    std::uint64_t bits;
    Read(&bits, sizeof bits);
    bits = qFromLittleEndian(bits);
    std::memcpy(&value, &bits, sizeof value);
    return *this;
}

// The shortest form that fits is chosen: 254 bytes get the prefix FE, 255 bytes get FF FF 00, and
// 65534 bytes get FF FF FF FE FF 00 00, since 0xFFFE as a 16-bit length would read back as the
// wide marker.
void CArchive::WriteString8(const QByteArray &bytes)
{
    const qsizetype length = bytes.size();
    if (length < kLongLength) {
        *this << static_cast<BYTE>(length);
    } else if (length < kWideMarker) {
        *this << kLongLength << static_cast<std::uint16_t>(length);
    } else {
        // Checked before any prefix is written, so a refused string leaves nothing in the stream.
        if (static_cast<quint64>(length) > 0xFFFFFFFFu)
            throw CArchiveException(CArchiveException::badFormat);
        *this << kLongLength << kLongerLength << static_cast<DWORD>(length);
    }
    Write(bytes.constData(), length);
}

QByteArray CArchive::ReadString8()
{
    return ReadString8(std::numeric_limits<qint64>::max());
}

QByteArray CArchive::ReadString8(qint64 maxBytes)
{
    int charSize = 1;
    const DWORD length = ReadStringLength(&charSize);
    // Multiplied in 64 bits, because twice a 32-bit length can overflow a DWORD.
    const qint64 storedBytes = qint64(length) * charSize;
    // The limit counts bytes as stored, not the UTF-8 result: 10 wide characters count as 20
    // bytes, yet may return up to 30.
    if (storedBytes > maxBytes) {
        // A string the file cannot even hold is the same end of file as below.
        if (!m_device->isSequential() && storedBytes > m_device->bytesAvailable())
            throw CArchiveException(CArchiveException::endOfFile);
        throw CArchiveException(CArchiveException::badFormat);
    }
    if (charSize == 2)
        return ReadWideCharactersAsUtf8(length);
    return ReadBytes(length);
}

// Sets charSize only for the wide form, so the caller must start it at 1. The bytes FF FE FF 05
// give charSize 2 and length 5; a plain 05 gives length 5 and leaves charSize alone.
DWORD CArchive::ReadStringLength(int *charSize)
{
    BYTE shortLength = 0;
    *this >> shortLength;
    if (shortLength < kLongLength)
        return shortLength;
    std::uint16_t length = 0;
    *this >> length;
    if (length == kWideMarker) {
        *charSize = 2;
        *this >> shortLength;
        // After the marker the length starts over from its one-byte form; a second FF falls
        // through to the 16-bit and 32-bit steps shared with plain strings.
        if (shortLength < kLongLength)
            return shortLength;
        *this >> length;
        // No writer puts the marker twice: such a length is damage.
        if (length == kWideMarker)
            throw CArchiveException(CArchiveException::badFormat);
    }
    if (length < kLongerLength)
        return length;
    DWORD longLength = 0;
    *this >> longLength;
    // Taken as it stands, even when a shorter form would have held it.
    return longLength;
}

QByteArray CArchive::ReadBytes(qint64 count)
{
    QByteArray bytes;
    if (!m_device->isSequential()) {
        if (count > m_device->bytesAvailable())
            throw CArchiveException(CArchiveException::endOfFile);
        bytes.resize(count);
        Read(bytes.data(), count);
        return bytes;
    }
    // The buffer grows only after the previous chunk has arrived, so a false length fails early.
    // 150000 bytes are read as 65536, 65536 and 18928.
    while (bytes.size() < count) {
        const qint64 done = bytes.size();
        const qint64 chunk = std::min(kSequentialChunk, count - done);
        bytes.resize(done + chunk);
        Read(bytes.data() + done, chunk);
    }
    return bytes;
}

QByteArray CArchive::ReadWideCharactersAsUtf8(qint64 units)
{
    const QByteArray bytes = ReadBytes(units * 2);
    QString text(units, Qt::Uninitialized);
    for (qint64 i = 0; i < units; ++i) {
        // Without the unsigned cast a byte such as 0xE9 could be sign-extended and spoil the high
        // half of the unit.
        const auto low = static_cast<unsigned char>(bytes[2 * i]);
        const auto high = static_cast<unsigned char>(bytes[2 * i + 1]);
        // Built by shifts, so the host's byte order does not matter: AC 20 becomes 0x20AC.
        text[i] = QChar(static_cast<char16_t>(low | (high << 8)));
    }
    // Converted only once all units are in place, so that surrogate pairs are joined into one
    // character.
    return text.toUtf8();
}
