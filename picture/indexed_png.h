// SPDX-License-Identifier: MIT
// 8-bit indexed PNG files (RGB ones for pictures of more colours) written and read row by row.
#pragma once

#include "picture_sink.h"

#include <QIODevice>
#include <memory>

// The deflate settings the writer uses unless told; chosen by measuring Zorve's pictures
// (see README, "Picture files").
struct PngCompression
{
    int level = 1;
    int strategy = 3; // Z_RLE: runs of one index are what these pictures are made of
};

// Writes layout.height rows to device, which must stay open until Finish. Check Ok()
// after construction: the header may already have failed. With layout.channels 3
// the file is 8-bit RGB, without a palette.
class IndexedPngWriter final : public PictureSink
{
public:
    IndexedPngWriter(QIODevice &device, const PictureLayout &layout,
                     PngCompression compression = {});
    ~IndexedPngWriter() override;
    bool Ok() const;
    bool WriteRows(const std::uint8_t *indices, std::ptrdiff_t stride, int rows) override;
    bool Finish() override;
    QString ErrorString() const override;

    // Bands cut into pieces of whole rows, each deflated on its own and ended with a
    // sync flush; the pieces make one zlib stream with their checksums combined. A
    // file takes its rows one way only: whole from the first WriteRows, in pieces
    // from the first WriteEncoded.
    std::vector<PieceArea> Pieces(int firstRow, int rows) const override;
    void PrepareParticipants(int participants) override;
    void EncodePiece(const std::uint8_t *band, std::ptrdiff_t stride, const PieceArea &area,
                     int participant, EncodedPiece &piece) override;
    bool WriteEncoded(int rows, const std::vector<EncodedPiece> &pieces) override;

private:
    struct State;
    std::unique_ptr<State> m_state;
};

// Reads an 8-bit indexed, non-interlaced PNG one row at a time. RGB files are refused
// with a reason of their own: --merge joins tiles of palette indices only.
class IndexedPngReader
{
public:
    explicit IndexedPngReader(QIODevice &device);
    ~IndexedPngReader();
    // False when the file is no such PNG or cannot be read; ErrorString says why.
    bool Ok() const;
    int Width() const;
    int Height() const;
    const std::vector<COLORREF> &Palette() const;
    // The text stored under key, empty when none.
    QByteArray Text(const QByteArray &key) const;
    // The next rows rows into indices, row k at indices + k * stride.
    bool ReadRows(std::uint8_t *indices, std::ptrdiff_t stride, int rows);
    QString ErrorString() const;

private:
    struct State;
    std::unique_ptr<State> m_state;
};
