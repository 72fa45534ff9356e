// SPDX-License-Identifier: MIT
// 8-bit indexed (or RGB) PNG files written and read row by row with libpng.
#include "indexed_png.h"

#include "png_pieces.h"

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <png.h>
#include <zlib.h>

namespace {

// Output is handed to the device in pieces of this size: few system calls, and a
// failed write is seen while its reason is still known.
constexpr std::size_t kDeviceWriteBytes = std::size_t(1) << 20;
// Largest IDAT chunk; fewer chunks cost fewer CRC and header writes.
constexpr std::size_t kCompressionBufferBytes = std::size_t(256) << 10;

void IgnoreWarning(png_structp, png_const_charp) { }

// A raw deflate stream (no zlib header) of one participant, reset for each piece.
struct PieceDeflater
{
    z_stream stream {};
    bool ready = false;
    bool broken = false;
    std::vector<unsigned char> raw; // the piece's rows, each after its filter byte
    std::vector<unsigned char> out; // room for the worst case; the piece keeps what it needs

    PieceDeflater() = default;
    PieceDeflater(const PieceDeflater &) = delete;
    PieceDeflater &operator=(const PieceDeflater &) = delete;
    ~PieceDeflater()
    {
        if (ready)
            deflateEnd(&stream);
    }

    bool Ready(PngCompression compression)
    {
        if (!ready && !broken) {
            broken
                = deflateInit2(&stream, compression.level, Z_DEFLATED, -15, 8, compression.strategy)
                != Z_OK;
            ready = !broken;
        }
        return ready;
    }
};

// What reading and writing share: the device, libpng's structures and the first error.
struct PngState
{
    explicit PngState(QIODevice &file)
        : device(file)
    { }
    QIODevice &device;
    png_structp png = nullptr;
    png_infop info = nullptr;
    QString error;
    bool failed = false;
    int width = 0;
    int height = 0;
    int channels = 1; // bytes a pixel: an index, or red, green and blue

    // After png_create_*_struct: makes the info structure; false when memory ran out.
    bool Created()
    {
        if (png != nullptr)
            info = png_create_info_struct(png);
        if (info == nullptr) {
            error = QStringLiteral("out of memory");
            failed = true;
        }
        return !failed;
    }

    // Marks the file failed, keeping the first reason; returns false.
    bool Refuse(const QString &reason)
    {
        if (error.isEmpty())
            error = reason;
        failed = true;
        return false;
    }

    // libpng's error handler: keeps the first reason and leaves through longjmp.
    static void OnError(png_structp png, png_const_charp message)
    {
        auto *state = static_cast<PngState *>(png_get_error_ptr(png));
        if (state->error.isEmpty())
            state->error = QString::fromUtf8(message);
        png_longjmp(png, 1);
    }
};

} // namespace

struct IndexedPngWriter::State : PngState
{
    using PngState::PngState;
    std::vector<unsigned char> pending;
    int rowsWritten = 0;
    PngCompression compression;

    // Rows encoded in pieces: the zlib stream is put together here and the pieces'
    // checksums combined. Each piece goes in an IDAT chunk of its own, between one
    // holding the zlib header and one holding the end, so that a reader that knows
    // the layout can inflate the pieces apart (see png_pieces.h).
    std::vector<std::unique_ptr<PieceDeflater>> deflaters;
    bool piecesStarted = false;
    uLong adler = 1;

    int PieceRows() const { return PngPieceRows(width * channels); }

    void WriteIdat(const unsigned char *data, std::size_t length)
    {
        png_write_chunk(png, reinterpret_cast<png_const_bytep>("IDAT"), data, length);
    }

    // Ends the stream (an empty final block, the Adler-32), its chunks and the file.
    bool FinishPieces()
    {
        if (setjmp(png_jmpbuf(png)))
            return false;
        const unsigned char ending[] = {0x03,
                                        0x00, // a final fixed-Huffman block, empty
                                        static_cast<unsigned char>(adler >> 24),
                                        static_cast<unsigned char>(adler >> 16),
                                        static_cast<unsigned char>(adler >> 8),
                                        static_cast<unsigned char>(adler)};
        WriteIdat(ending, sizeof ending);
        png_write_chunk(png, reinterpret_cast<png_const_bytep>("IEND"), nullptr, 0);
        return true;
    }

    bool WritePieces(const std::vector<EncodedPiece> &pieces)
    {
        if (setjmp(png_jmpbuf(png)))
            return false;
        if (!piecesStarted) {
            // CMF: deflate with a 32 KiB window; FLG: the fastest level, check bits.
            const unsigned char header[] = {0x78, 0x01};
            WriteIdat(header, sizeof header);
            piecesStarted = true;
        }
        for (const EncodedPiece &piece : pieces) {
            WriteIdat(piece.bytes.data(), piece.bytes.size());
            adler = adler32_combine(adler, piece.adler, z_off_t(piece.encodedBytes));
        }
        return true;
    }

    bool Drain()
    {
        std::size_t written = 0;
        while (written < pending.size()) {
            const qint64 count
                = device.write(reinterpret_cast<const char *>(pending.data() + written),
                               qint64(pending.size() - written));
            if (count <= 0) {
                error = device.errorString();
                return false;
            }
            written += std::size_t(count);
        }
        pending.clear();
        return true;
    }

    static void OnWrite(png_structp png, png_bytep data, size_t length)
    {
        auto *state = static_cast<State *>(png_get_io_ptr(png));
        state->pending.insert(state->pending.end(), data, data + length);
        if (state->pending.size() >= kDeviceWriteBytes && !state->Drain())
            png_error(png, "write failed");
    }

    static void OnFlush(png_structp) { }

    // Everything before the pixels. Holds no object with a destructor: libpng leaves
    // through longjmp on failure.
    bool StartFile(png_colorp colors, int colorCount, png_textp texts, int textCount,
                   PngCompression deflateSettings)
    {
        if (setjmp(png_jmpbuf(png)))
            return false;
        png_set_write_fn(png, this, &State::OnWrite, &State::OnFlush);
        png_set_user_limits(png, 0x7fffffff, 0x7fffffff);
        png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8,
                     channels == 3 ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_PALETTE,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        if (channels == 1)
            png_set_PLTE(png, info, colors, colorCount);
        if (textCount > 0)
            png_set_text(png, info, texts, textCount);
        // Filters only help photographs; on indices they cost time and bytes. Smooth
        // colours change a little from pixel to pixel, where the difference to the
        // left ("sub") makes the runs that Z_RLE finds.
        png_set_filter(png, PNG_FILTER_TYPE_BASE, channels == 3 ? PNG_FILTER_SUB : PNG_FILTER_NONE);
        png_set_compression_level(png, deflateSettings.level);
        png_set_compression_strategy(png, deflateSettings.strategy);
        png_set_compression_buffer_size(png, kCompressionBufferBytes);
        png_write_info(png, info);
        return true;
    }
};

IndexedPngWriter::IndexedPngWriter(QIODevice &device, const PictureLayout &layout,
                                   PngCompression compression)
    : m_state(std::make_unique<State>(device))
{
    State &state = *m_state;
    state.width = layout.width;
    state.height = layout.height;
    state.channels = layout.channels == 3 ? 3 : 1;
    state.pending.reserve(kDeviceWriteBytes + kCompressionBufferBytes);
    state.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, static_cast<PngState *>(&state),
                                        &PngState::OnError, &IgnoreWarning);
    if (!state.Created())
        return;
    std::vector<png_color> colors;
    for (const COLORREF color : layout.palette)
        colors.push_back(png_color {png_byte(GetRValue(color)), png_byte(GetGValue(color)),
                                    png_byte(GetBValue(color))});
    std::vector<png_text> texts(std::size_t(layout.texts.size()));
    for (std::size_t k = 0; k < texts.size(); ++k) {
        texts[k].compression = PNG_TEXT_COMPRESSION_NONE;
        texts[k].key = const_cast<char *>(layout.texts[qsizetype(k)].first.constData());
        texts[k].text = const_cast<char *>(layout.texts[qsizetype(k)].second.constData());
        texts[k].text_length = std::size_t(layout.texts[qsizetype(k)].second.size());
    }
    state.compression = compression;
    state.failed = !state.StartFile(colors.data(), int(colors.size()), texts.data(),
                                    int(texts.size()), compression);
}

IndexedPngWriter::~IndexedPngWriter()
{
    png_destroy_write_struct(&m_state->png, &m_state->info);
}

bool IndexedPngWriter::Ok() const
{
    return !m_state->failed;
}

bool IndexedPngWriter::WriteRows(const std::uint8_t *indices, std::ptrdiff_t stride, int rows)
{
    State &state = *m_state;
    if (state.failed)
        return false;
    if (rows > state.height - state.rowsWritten)
        return state.Refuse(QStringLiteral("more rows than the picture holds"));
    if (state.piecesStarted)
        return state.Refuse(QStringLiteral("rows given both whole and in pieces"));
    if (setjmp(png_jmpbuf(state.png))) {
        state.failed = true;
        return false;
    }
    for (int k = 0; k < rows; ++k)
        png_write_row(state.png, indices + stride * k);
    state.rowsWritten += rows;
    return true;
}

bool IndexedPngWriter::Finish()
{
    State &state = *m_state;
    if (state.failed)
        return false;
    if (state.rowsWritten != state.height)
        return state.Refuse(QStringLiteral("the picture is missing rows"));
    if (setjmp(png_jmpbuf(state.png))) {
        state.failed = true;
        return false;
    }
    if (state.piecesStarted) {
        if (!state.FinishPieces()) {
            state.failed = true;
            return false;
        }
    } else {
        png_write_end(state.png, state.info);
    }
    return state.Drain() || state.Refuse({});
}

std::vector<PieceArea> IndexedPngWriter::Pieces(int, int rows) const
{
    // Called while the writer thread writes: reads nothing that writing changes.
    const State &state = *m_state;
    std::vector<PieceArea> areas;
    const int pieceRows = state.PieceRows();
    for (int top = 0; top < rows; top += pieceRows)
        areas.push_back({0, top, state.width, std::min(pieceRows, rows - top)});
    return areas;
}

void IndexedPngWriter::PrepareParticipants(int participants)
{
    State &state = *m_state;
    while (int(state.deflaters.size()) < participants)
        state.deflaters.push_back(std::make_unique<PieceDeflater>());
}

void IndexedPngWriter::EncodePiece(const std::uint8_t *band, std::ptrdiff_t stride,
                                   const PieceArea &area, int participant, EncodedPiece &piece)
{
    State &state = *m_state;
    piece.bytes.clear();
    piece.encodedBytes = 0;
    if (participant < 0 || std::size_t(participant) >= state.deflaters.size())
        return;
    PieceDeflater &deflater = *state.deflaters[std::size_t(participant)];
    if (!deflater.Ready(state.compression))
        return;
    const std::size_t pixelBytes = std::size_t(state.width) * std::size_t(state.channels);
    const std::size_t rowBytes = pixelBytes + 1;
    deflater.raw.resize(rowBytes * std::size_t(area.rows));
    for (int row = 0; row < area.rows; ++row) {
        unsigned char *line = deflater.raw.data() + rowBytes * std::size_t(row);
        const std::uint8_t *pixels = band + stride * (area.top + row);
        if (state.channels == 1) {
            line[0] = 0; // the filter "none"
            std::memcpy(line + 1, pixels, pixelBytes);
            continue;
        }
        line[0] = 1; // the filter "sub": each byte less the same channel's to its left
        std::memcpy(line + 1, pixels, 3);
        for (std::size_t k = 3; k < pixelBytes; ++k)
            line[1 + k] = static_cast<unsigned char>(pixels[k] - pixels[k - 3]);
    }
    const auto rawBytes = uInt(deflater.raw.size());
    deflater.out.resize(deflateBound(&deflater.stream, rawBytes) + 16);
    z_stream &stream = deflater.stream;
    deflateReset(&stream);
    stream.next_in = deflater.raw.data();
    stream.avail_in = rawBytes;
    stream.next_out = deflater.out.data();
    stream.avail_out = uInt(deflater.out.size());
    // A sync flush ends the piece on a byte boundary with no final block: the pieces
    // then follow one another as one deflate stream.
    if (deflate(&stream, Z_SYNC_FLUSH) != Z_OK || stream.avail_in != 0 || stream.avail_out == 0)
        return;
    piece.bytes.assign(deflater.out.data(), stream.next_out);
    piece.adler = uInt(adler32(1, deflater.raw.data(), rawBytes));
    piece.encodedBytes = rawBytes;
}

bool IndexedPngWriter::WriteEncoded(int rows, const std::vector<EncodedPiece> &pieces)
{
    State &state = *m_state;
    if (state.failed)
        return false;
    if (rows > state.height - state.rowsWritten)
        return state.Refuse(QStringLiteral("more rows than the picture holds"));
    if (state.rowsWritten > 0 && !state.piecesStarted)
        return state.Refuse(QStringLiteral("rows given both whole and in pieces"));
    for (const EncodedPiece &piece : pieces)
        if (piece.encodedBytes == 0)
            return state.Refuse(QStringLiteral("out of memory"));
    if (!state.WritePieces(pieces)) {
        state.failed = true;
        return false;
    }
    state.rowsWritten += rows;
    return true;
}

QString IndexedPngWriter::ErrorString() const
{
    return m_state->error;
}

struct IndexedPngReader::State : PngState
{
    using PngState::PngState;
    int rowsRead = 0;
    std::vector<COLORREF> palette;
    PictureTexts texts;

    static void OnRead(png_structp png, png_bytep data, size_t length)
    {
        auto *state = static_cast<State *>(png_get_io_ptr(png));
        std::size_t done = 0;
        while (done < length) {
            const qint64 count
                = state->device.read(reinterpret_cast<char *>(data + done), qint64(length - done));
            if (count < 0) {
                state->error = state->device.errorString();
                png_error(png, "read failed");
            }
            if (count == 0)
                png_error(png, "the file ends early");
            done += std::size_t(count);
        }
    }

    // Reads everything before the pixels; false when this is not a picture we can read.
    bool ReadHeader()
    {
        if (setjmp(png_jmpbuf(png)))
            return false;
        png_set_read_fn(png, this, &State::OnRead);
        png_set_user_limits(png, 0x7fffffff, 0x7fffffff);
        png_read_info(png, info);
        png_uint_32 pngWidth = 0, pngHeight = 0;
        int depth = 0, colorType = 0, interlace = 0;
        png_get_IHDR(png, info, &pngWidth, &pngHeight, &depth, &colorType, &interlace, nullptr,
                     nullptr);
        png_colorp colors = nullptr;
        int colorCount = 0;
        if (depth == 8 && colorType == PNG_COLOR_TYPE_RGB) {
            error = QStringLiteral("a picture in RGB colours (as smooth colouring makes), not "
                                   "one of palette indices");
            return false;
        }
        if (depth != 8 || colorType != PNG_COLOR_TYPE_PALETTE || interlace != PNG_INTERLACE_NONE
            || png_get_PLTE(png, info, &colors, &colorCount) == 0) {
            error = QStringLiteral("not an 8-bit indexed PNG written by Zorve");
            return false;
        }
        width = int(pngWidth);
        height = int(pngHeight);
        for (int k = 0; k < colorCount; ++k)
            palette.push_back(RGB(colors[k].red, colors[k].green, colors[k].blue));
        png_textp text = nullptr;
        const int textCount = png_get_text(png, info, &text, nullptr);
        for (int k = 0; k < textCount; ++k)
            texts.append({QByteArray(text[k].key),
                          QByteArray(text[k].text, qsizetype(text[k].text_length))});
        return true;
    }
};

IndexedPngReader::IndexedPngReader(QIODevice &device)
    : m_state(std::make_unique<State>(device))
{
    State &state = *m_state;
    state.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, static_cast<PngState *>(&state),
                                       &PngState::OnError, &IgnoreWarning);
    if (!state.Created())
        return;
    state.failed = !state.ReadHeader();
}

IndexedPngReader::~IndexedPngReader()
{
    png_destroy_read_struct(&m_state->png, &m_state->info, nullptr);
}

bool IndexedPngReader::Ok() const
{
    return !m_state->failed;
}

int IndexedPngReader::Width() const
{
    return m_state->width;
}

int IndexedPngReader::Height() const
{
    return m_state->height;
}

const std::vector<COLORREF> &IndexedPngReader::Palette() const
{
    return m_state->palette;
}

QByteArray IndexedPngReader::Text(const QByteArray &key) const
{
    for (const auto &[textKey, text] : m_state->texts)
        if (textKey == key)
            return text;
    return {};
}

bool IndexedPngReader::ReadRows(std::uint8_t *indices, std::ptrdiff_t stride, int rows)
{
    State &state = *m_state;
    if (state.failed)
        return false;
    if (rows > state.height - state.rowsRead)
        return state.Refuse(QStringLiteral("the picture has fewer rows"));
    if (setjmp(png_jmpbuf(state.png))) {
        state.failed = true;
        return false;
    }
    for (int k = 0; k < rows; ++k)
        png_read_row(state.png, indices + stride * k, nullptr);
    state.rowsRead += rows;
    return true;
}

QString IndexedPngReader::ErrorString() const
{
    return m_state->error;
}
