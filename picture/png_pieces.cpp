// SPDX-License-Identifier: MIT
// Zorve's PNG files read in the pieces they were deflated in, so that many threads inflate them.
#include "png_pieces.h"

#include "streamed_render.h"

#include <QFile>
#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

// Built byte by byte, so the host's byte order and the alignment of bytes do not matter: 00 00 01
// 00 gives 256. The casts come before the shifts to keep a high first byte out of an int's sign
// bit.
std::uint32_t BigEndian(const unsigned char *bytes)
{
    return (std::uint32_t(bytes[0]) << 24) | (std::uint32_t(bytes[1]) << 16)
        | (std::uint32_t(bytes[2]) << 8) | std::uint32_t(bytes[3]);
}

// pread takes its own offset and leaves the descriptor's position alone, so threads can share one
// descriptor. It may return fewer bytes than asked, hence the loop; the end of the file before
// length bytes counts as failure.
bool ReadAt(int fd, qint64 offset, unsigned char *into, std::size_t length)
{
    std::size_t done = 0;
    while (done < length) {
        const ssize_t count = pread(fd, into + done, length - done, off_t(offset) + off_t(done));
        if (count <= 0)
            return false;
        done += std::size_t(count);
    }
    return true;
}

// The rows of each piece, in order, for a picture written band by band.
std::vector<int> PieceRowCounts(int width, int height)
{
    // Must cut the picture exactly as the writer did, since Open matches these counts with the
    // file's chunks. Pieces start afresh in each band and never cross into the next: with 65 rows
    // a piece, a band of 200 rows gives 65, 65, 65 and 5.
    std::vector<int> counts;
    const int bandRows = BandRows(width, height);
    const int pieceRows = PngPieceRows(width);
    for (int band = 0; band < height; band += bandRows) {
        const int rows = std::min(bandRows, height - band);
        for (int top = 0; top < rows; top += pieceRows)
            counts.push_back(std::min(pieceRows, rows - top));
    }
    return counts;
}

} // namespace

int PngPieceRows(int width)
{
    // The added 1 is each row's filter byte. A width of 1000 gives 65536 / 1001, so 65 rows; from
    // a width of 65536 on the quotient is 0 and is raised to one row.
    return int(std::max<std::size_t>(1, kPngPieceBytes / (std::size_t(std::max(width, 1)) + 1)));
}

PngPieceInflater::PngPieceInflater()
{
    // Negative window bits select raw deflate: the zlib header and checksum lie in chunks of their
    // own, so a piece has neither.
    m_ready = inflateInit2(&m_stream, -15) == Z_OK;
}

PngPieceInflater::~PngPieceInflater()
{
    if (m_ready)
        inflateEnd(&m_stream);
}

PngPieces::~PngPieces()
{
    Close();
}

// Resetting the descriptor makes a second Close harmless and lets Inflate refuse until the file is
// opened again.
void PngPieces::Close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

// Walks the chunks from the signature to IEND, noting where each IDAT lies without reading its
// data, then compares header, palette and chunk count with the expected layout. Chunk CRCs are
// left to Inflate. The members describing the pieces change only at the very end, so a false
// return keeps what an earlier Open learnt.
bool PngPieces::Open(const QString &path, int width, int height,
                     const std::vector<COLORREF> &palette)
{
    Close();
    m_fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (m_fd < 0 || width <= 0 || height <= 0)
        return false;
    const bool known = !m_pieces.empty();
    unsigned char signature[8];
    if (!ReadAt(m_fd, 0, signature, 8) || std::memcmp(signature, kSignature, 8) != 0)
        return false;
    std::vector<PngPiece> idats;
    std::vector<unsigned char> data;
    bool sawHeader = false, sawPalette = false;
    for (qint64 at = 8;;) {
        unsigned char head[8];
        if (!ReadAt(m_fd, at, head, 8))
            return false;
        const std::uint32_t length = BigEndian(head);
        if (length > 0x7fffffffu)
            return false;
        const qint64 dataAt = at + 8;
        // Steps over the data and the 4-byte CRC: the first chunk at 8 with 13 data bytes puts the
        // next one at 33.
        at = dataAt + qint64(length) + 4;
        if (std::memcmp(head + 4, "IDAT", 4) == 0) {
            idats.push_back({dataAt, length, 0, 0});
            continue;
        }
        if (std::memcmp(head + 4, "IEND", 4) == 0)
            break;
        const bool isHeader = std::memcmp(head + 4, "IHDR", 4) == 0;
        const bool isPalette = std::memcmp(head + 4, "PLTE", 4) == 0;
        if (!isHeader && !isPalette)
            continue;
        // 768 is a full palette of 256 colours at 3 bytes each; the limit also bounds the memory
        // taken for a damaged length.
        if (length > 768)
            return false;
        data.resize(length);
        if (!ReadAt(m_fd, dataAt, data.data(), length))
            return false;
        if (isHeader) {
            // 8-bit palette indices, not interlaced.
            sawHeader = length == 13 && BigEndian(data.data()) == std::uint32_t(width)
                && BigEndian(data.data() + 4) == std::uint32_t(height) && data[8] == 8
                && data[9] == 3 && data[12] == 0;
        } else {
            sawPalette = length == 3 * palette.size();
            for (std::size_t k = 0; sawPalette && k < palette.size(); ++k)
                sawPalette = RGB(data[3 * k], data[3 * k + 1], data[3 * k + 2]) == palette[k];
        }
    }
    const std::vector<int> rowCounts = PieceRowCounts(width, height);
    unsigned char header[2] = {0, 0}, ending[6] = {0, 0, 0, 0, 0, 0};
    // The size test comes first, so front and back exist when they are looked at. The 2 extra
    // chunks are the zlib header and the 6-byte end: an empty final block, 03 00, then the
    // Adler-32 of the whole stream.
    if (!sawHeader || !sawPalette || idats.size() != rowCounts.size() + 2
        || idats.front().length != 2 || idats.back().length != 6
        || !ReadAt(m_fd, idats.front().offset, header, 2)
        || !ReadAt(m_fd, idats.back().offset, ending, 6) || header[0] != 0x78 || ending[0] != 0x03
        || ending[1] != 0x00)
        return false;
    std::vector<PngPiece> pieces(idats.begin() + 1, idats.end() - 1);
    // row must grow by this piece's count before k moves on: counts of 65, 65 and 5 give first
    // rows 0, 65 and 130.
    for (std::size_t k = 0, row = 0; k < pieces.size(); row += std::size_t(rowCounts[k]), ++k) {
        pieces[k].firstRow = int(row);
        pieces[k].rows = rowCounts[k];
        // No piece of ours is larger than deflate's worst case: a larger one is no
        // such piece, and is not given memory.
        const uLong rawBytes = uLong(width + 1) * uLong(rowCounts[k]);
        if (pieces[k].length > compressBound(rawBytes) + 64)
            return false;
    }
    // Opened again to read on: the file must be the one learnt.
    if (known)
        return m_width == width && m_streamAdler == BigEndian(ending + 2)
            && std::equal(pieces.begin(), pieces.end(), m_pieces.begin(), m_pieces.end(),
                          [](const PngPiece &a, const PngPiece &b) {
                              return a.offset == b.offset && a.length == b.length;
                          });
    m_width = width;
    m_pieces = std::move(pieces);
    m_adlers.assign(m_pieces.size(), 0);
    m_inflated.assign(m_pieces.size(), 0);
    m_streamAdler = BigEndian(ending + 2);
    return true;
}

// The piece is inflated and checked whole even when few of its rows are wanted, as its checksum
// needs every row. Nothing is copied to rows until all checks have passed.
bool PngPieces::Inflate(std::size_t piece, int first, int end, PngPieceInflater &inflater,
                        std::uint8_t *rows, std::ptrdiff_t stride)
{
    if (m_fd < 0 || piece >= m_pieces.size() || !inflater.m_ready)
        return false;
    const PngPiece &where = m_pieces[piece];
    if (first < 0 || end > where.rows || first >= end)
        return false;
    inflater.m_chunk.resize(std::size_t(where.length) + 4);
    if (!ReadAt(m_fd, where.offset, inflater.m_chunk.data(), inflater.m_chunk.size()))
        return false;
    // A PNG chunk's CRC covers its type as well as its data, but not its length.
    uLong crc = crc32(0, reinterpret_cast<const Bytef *>("IDAT"), 4);
    crc = crc32(crc, inflater.m_chunk.data(), uInt(where.length));
    if (crc != BigEndian(inflater.m_chunk.data() + where.length))
        return false;
    const std::size_t rowBytes = std::size_t(m_width) + 1;
    const std::size_t expected = rowBytes * std::size_t(where.rows);
    inflater.m_rows.resize(expected + 1); // one more: a piece that holds more is damaged
    z_stream &stream = inflater.m_stream;
    inflateReset(&stream);
    stream.next_in = inflater.m_chunk.data();
    stream.avail_in = uInt(where.length);
    stream.next_out = inflater.m_rows.data();
    stream.avail_out = uInt(inflater.m_rows.size());
    // A sound piece ends in a sync flush, not a final block, so Z_STREAM_END is refused too.
    // Whether it is complete is told by the input being used up and the exact output length.
    const int result = inflate(&stream, Z_SYNC_FLUSH);
    if ((result != Z_OK && result != Z_BUF_ERROR) || stream.avail_in != 0
        || stream.total_out != expected)
        return false;
    // Any other filter would need undoing, perhaps with a row from the piece before.
    for (int row = 0; row < where.rows; ++row)
        if (inflater.m_rows[rowBytes * std::size_t(row)] != 0) // written unfiltered
            return false;
    for (int row = first; row < end; ++row)
        std::memcpy(rows + stride * (row - first),
                    inflater.m_rows.data() + rowBytes * std::size_t(row) + 1, std::size_t(m_width));
    // Filter bytes are included, as the stream's checksum covers them. Threads on different pieces
    // write different elements here.
    m_adlers[piece] = std::uint32_t(adler32(1, inflater.m_rows.data(), uInt(expected)));
    m_inflated[piece] = 1;
    return true;
}

// Joins the pieces' checksums in file order, so the order of inflating does not matter. It reads
// what Inflate writes without a lock, so the inflating threads must be done first.
bool PngPieces::Whole() const
{
    uLong adler = 1;
    const auto rowBytes = z_off_t(m_width) + 1;
    for (std::size_t k = 0; k < m_pieces.size(); ++k) {
        if (!m_inflated[k])
            return false;
        adler = adler32_combine(adler, m_adlers[k], rowBytes * m_pieces[k].rows);
    }
    return adler == m_streamAdler;
}
