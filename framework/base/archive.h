// SPDX-License-Identifier: MIT
// CArchive: the byte stream a document is read from and written to.
#pragma once

#include "framework/base/framework_types.h"

#include <QByteArray>
#include <cstdint>
#include <exception>

class QIODevice;

// The error an archive raises when its bytes cannot be read or written. It
// never leaves the framework: the document catches it and reports the failure.
class CArchiveException : public std::exception
{
public:
    enum Cause {
        generic,
        endOfFile, // the bytes ended inside a value or a string
        badFormat, // the bytes cannot be any value of the format
        readFailed, // the device reported an error while reading
        writeFailed, // the device took fewer bytes than given
    };

    explicit CArchiveException(Cause cause) noexcept
        : m_cause(cause)
    { }
    const char *what() const noexcept override;

    Cause m_cause;
};

// A stream of little-endian values over a device, either loading or storing.
// Strings are byte strings with the length form of the document archive:
// below 255 one byte; below 0xFFFE the byte 0xFF and a 16-bit length;
// otherwise 0xFF, 0xFFFF and a 32-bit length. Loading accepts the 16-bit
// character form as well (0xFF 0xFFFE, then a length in the same three forms
// counting UTF-16LE units) and returns such a string as UTF-8 bytes.
class CArchive
{
public:
    enum Mode { store = 0, load = 1 };

    // The device must be open for reading when loading and for writing when
    // storing, and must outlive the archive.
    CArchive(QIODevice *device, Mode mode);
    CArchive(const CArchive &) = delete;
    CArchive &operator=(const CArchive &) = delete;

    BOOL IsLoading() const { return m_mode == load ? TRUE : FALSE; }
    BOOL IsStoring() const { return m_mode == store ? TRUE : FALSE; }
    QIODevice *GetFile() const { return m_device; }

    void Write(const void *data, qint64 count);
    // Reads exactly count bytes or raises endOfFile.
    void Read(void *data, qint64 count);

    CArchive &operator<<(BYTE value);
    CArchive &operator<<(std::uint16_t value);
    CArchive &operator<<(DWORD value);
    CArchive &operator<<(double value);
    CArchive &operator>>(BYTE &value);
    CArchive &operator>>(std::uint16_t &value);
    CArchive &operator>>(DWORD &value);
    CArchive &operator>>(double &value);

    void WriteString8(const QByteArray &bytes);
    // A length beyond the bytes left raises endOfFile before any allocation,
    // so a damaged length never costs more memory than the device holds.
    QByteArray ReadString8();
    // The same, refusing as badFormat, before reading it, a string whose stored
    // form is longer than maxBytes.
    QByteArray ReadString8(qint64 maxBytes);

private:
    DWORD ReadStringLength(int *charSize);
    QByteArray ReadBytes(qint64 count);
    QByteArray ReadWideCharactersAsUtf8(qint64 units);

    QIODevice *m_device;
    Mode m_mode;
};
