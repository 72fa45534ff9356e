// SPDX-License-Identifier: MIT
// Zorve's PNG files read in the pieces they were deflated in, so that many threads inflate them.
#pragma once

#include "engine/colors.h"

#include <QString>
#include <cstddef>
#include <cstdint>
#include <vector>
#include <zlib.h>

// Rows are deflated in independent pieces of about this many bytes: small enough that a
// band gives every thread several, large enough that the flush ending each (5 bytes), its
// chunk (12 bytes) and the window each starts without cost nothing measurable. Z_RLE
// looks back one byte only, so the lost window costs no compression.
inline constexpr std::size_t kPngPieceBytes = std::size_t(64) << 10;
// The rows of each piece of a band (the band's last piece may hold fewer).
int PngPieceRows(int width);

// One piece: an IDAT chunk holding rows firstRow to firstRow + rows - 1.
struct PngPiece
{
    qint64 offset = 0; // of the chunk's data in the file
    std::uint32_t length = 0;
    int firstRow = 0;
    int rows = 0;
};

// A thread's means to inflate pieces; one per participant.
class PngPieceInflater
{
public:
    PngPieceInflater();
    ~PngPieceInflater();
    PngPieceInflater(const PngPieceInflater &) = delete;
    PngPieceInflater &operator=(const PngPieceInflater &) = delete;

private:
    friend class PngPieces;
    z_stream m_stream {};
    bool m_ready = false;
    std::vector<unsigned char> m_chunk; // the chunk's data and its CRC
    std::vector<unsigned char> m_rows; // the inflated rows, each after its filter byte
};

// The pieces of a PNG file that IndexedPngWriter wrote in pieces: bands of
// BandRows(width, height) rows cut into pieces of PngPieceRows(width) rows, each in an
// IDAT chunk of its own between one with the zlib header and one with the end.
class PngPieces
{
public:
    PngPieces() = default;
    ~PngPieces();
    PngPieces(const PngPieces &) = delete;
    PngPieces &operator=(const PngPieces &) = delete;

    // True when path holds width x height indices with this palette laid out so; other
    // files (written row by row, or by another program) are false and read row by row.
    bool Open(const QString &path, int width, int height, const std::vector<COLORREF> &palette);
    // Lets go of the file, keeping what was learnt of it; Open again to read on.
    void Close();
    const std::vector<PngPiece> &Pieces() const { return m_pieces; }

    // Rows first to end - 1 of piece (counted from its first row) into rows, row k
    // at rows + k * stride. Any thread, each with its own inflater; pieces may be
    // inflated more than once. False when the piece is damaged.
    bool Inflate(std::size_t piece, int first, int end, PngPieceInflater &inflater,
                 std::uint8_t *rows, std::ptrdiff_t stride);
    // After every piece was inflated: whether they hold what the file's checksum says.
    bool Whole() const;

private:
    int m_fd = -1;
    int m_width = 0;
    std::vector<PngPiece> m_pieces;
    std::vector<std::uint32_t> m_adlers; // of each piece's rows as inflated
    std::vector<unsigned char> m_inflated; // whether each piece was
    std::uint32_t m_streamAdler = 0;
};
