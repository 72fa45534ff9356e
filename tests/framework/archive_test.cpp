// SPDX-License-Identifier: MIT
// Tests of the archive's values, strings and damaged input.
#include "framework/base/archive.h"

#include <QBuffer>
#include <QFile>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// Pins down the exact bytes the archive writes, what it reads back from given bytes, and which
// cause it raises when the data is damaged or the device refuses it. Stored runs an action on a
// storing archive over a memory buffer and hands back the bytes. LoadFailure does the reverse for
// a loading archive and turns a raised exception into its cause, and Loaded builds on it to read
// one string. The expected bytes are spelled out by hand, so an error made alike in writing and in
// reading still shows. A sequential device and a cap on memory cover lengths that cannot be
// believed at once.
QByteArray Bytes(std::initializer_list<int> values)
{
    QByteArray bytes;
    for (int value : values)
        bytes.append(static_cast<char>(value));
    return bytes;
}

template<typename Action> QByteArray Stored(Action action)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    CArchive archive(&buffer, CArchive::store);
    action(archive);
    // Taken while the archive still exists: whatever the action stored must have reached the
    // buffer by now, as bytes held back until the destructor would be missing here.
    return buffer.data();
}

// Runs the action on an archive loading the bytes; returns the cause it raised.
template<typename Action>
std::optional<CArchiveException::Cause> LoadFailure(const QByteArray &bytes, Action action)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    CArchive archive(&buffer, CArchive::load);
    try {
        action(archive);
    } catch (const CArchiveException &error) {
        // Only the archive's own exception is turned into a result. Others, such as
        // std::bad_alloc, pass through to the caller, and the huge length test depends on that.
        return error.m_cause;
    }
    return std::nullopt;
}

QByteArray Loaded(const QByteArray &bytes)
{
    QByteArray result;
    // The assignment happens only when ReadString8 returns, so after a failure the result stays
    // empty and the expectation below reports the cause.
    const auto failure = LoadFailure(bytes, [&](CArchive &a) { result = a.ReadString8(); });
    EXPECT_FALSE(failure.has_value()) << "cause " << (failure ? *failure : 0);
    return result;
}

// A pipe-like device: no size, no seeking, so strings are read in chunks.
class SequentialBuffer : public QIODevice
{
public:
    explicit SequentialBuffer(QByteArray bytes)
        : m_bytes(std::move(bytes))
    {
        open(QIODevice::ReadOnly);
    }
    bool isSequential() const override { return true; }

protected:
    // Copies from the current position and moves it on. With 2500 bytes left, large requests get
    // 1000, 1000, 500 and then 0, so a reader that takes one short read for the end of the data
    // loses the rest.
    qint64 readData(char *data, qint64 maxSize) override
    {
        // Hands out at most 1000 bytes per call, as a pipe would.
        const qint64 count = std::min({maxSize, qint64(1000), m_bytes.size() - m_position});
        std::memcpy(data, m_bytes.constData() + m_position, count);
        m_position += count;
        return count;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_bytes;
    qint64 m_position = 0;
};

TEST(ArchiveValues, AreLittleEndianAndReadBackBitForBit)
{
    // 1.0 is 0x3FF0000000000000 and -2.5 is 0xC004000000000000 as IEEE 754 doubles; the lowest
    // byte comes first.
    EXPECT_EQ(Stored([](CArchive &a) { a << 1.0; }), Bytes({0, 0, 0, 0, 0, 0, 0xF0, 0x3F}));
    EXPECT_EQ(Stored([](CArchive &a) { a << -2.5; }), Bytes({0, 0, 0, 0, 0, 0, 0x04, 0xC0}));
    // Values of one, two and four bytes follow each other without padding, seven bytes in all.
    EXPECT_EQ(
        Stored([](CArchive &a) { a << BYTE(0x61) << std::uint16_t(0x1234) << DWORD(0xA1B2C3D4); }),
        Bytes({0x61, 0x34, 0x12, 0xD4, 0xC3, 0xB2, 0xA1}));
    const double values[] = {0.0,
                             -0.0,
                             1e-310,
                             -0.7453,
                             6.5e300,
                             std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::quiet_NaN()};
    for (double value : values) {
        const QByteArray bytes = Stored([&](CArchive &a) { a << value; });
        double back = 0;
        EXPECT_FALSE(LoadFailure(bytes, [&](CArchive &a) { a >> back; }));
        // Compared as bytes because == would not do: a NaN differs from itself, and -0.0 equals
        // 0.0 although the sign bit differs.
        EXPECT_EQ(std::memcmp(&back, &value, sizeof value), 0) << value;
    }
}

TEST(ArchiveStrings, TakeTheShortestLengthFormAndReadBack)
{
    struct Case
    {
        qsizetype length;
        QByteArray prefix;
    };
    // The rows sit on both sides of each limit. 254 is the last length that fits the single byte,
    // since 0xFF announces a 16-bit length. 65533 is the last 16-bit one: 65534 would be stored as
    // FE FF, which after 0xFF marks a wide string, so it moves on to 32 bits. 70000 is 0x00011170,
    // stored as 70 11 01 00.
    const Case cases[] = {
        {0, Bytes({0x00})},
        {3, Bytes({0x03})},
        {254, Bytes({0xFE})},
        {255, Bytes({0xFF, 0xFF, 0x00})},
        {65533, Bytes({0xFF, 0xFD, 0xFF})},
        {65534, Bytes({0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00})},
        {70000, Bytes({0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.length);
        QByteArray text(c.length, 'q');
        if (c.length > 0)
            text[c.length - 1] = '\xE9'; // any byte, not only text
        const QByteArray bytes = Stored([&](CArchive &a) { a.WriteString8(text); });
        EXPECT_EQ(bytes, c.prefix + text);
        EXPECT_EQ(Loaded(bytes), text);
    }
}

TEST(ArchiveStrings, LongFormsAreReadEvenWhereAShorterOneWouldDo)
{
    // Both prefixes give the length 2, once in 16 bits and once in 32, though one byte would hold
    // it.
    EXPECT_EQ(Loaded(Bytes({0xFF, 0x02, 0x00, 'h', 'i'})), "hi");
    EXPECT_EQ(Loaded(Bytes({0xFF, 0xFF, 0xFF, 0x02, 0, 0, 0, 'h', 'i'})), "hi");
}

TEST(ArchiveStrings, WideCharacterFormIsReadAsUtf8)
{
    QByteArray units256;
    for (int i = 0; i < 256; ++i)
        units256.append(Bytes({0xAC, 0x20})); // U+20AC
    QByteArray euros256;
    for (int i = 0; i < 256; ++i)
        euros256.append("\xE2\x82\xAC");
    struct Case
    {
        const char *what;
        QByteArray bytes;
        QByteArray utf8;
    };
    // After the marker FF FE FF comes a second length in the same growing forms, counted in 16-bit
    // units and not in bytes or characters. The surrogate pair D83D DE00 therefore counts as 2 and
    // becomes one four-byte UTF-8 character. In the 16-bit row, 00 01 is 256 units: 512 bytes in,
    // 768 bytes of UTF-8 out.
    const Case cases[] = {
        {"empty", Bytes({0xFF, 0xFE, 0xFF, 0x00}), ""},
        {"one-byte count", Bytes({0xFF, 0xFE, 0xFF, 0x03, 'Z', 0, 0xE9, 0, 0xAC, 0x20}),
         "Z\xC3\xA9\xE2\x82\xAC"},
        {"surrogate pair", Bytes({0xFF, 0xFE, 0xFF, 0x02, 0x3D, 0xD8, 0x00, 0xDE}),
         "\xF0\x9F\x98\x80"},
        {"16-bit count", Bytes({0xFF, 0xFE, 0xFF, 0xFF, 0x00, 0x01}) + units256, euros256},
        {"32-bit count", Bytes({0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0, 0, 0, 'k', 0}), "k"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Loaded(c.bytes), c.utf8);
    }
}

TEST(ArchiveLoading, EndsWithEndOfFileOrBadFormatNeverWithAShortValue)
{
    using Cause = CArchiveException::Cause;
    struct Case
    {
        const char *what;
        QByteArray bytes;
        Cause cause;
    };
    // In the endOfFile rows the bytes stop inside the marker, the length or the contents. The odd
    // wide name, for instance, claims 2 units, which is 4 bytes, and has 3. The last row is not
    // short: a second wide marker where the count belongs is a wrong format.
    const Case cases[] = {
        {"nothing", {}, Cause::endOfFile},
        {"marker only", Bytes({0xFF}), Cause::endOfFile},
        {"half a 16-bit length", Bytes({0xFF, 0x05}), Cause::endOfFile},
        {"part of a 32-bit length", Bytes({0xFF, 0xFF, 0xFF, 0x03, 0x00}), Cause::endOfFile},
        {"name cut short", Bytes({0x03, 'a', 'b'}), Cause::endOfFile},
        {"16-bit name cut short", Bytes({0xFF, 0x00, 0x01, 'a'}), Cause::endOfFile},
        {"wide marker only", Bytes({0xFF, 0xFE, 0xFF}), Cause::endOfFile},
        {"odd byte of a wide name", Bytes({0xFF, 0xFE, 0xFF, 0x02, 'a', 0, 'b'}), Cause::endOfFile},
        {"wide marker twice", Bytes({0xFF, 0xFE, 0xFF, 0xFF, 0xFE, 0xFF, 0x00}), Cause::badFormat},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(LoadFailure(c.bytes, [](CArchive &a) { a.ReadString8(); }), c.cause);
    }
    // The value is never looked at; seven of the eight bytes are there, so the read has to raise
    // instead of filling it in part.
    const auto readDouble = [](CArchive &a) {
        double value;
        a >> value;
    };
    EXPECT_EQ(LoadFailure(Bytes({0, 0, 0, 0, 0, 0, 0xF0}), readDouble), Cause::endOfFile);
}

// Caps the address space a little above what the process uses now, so that an
// allocation of the size a damaged length claims fails instead of being granted
// lazily by the system.
class AddressSpaceCap
{
public:
    AddressSpaceCap()
    {
        getrlimit(RLIMIT_AS, &m_previous);
        long pages = 0;
        QFile statm(QStringLiteral("/proc/self/statm"));
        // The first field of statm is the size of the process in pages. If it cannot be read,
        // pages stays 0, no cap is set and active() is false.
        if (statm.open(QIODevice::ReadOnly))
            pages = statm.readAll().split(' ').value(0).toLong();
        rlimit capped = m_previous;
        // Leaves 64 MiB of room. With 50000 pages of 4096 bytes the limit is 204800000 + 67108864
        // = 271908864 bytes. Only the soft limit is lowered, which lets the destructor raise it
        // again without privileges.
        capped.rlim_cur = static_cast<rlim_t>(pages) * sysconf(_SC_PAGESIZE) + (64 << 20);
        m_capped = pages > 0 && setrlimit(RLIMIT_AS, &capped) == 0;
    }
    ~AddressSpaceCap() { setrlimit(RLIMIT_AS, &m_previous); }
    bool active() const { return m_capped; }

private:
    rlimit m_previous {};
    bool m_capped = false;
};

TEST(ArchiveLoading, AHugeLengthIsEndOfFileBeforeAnyAllocation)
{
    // The first row claims 0x7FFFFFFF, or 2147483647, bytes and holds three. Reserving the claimed
    // length before comparing it with what is left would run into the cap.
    const QByteArray cases[] = {
        Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 'a', 'b', 'c'}),
        Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 'a', 'b', 'c'}),
        Bytes({0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 'a', 'b'}),
    };
    AddressSpaceCap cap;
    // Without a working cap a huge allocation could succeed unnoticed, so the test stops here
    // rather than pass for no reason.
    ASSERT_TRUE(cap.active());
    for (const QByteArray &bytes : cases) {
        std::optional<CArchiveException::Cause> cause;
        try {
            cause = LoadFailure(bytes, [](CArchive &a) { a.ReadString8(); });
        } catch (const std::bad_alloc &) {
            ADD_FAILURE() << "allocated the claimed length of " << bytes.toHex().constData();
        }
        EXPECT_EQ(cause, CArchiveException::endOfFile);
    }
}

TEST(ArchiveLoading, SequentialDevicesReadLongStringsInChunksAndStopAtTheirEnd)
{
    QByteArray text(150000, 'z');
    // A different last byte shows that the end of the text arrived in its place, which a run of
    // equal letters would not.
    text[149999] = '!';
    const QByteArray stored = Stored([&](CArchive &a) { a.WriteString8(text); });
    {
        SequentialBuffer device(stored);
        CArchive archive(&device, CArchive::load);
        EXPECT_EQ(archive.ReadString8(), text);
    }
    {
        // The 32-bit length form takes 7 bytes, so 99993 of the claimed 150000 bytes of text are
        // there. The device cannot tell its size, and the shortage shows only after many chunks.
        SequentialBuffer device(stored.left(100000));
        CArchive archive(&device, CArchive::load);
        try {
            archive.ReadString8();
            ADD_FAILURE() << "read a string cut short";
        } catch (const CArchiveException &error) {
            EXPECT_EQ(error.m_cause, CArchiveException::endOfFile);
        }
    }
}

TEST(ArchiveStoring, ADeviceThatRefusesBytesIsAWriteFailure)
{
    QBuffer readOnly;
    readOnly.open(QIODevice::ReadOnly);
    CArchive archive(&readOnly, CArchive::store);
    EXPECT_TRUE(archive.IsStoring());
    EXPECT_FALSE(archive.IsLoading());
    try {
        // The exception has to come out of the operator itself. A write put off until a later
        // flush would get past this line and reach the failure below.
        archive << 1.0;
        ADD_FAILURE() << "stored into a read-only device";
    } catch (const CArchiveException &error) {
        EXPECT_EQ(error.m_cause, CArchiveException::writeFailed);
    }
}

} // namespace
