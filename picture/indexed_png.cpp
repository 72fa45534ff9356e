// SPDX-License-Identifier: MIT
// 8-bit indexed PNG files written and read row by row with libpng.
#include "indexed_png.h"

#include <csetjmp>
#include <png.h>

namespace {

// Output is handed to the device in pieces of this size: few system calls, and a
// failed write is seen while its reason is still known.
constexpr std::size_t kDeviceWriteBytes = std::size_t(1) << 20;
// Largest IDAT chunk; fewer chunks cost fewer CRC and header writes.
constexpr std::size_t kCompressionBufferBytes = std::size_t(256) << 10;

void IgnoreWarning(png_structp, png_const_charp) { }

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
                   PngCompression compression)
    {
        if (setjmp(png_jmpbuf(png)))
            return false;
        png_set_write_fn(png, this, &State::OnWrite, &State::OnFlush);
        png_set_user_limits(png, 0x7fffffff, 0x7fffffff);
        png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_PALETTE,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_set_PLTE(png, info, colors, colorCount);
        if (textCount > 0)
            png_set_text(png, info, texts, textCount);
        // Filters only help photographs; on indices they cost time and bytes.
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
        png_set_compression_level(png, compression.level);
        png_set_compression_strategy(png, compression.strategy);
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
    png_write_end(state.png, state.info);
    return state.Drain() || state.Refuse({});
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
