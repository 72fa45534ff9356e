// SPDX-License-Identifier: MIT
// A picture file written band by band from palette indices or colours, top row first.
#pragma once

#include "engine/colors.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <vector>

// Key and text pairs stored in the file beside the pixels (tiles carry what picture they
// belong to this way).
using PictureTexts = QList<QPair<QByteArray, QByteArray>>;

// What every streamed picture file is told before its first row.
struct PictureLayout
{
    int width = 0;
    int height = 0;
    std::vector<COLORREF> palette; // the colour of each index, at most 256
    PictureTexts texts;
    // Bytes a pixel: 1, an index into the palette; 3, red, green and blue (no palette).
    int channels = 1;
    std::size_t RowBytes() const { return std::size_t(width) * std::size_t(channels); }
};

// A piece of a band that a sink encodes apart from the others: columns x rows
// pixels from (left, top) of the band.
struct PieceArea
{
    int left = 0;
    int top = 0;
    int columns = 0;
    int rows = 0;
};

// A piece's encoded bytes, with the Adler-32 and length of the bytes it encodes for
// formats whose stream carries one checksum over all pieces.
struct EncodedPiece
{
    std::vector<unsigned char> bytes;
    std::uint32_t adler = 1;
    std::size_t encodedBytes = 0;
};

class PictureSink
{
public:
    virtual ~PictureSink() = default;
    // rows rows of layout.RowBytes() bytes each, row k at indices + k * stride. Returns false
    // on the first failure; ErrorString then says why, and nothing more may be written.
    virtual bool WriteRows(const std::uint8_t *indices, std::ptrdiff_t stride, int rows) = 0;
    // After the last row: completes the file. False on failure, as WriteRows.
    virtual bool Finish() = 0;
    virtual QString ErrorString() const = 0;

    // Encoding on many threads. A sink that can cuts a band of rows rows starting
    // firstRow rows into the picture into pieces (none: the band goes through
    // WriteRows); EncodePiece encodes one from any thread, one call at a time for each
    // participant below the count given to PrepareParticipants; WriteEncoded writes a
    // band's pieces in order. The bytes never depend on the thread count. Pieces and
    // EncodePiece run while WriteEncoded writes an earlier band on another thread, so
    // they read only what writing never changes.
    virtual std::vector<PieceArea> Pieces(int firstRow, int rows) const
    {
        (void)firstRow;
        (void)rows;
        return {};
    }
    virtual void PrepareParticipants(int participants) { (void)participants; }
    virtual void EncodePiece(const std::uint8_t *band, std::ptrdiff_t stride, const PieceArea &area,
                             int participant, EncodedPiece &piece)
    {
        (void)band;
        (void)stride;
        (void)area;
        (void)participant;
        (void)piece;
    }
    virtual bool WriteEncoded(int rows, const std::vector<EncodedPiece> &pieces)
    {
        (void)rows;
        (void)pieces;
        return false;
    }
};
