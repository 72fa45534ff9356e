// SPDX-License-Identifier: MIT
// Palette TIFF files in deflated tiles, written with libtiff over a QIODevice.
#include "tiled_tiff.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <libdeflate.h>
#include <tiffio.h>

namespace {

// One participant's tile and compressor; libtiff deflates with libdeflate at this
// level, so tiles deflated here are the bytes it would write.
constexpr int kDeflateLevel = 1;

// Holds what one participant needs to deflate tiles on its own: PrepareParticipants creates one
// for each number, and EncodePiece reuses its buffers from piece to piece. It owns a raw
// libdeflate handle, so copying is deleted; a copy would free the handle twice. The allocation can
// yield null when memory is short, which EncodePiece checks before use.
struct TileDeflater
{
    libdeflate_compressor *compressor = libdeflate_alloc_compressor(kDeflateLevel);
    std::vector<std::uint8_t> tile;
    std::vector<unsigned char> out; // room for the worst case; the piece keeps what it needs

    TileDeflater() = default;
    TileDeflater(const TileDeflater &) = delete;
    TileDeflater &operator=(const TileDeflater &) = delete;
    ~TileDeflater()
    {
        if (compressor != nullptr)
            libdeflate_free_compressor(compressor);
    }
};

} // namespace

// Everything the writer shares with libtiff's callbacks, which receive its address as their
// handle. Rows enter by two ways: WriteRows gathers them in `held` until WriteTileRow cuts and
// writes them, while WriteEncoded takes tiles that EncodePiece has already deflated. Both advance
// rowsWritten, and Finish closes the file once that equals height.
struct TiledTiffWriter::State
{
    explicit State(QIODevice &target)
        : device(target)
    { }
    // Not owned: the device must outlive the writer, since even the destructor can write through
    // it.
    QIODevice &device;
    // Null when opening failed and again after a completed Finish, which tells the destructor that
    // nothing is left to release.
    TIFF *tiff = nullptr;
    QString error;
    bool failed = false;
    int width = 0;
    int height = 0;
    int channels = 1; // bytes a pixel
    // Counts the rows taken in, including those still waiting in `held`, so rowsWritten - rowsHeld
    // is the first row of the current row of tiles.
    int rowsWritten = 0;
    int rowsHeld = 0; // rows of the current row of tiles already in `held`
    std::vector<std::uint8_t> held; // one row of tiles: kTileSide rows of `width` indices
    std::vector<std::uint8_t> tile; // one tile, cut out of `held`
    std::vector<std::unique_ptr<TileDeflater>> deflaters;

    // Keeps the first reason, because libtiff or the device has often recorded a more exact one
    // before the failing call returns. Setting `failed` makes all later writes and Finish refuse.
    void Fail(const QString &reason)
    {
        if (error.isEmpty())
            error = reason;
        failed = true;
    }

    bool WriteTileRow()
    {
        // The held rows are already counted in rowsWritten. In a picture 300 rows high the last
        // flush has rowsWritten 300 and rowsHeld 44, and (300 - 44) / 256 gives tile row 1.
        const int tileRow = (rowsWritten - rowsHeld) / kTileSide;
        const std::size_t rowBytes = std::size_t(width) * std::size_t(channels);
        const std::size_t tileRowBytes = std::size_t(kTileSide) * std::size_t(channels);
        for (int left = 0; left < width; left += kTileSide) {
            const int columns = std::min(kTileSide, width - left);
            // TIFF tiles are stored at full size even at the right and bottom edges. At width 300
            // the second tile has 44 real columns and 212 of padding; without the fill these would
            // still show the tile before it.
            std::fill(tile.begin(), tile.end(), std::uint8_t(0));
            for (int row = 0; row < rowsHeld; ++row)
                std::memcpy(tile.data() + std::size_t(row) * tileRowBytes,
                            held.data() + std::size_t(row) * rowBytes
                                + std::size_t(left) * std::size_t(channels),
                            std::size_t(columns) * std::size_t(channels));
            const ttile_t index = TIFFComputeTile(tiff, std::uint32_t(left),
                                                  std::uint32_t(tileRow * kTileSide), 0, 0);
            if (TIFFWriteEncodedTile(tiff, index, tile.data(), tmsize_t(tile.size())) < 0) {
                Fail(QStringLiteral("the picture could not be written"));
                return false;
            }
        }
        rowsHeld = 0;
        return true;
    }

    // Records libtiff's message without setting `failed`; the call that went wrong reports that
    // through its result. Returning 1 marks the message as handled, so libtiff does not pass it on
    // to its global handler.
    static int OnMessage(TIFF *, void *user, const char *, const char *format, va_list arguments)
    {
        char text[512];
        std::vsnprintf(text, sizeof text, format, arguments);
        auto *state = static_cast<State *>(user);
        if (state->error.isEmpty())
            state->error = QString::fromLocal8Bit(text);
        return 1;
    }
    static int OnWarning(TIFF *, void *, const char *, const char *, va_list) { return 1; }

    static tmsize_t OnRead(thandle_t handle, void *data, tmsize_t size)
    {
        return tmsize_t(static_cast<State *>(handle)->device.read(static_cast<char *>(data), size));
    }
    // A short write counts as a failure. The reason replaces any earlier text, and a later Fail
    // leaves it in place, so the user reads the device's own words.
    static tmsize_t OnWrite(thandle_t handle, void *data, tmsize_t size)
    {
        auto *state = static_cast<State *>(handle);
        const qint64 written = state->device.write(static_cast<const char *>(data), size);
        if (written != size) {
            // The device's reason, not libtiff's paraphrase of it.
            state->error = state->device.errorString();
            return -1;
        }
        return tmsize_t(written);
    }
    // QIODevice seeks only to absolute positions, so offsets relative to the current position or
    // the end are converted first. The signed type lets a backward offset, which arrives as a huge
    // unsigned number, come out negative again.
    static toff_t OnSeek(thandle_t handle, toff_t offset, int whence)
    {
        QIODevice &device = static_cast<State *>(handle)->device;
        qint64 target = qint64(offset);
        if (whence == SEEK_CUR)
            target += device.pos();
        else if (whence == SEEK_END)
            target += device.size();
        return device.seek(target) ? toff_t(target) : toff_t(-1);
    }
    // Closes nothing, as the device belongs to the caller.
    static int OnClose(thandle_t) { return 0; }
    static toff_t OnSize(thandle_t handle)
    {
        return toff_t(static_cast<State *>(handle)->device.size());
    }
    // Returning 0 says that mapping is not available, so libtiff uses the read callback instead.
    static int OnMap(thandle_t, void **, toff_t *) { return 0; }
    static void OnUnmap(thandle_t, void *, toff_t) { }
};

// Calculates in doubles because the product would overflow an int. A side of 65000 gives about
// 4.269e9 bytes and stays classic; a side of 65536 passes the limit on its pixels alone. The
// estimate takes one byte a pixel, so the constructor passes the width multiplied by the channels.
bool TiledTiffWriter::NeedsBigTiff(int width, int height)
{
    // Deflate never grows data by more than a small fraction; the tile tables and the
    // directory add 8 bytes per tile and some kilobytes.
    const double pixels = double(width) * double(height);
    const double tiles
        = std::ceil(double(width) / kTileSide) * std::ceil(double(height) / kTileSide);
    return pixels * 1.01 + tiles * 8.0 + double(1 << 20) > 4294967295.0;
}

TiledTiffWriter::TiledTiffWriter(QIODevice &device, const PictureLayout &layout, Offsets offsets)
    : m_state(std::make_unique<State>(device))
{
    State &state = *m_state;
    state.width = layout.width;
    state.height = layout.height;
    // Any count other than 3 is treated as one palette index a pixel.
    state.channels = layout.channels == 3 ? 3 : 1;
    TIFFOpenOptions *options = TIFFOpenOptionsAlloc();
    // The callbacks keep this address for as long as the TIFF is open. State lives on the heap
    // behind m_state, so the address stays valid.
    TIFFOpenOptionsSetErrorHandlerExtR(options, &State::OnMessage, &state);
    TIFFOpenOptionsSetWarningHandlerExtR(options, &State::OnWarning, &state);
    const bool big
        = offsets == Offsets::Big || NeedsBigTiff(layout.width * state.channels, layout.height);
    const char *mode = big ? "w8" : "w";
    state.tiff = TIFFClientOpenExt("picture", mode, &state, &State::OnRead, &State::OnWrite,
                                   &State::OnSeek, &State::OnClose, &State::OnSize, &State::OnMap,
                                   &State::OnUnmap, options);
    TIFFOpenOptionsFree(options);
    if (state.tiff == nullptr) {
        state.Fail(QStringLiteral("the picture file could not be started"));
        return;
    }
    // Entries the palette does not fill stay 0, which is black, and entries past 256 are ignored.
    // libtiff reads 256 values from each array at 8 bits a sample, so the arrays have that length
    // whatever the palette's size.
    std::vector<std::uint16_t> red(256), green(256), blue(256);
    for (std::size_t k = 0; k < layout.palette.size() && k < 256; ++k) {
        // TIFF colour maps hold 16 bits a channel; 257 x v maps 255 to 65535.
        red[k] = std::uint16_t(GetRValue(layout.palette[k]) * 257);
        green[k] = std::uint16_t(GetGValue(layout.palette[k]) * 257);
        blue[k] = std::uint16_t(GetBValue(layout.palette[k]) * 257);
    }
    TIFF *tiff = state.tiff;
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, std::uint32_t(layout.width));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, std::uint32_t(layout.height));
    // Must be set before the colour map, whose length libtiff works out from the bits per sample.
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, state.channels);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC,
                 state.channels == 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_PALETTE);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    if (state.channels == 1)
        TIFFSetField(tiff, TIFFTAG_COLORMAP, red.data(), green.data(), blue.data());
    TIFFSetField(tiff, TIFFTAG_TILEWIDTH, std::uint32_t(kTileSide));
    TIFFSetField(tiff, TIFFTAG_TILELENGTH, std::uint32_t(kTileSide));
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
    // This setting belongs to the deflate codec and is known to libtiff only once the compression
    // has been set, so the two lines must keep their order.
    TIFFSetField(tiff, TIFFTAG_ZIPQUALITY, kDeflateLevel);
    // TIFF has one free text: the texts go in it a line each, "key: text", as PNG keeps
    // them in text chunks.
    if (!layout.texts.isEmpty()) {
        QByteArray description;
        for (const auto &[key, text] : layout.texts)
            description += (description.isEmpty() ? "" : "\n") + key + ": " + text;
        TIFFSetField(tiff, TIFFTAG_IMAGEDESCRIPTION, description.constData());
    }
    TIFFSetField(tiff, TIFFTAG_SOFTWARE, "Zorve");
    // Reached only when the file was opened. After a failed start the buffers stay empty, and
    // WriteRows returns on `failed` before touching them.
    state.held.resize(std::size_t(kTileSide) * layout.RowBytes());
    state.tile.resize(std::size_t(kTileSide) * kTileSide * std::size_t(state.channels));
}

// Copies the reason out before the failed writer is destroyed, and leaves error untouched on
// success.
std::unique_ptr<PictureSink> OpenTiledTiff(QIODevice &device, const PictureLayout &layout,
                                           QString &error)
{
    auto writer = std::make_unique<TiledTiffWriter>(device, layout);
    if (!writer->Ok()) {
        error = writer->ErrorString();
        return nullptr;
    }
    return writer;
}

// TIFFCleanup can still flush through the callbacks. It runs here, while m_state is alive, and
// needs the device to be open still.
TiledTiffWriter::~TiledTiffWriter()
{
    if (m_state->tiff != nullptr)
        TIFFCleanup(m_state->tiff);
}

// Looks at `failed` alone, so a recorded message does not make it false; Finish is stricter and
// also wants the error text empty.
bool TiledTiffWriter::Ok() const
{
    return !m_state->failed;
}

// Takes any number of rows at a time and copies only rowBytes of each, so padding within stride is
// ignored. With a height of 300, tiles are written after row 256 and again after row 300, where
// the last 44 rows do not fill a tile.
bool TiledTiffWriter::WriteRows(const std::uint8_t *indices, std::ptrdiff_t stride, int rows)
{
    State &state = *m_state;
    if (state.failed)
        return false;
    if (rows > state.height - state.rowsWritten) {
        state.Fail(QStringLiteral("more rows than the picture holds"));
        return false;
    }
    const std::size_t rowBytes = std::size_t(state.width) * std::size_t(state.channels);
    for (int k = 0; k < rows; ++k) {
        std::memcpy(state.held.data() + std::size_t(state.rowsHeld) * rowBytes,
                    indices + stride * k, rowBytes);
        ++state.rowsHeld;
        ++state.rowsWritten;
        if ((state.rowsHeld == kTileSide || state.rowsWritten == state.height)
            && !state.WriteTileRow())
            return false;
    }
    return true;
}

// Succeeds only when each row has arrived, and may succeed once: afterwards the TIFF handle is
// gone and nothing more can be written.
bool TiledTiffWriter::Finish()
{
    State &state = *m_state;
    if (state.failed)
        return false;
    if (state.rowsWritten != state.height) {
        state.Fail(QStringLiteral("the picture is missing rows"));
        return false;
    }
    if (TIFFWriteDirectory(state.tiff) == 0) {
        state.Fail(QStringLiteral("the picture's directory could not be written"));
        return false;
    }
    TIFFFlush(state.tiff);
    TIFFCleanup(state.tiff);
    state.tiff = nullptr;
    // Checked after the flush and cleanup, because a write failing there is recorded by OnWrite in
    // `error` without setting `failed`.
    return !state.failed && state.error.isEmpty();
}

// Lists tiles left to right, then downwards, the order from which WriteEncoded works out their
// places. The tops count from the band's first row, not the picture's. An empty list means the
// band cannot be cut into whole tiles and has to go through WriteRows.
std::vector<PieceArea> TiledTiffWriter::Pieces(int firstRow, int rows) const
{
    // Called while the writer thread writes: reads nothing that writing changes. Only
    // whole rows of tiles; WriteEncoded refuses them after a part row of tiles.
    const State &state = *m_state;
    const bool wholeTileRows = rows % kTileSide == 0 || firstRow + rows == state.height;
    if (firstRow % kTileSide != 0 || !wholeTileRows)
        return {};
    std::vector<PieceArea> areas;
    for (int top = 0; top < rows; top += kTileSide)
        for (int left = 0; left < state.width; left += kTileSide)
            areas.push_back({left, top, std::min(kTileSide, state.width - left),
                             std::min(kTileSide, rows - top)});
    return areas;
}

// Must run before EncodePiece and not alongside it, since it grows the vector that EncodePiece
// indexes without a lock. Existing deflaters are kept, and the number never shrinks.
void TiledTiffWriter::PrepareParticipants(int participants)
{
    State &state = *m_state;
    while (int(state.deflaters.size()) < participants)
        state.deflaters.push_back(std::make_unique<TileDeflater>());
}

// Changes only the participant's own deflater and the given piece, so different participants can
// work at once, but two threads must not share a number. Failure is left in the piece as
// encodedBytes 0, which WriteEncoded turns into an error.
void TiledTiffWriter::EncodePiece(const std::uint8_t *band, std::ptrdiff_t stride,
                                  const PieceArea &area, int participant, EncodedPiece &piece)
{
    State &state = *m_state;
    piece.bytes.clear();
    piece.encodedBytes = 0;
    if (participant < 0 || std::size_t(participant) >= state.deflaters.size())
        return;
    TileDeflater &deflater = *state.deflaters[std::size_t(participant)];
    if (deflater.compressor == nullptr)
        return;
    // Tiles past the picture's edge are padded with zeros, as whole tiles are.
    const auto channels = std::size_t(state.channels);
    deflater.tile.assign(std::size_t(kTileSide) * kTileSide * channels, std::uint8_t(0));
    for (int row = 0; row < area.rows; ++row)
        std::memcpy(deflater.tile.data() + std::size_t(row) * kTileSide * channels,
                    band + stride * (area.top + row) + std::ptrdiff_t(area.left) * state.channels,
                    std::size_t(area.columns) * channels);
    // With room for the worst case, the compressor cannot run out of output space. The zlib form
    // is used because that is what the Adobe deflate compression tag declares.
    deflater.out.resize(libdeflate_zlib_compress_bound(deflater.compressor, deflater.tile.size()));
    const std::size_t written
        = libdeflate_zlib_compress(deflater.compressor, deflater.tile.data(), deflater.tile.size(),
                                   deflater.out.data(), deflater.out.size());
    piece.bytes.assign(deflater.out.data(), deflater.out.data() + written);
    // Holds the size before compression: 65536 for a palette tile, 196608 for RGB.
    piece.encodedBytes = written == 0 ? 0 : deflater.tile.size();
}

bool TiledTiffWriter::WriteEncoded(int rows, const std::vector<EncodedPiece> &pieces)
{
    State &state = *m_state;
    if (state.failed)
        return false;
    // Rows waiting in `held` would belong to the same tiles as these pieces, so a part row of
    // tiles has to be completed through WriteRows first.
    if (rows > state.height - state.rowsWritten || state.rowsHeld != 0) {
        state.Fail(QStringLiteral("rows given out of order"));
        return false;
    }
    // Both counts round up. A width of 600 gives 3 tiles across and 300 rows give 2 rows of tiles,
    // so 6 pieces are expected.
    const int across = (state.width + kTileSide - 1) / kTileSide;
    const int tileRows = (rows + kTileSide - 1) / kTileSide;
    if (pieces.size() != std::size_t(across) * std::size_t(tileRows)) {
        state.Fail(QStringLiteral("rows given out of order"));
        return false;
    }
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        const EncodedPiece &piece = pieces[k];
        if (piece.encodedBytes == 0) {
            state.Fail(QStringLiteral("out of memory"));
            return false;
        }
        // The place follows from the index alone. With 3 tiles across, piece 4 lies in the second
        // row of tiles (4 / 3 = 1) and the second column (4 % 3 = 1), so 256 rows below
        // rowsWritten and at left 256.
        const auto top
            = std::uint32_t(state.rowsWritten + int(k / std::size_t(across)) * kTileSide);
        const auto left = std::uint32_t(int(k % std::size_t(across)) * kTileSide);
        const ttile_t index = TIFFComputeTile(state.tiff, left, top, 0, 0);
        // Stores the bytes as they are, without compressing them again. The cast is needed because
        // libtiff's parameter is not const.
        if (TIFFWriteRawTile(state.tiff, index, const_cast<unsigned char *>(piece.bytes.data()),
                             tmsize_t(piece.bytes.size()))
            < 0) {
            state.Fail(QStringLiteral("the picture could not be written"));
            return false;
        }
    }
    // Advanced only after the whole band is written, as the tops above are counted from its old
    // value.
    state.rowsWritten += rows;
    return true;
}

QString TiledTiffWriter::ErrorString() const
{
    return m_state->error;
}
