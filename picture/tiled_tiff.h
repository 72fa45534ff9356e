// SPDX-License-Identifier: MIT
// Palette TIFF files in deflated tiles, BigTIFF where a classic TIFF could pass 4 GB.
#pragma once

#include "picture_sink.h"

#include <QIODevice>
#include <memory>

class TiledTiffWriter final : public PictureSink
{
public:
    // Tiles are this many pixels a side; the writer holds one row of tiles.
    static constexpr int kTileSide = 256;

    // Writes to device, which must be seekable: the directory goes at the end and its
    // offset is written back into the header.
    // Offsets of 64 bits (BigTIFF) where the size needs them, or always.
    enum class Offsets { AsNeeded, Big };

    TiledTiffWriter(QIODevice &device, const PictureLayout &layout,
                    Offsets offsets = Offsets::AsNeeded);
    ~TiledTiffWriter() override;
    bool Ok() const;
    bool WriteRows(const std::uint8_t *indices, std::ptrdiff_t stride, int rows) override;
    bool Finish() override;
    QString ErrorString() const override;

    // Bands of whole rows of tiles (the last may end early) cut into tiles, each
    // deflated as libtiff would; other bands go through WriteRows.
    std::vector<PieceArea> Pieces(int firstRow, int rows) const override;
    void PrepareParticipants(int participants) override;
    void EncodePiece(const std::uint8_t *band, std::ptrdiff_t stride, const PieceArea &area,
                     int participant, EncodedPiece &piece) override;
    bool WriteEncoded(int rows, const std::vector<EncodedPiece> &pieces) override;

    // Whether a picture of this size is written as BigTIFF: its file could pass the
    // 4 GB that classic TIFF's 32-bit offsets reach.
    static bool NeedsBigTiff(int width, int height);

private:
    struct State;
    std::unique_ptr<State> m_state;
};

// A writer for device, or none with why not in error. The program defines its own, which
// loads the TIFF module: libtiff and the codecs it brings load only for a TIFF file.
std::unique_ptr<PictureSink> OpenTiledTiff(QIODevice &device, const PictureLayout &layout,
                                           QString &error);
