// SPDX-License-Identifier: MIT
// A one-page PDF document of pictures, written without a painter.
#include "framework/base/pdf_page.h"

#include <QBuffer>
#include <algorithm>
#include <new>
#include <thread>
#include <zlib.h>

namespace {

// Runs of one index are what printed pictures are made of; the fastest level finds them.
constexpr int kDeflateLevel = 1;

// Compresses pictures as they are added to a page and later writes the page as numbered PDF
// objects with a cross-reference table. Rows are split into blocks that threads pack and deflate
// separately, each leaving its result in one of these structs; the blocks are then joined in row
// order under one zlib header and checksum. Adding a picture does the costly work and stores
// finished bytes, so writing only lays out text and copies data. The object order in WriteTo()
// fixes the numbers by which objects refer to each other.
struct DeflatedBlock
{
    QByteArray data;
    uLong adler = 0;
    // Length of the packed rows before deflating, not of data; adler32_combine needs it to join
    // checksums.
    uLong packedBytes = 0;
    bool ok = false;
};

// At 4 bits, samples 3, 10, 5 become the bytes 0x3A 0x50: an odd last sample fills the high half
// and leaves the low half zero.
void PackRow(const std::uint8_t *samples, int width, int bits, std::uint8_t *packed)
{
    if (bits == 8) {
        std::copy(samples, samples + width, packed);
        return;
    }
    int column = 0;
    for (; column + 1 < width; column += 2)
        *packed++ = std::uint8_t((samples[column] << 4) | (samples[column + 1] & 0x0F));
    if (column < width)
        *packed = std::uint8_t(samples[column] << 4);
}

// Rows first to end - 1 as raw deflate data that ends on a byte boundary, finished as the
// stream's end when last.
DeflatedBlock DeflateBlock(const IndexedPicture &picture, int bits, int first, int end, bool last)
{
    DeflatedBlock block;
    const int rowBytes = bits == 4 ? (picture.width + 1) / 2 : picture.width;
    z_stream stream {};
    // Negative window bits give raw deflate data with no header or checksum of its own, which lets
    // blocks be joined inside one zlib stream. Z_RLE looks only for runs of a repeated byte.
    if (deflateInit2(&stream, kDeflateLevel, Z_DEFLATED, -MAX_WBITS, 8, Z_RLE) != Z_OK)
        return block;
    block.packedBytes = uLong(rowBytes) * uLong(end - first);
    // Room for the worst case and the closing flush's few bytes.
    block.data.resize(qsizetype(deflateBound(&stream, block.packedBytes) + 64));
    std::vector<std::uint8_t> row(static_cast<std::size_t>(rowBytes));
    block.adler = adler32(0, nullptr, 0);
    stream.next_out = reinterpret_cast<Bytef *>(block.data.data());
    stream.avail_out = uInt(block.data.size());
    bool ok = true;
    for (int r = first; r < end && ok; ++r) {
        PackRow(picture.indices + std::ptrdiff_t(r) * picture.stride, picture.width, bits,
                row.data());
        block.adler = adler32(block.adler, row.data(), uInt(rowBytes));
        stream.next_in = row.data();
        stream.avail_in = uInt(rowBytes);
        // A full flush ends the block on a byte boundary without marking the end of the stream,
        // and drops the history, so the next block can follow directly. Z_FINISH belongs to the
        // last block alone, because a reader stops there.
        const int flush = r + 1 < end ? Z_NO_FLUSH : (last ? Z_FINISH : Z_FULL_FLUSH);
        const int result = deflate(&stream, flush);
        ok = stream.avail_in == 0 && (result == Z_OK || result == Z_STREAM_END);
    }
    // A picture of height 0 never enters the loop, so the stream's end is written here and the
    // result is still a valid, empty stream.
    if (first == end && last)
        ok = deflate(&stream, Z_FINISH) == Z_STREAM_END;
    block.data.resize(qsizetype(stream.total_out));
    deflateEnd(&stream);
    block.ok = ok;
    return block;
}

// The zlib checksum is stored with its highest byte first: 0x11E60398 becomes 11 E6 03 98.
void AppendBigEndian32(QByteArray &bytes, uLong value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.append(char((value >> shift) & 0xFF));
}

QByteArray Hex(const QByteArray &bytes)
{
    return bytes.toHex().toUpper();
}

// A text string of the Info dictionary: UTF-16 with its byte-order mark, in hex.
QByteArray TextString(const QString &text)
{
    // "A" comes out as <FEFF0041>. The loop takes UTF-16 units, so a character outside the basic
    // plane is written as its surrogate pair.
    QByteArray utf16("\xFE\xFF", 2);
    for (const QChar c : text) {
        utf16.append(char(c.unicode() >> 8));
        utf16.append(char(c.unicode() & 0xFF));
    }
    return '<' + Hex(utf16) + '>';
}

// Fixed notation, since PDF numbers have no exponent form. 12.500 becomes 12.5 and 100.000 becomes
// 100: the decimal point stops the stripping before it reaches the whole digits. A tiny negative
// such as -0.0001 ends as 0.
QByteArray Number(double value)
{
    // Points to a thousandth: finer than any printer's dot.
    QByteArray text = QByteArray::number(value, 'f', 3);
    while (text.endsWith('0'))
        text.chop(1);
    if (text.endsWith('.'))
        text.chop(1);
    return text == "-0" ? QByteArray("0") : text;
}

} // namespace

int IndexBitsFor(std::size_t colours)
{
    return colours <= 16 ? 4 : 8;
}

// An empty result means that a block failed; a successful one holds at least the header and
// checksum, even for no rows.
QByteArray DeflatePackedRows(const IndexedPicture &picture, int bits, int threads)
{
    // No more blocks than rows, so none is empty unless the picture is, and at least one to carry
    // the stream's end.
    const int blocks = std::clamp(threads, 1, std::max(picture.height, 1));
    std::vector<DeflatedBlock> deflated(std::size_t(blocks), DeflatedBlock {});
    const auto run = [&](int block) {
        // Each block ends where the next begins: 10 rows in 3 blocks give 0-3, 3-6 and 6-10, ends
        // excluded. The 64-bit product keeps large heights from overflowing.
        const int first = int(qint64(block) * picture.height / blocks);
        const int end = int(qint64(block + 1) * picture.height / blocks);
        // The vector has its full size beforehand and each thread writes only its own element, so
        // no lock is needed.
        deflated[std::size_t(block)] = DeflateBlock(picture, bits, first, end, block + 1 == blocks);
    };
    {
        // Leaving this scope joins the threads, so the results are complete before they are read
        // below. The calling thread does block 0 itself.
        std::vector<std::jthread> workers;
        for (int block = 1; block < blocks; ++block)
            workers.emplace_back(run, block);
        run(0);
    }
    // Two header bytes and four checksum bytes.
    qsizetype total = 6;
    for (const DeflatedBlock &block : deflated) {
        if (!block.ok)
            return QByteArray();
        total += block.data.size();
    }
    QByteArray stream;
    stream.reserve(total);
    stream.append(char(0x78)); // deflate, 32 KiB window
    stream.append(char(0x01)); // the fastest level; the check bits make 0x7801 a multiple of 31
    uLong adler = adler32(0, nullptr, 0);
    for (DeflatedBlock &block : deflated) {
        stream.append(block.data);
        // The checksums must be combined in row order, with the unpacked length of the block being
        // added.
        adler = adler32_combine(adler, block.adler, z_off_t(block.packedBytes));
        // Frees each block once copied, to hold down the peak memory use.
        block.data = QByteArray();
    }
    AppendBigEndian32(stream, adler);
    return stream;
}

PdfPage::PdfPage(QSizeF pagePoints)
    : m_pagePoints(pagePoints)
{ }

// The pixels are compressed and the palette copied before this returns, so the caller's picture is
// not needed afterwards.
void PdfPage::AddIndexedPicture(const IndexedPicture &picture, QPointF place, QSizeF size,
                                int threads)
{
    const int bits = IndexBitsFor(picture.palette.size());
    QByteArray lookup;
    for (const COLORREF colour : picture.palette) {
        lookup.append(char(GetRValue(colour)));
        lookup.append(char(GetGValue(colour)));
        lookup.append(char(GetBValue(colour)));
    }
    Image image;
    // PDF wants the highest index here, not the count: 16 colours give 15.
    image.dictionary = "/Type /XObject /Subtype /Image /Width " + QByteArray::number(picture.width)
        + " /Height " + QByteArray::number(picture.height) + " /ColorSpace [/Indexed /DeviceRGB "
        + QByteArray::number(qsizetype(picture.palette.size()) - 1) + " <" + Hex(lookup)
        + ">] /BitsPerComponent " + QByteArray::number(bits) + " /Filter /FlateDecode";
    image.data = DeflatePackedRows(picture, bits, threads);
    image.place = place;
    image.size = size;
    // Thrown before the picture is stored, so the page keeps its earlier pictures unchanged.
    if (image.data.isEmpty())
        throw std::bad_alloc(); // zlib has no memory for its state
    m_images.push_back(std::move(image));
}

void PdfPage::AddRgbPicture(int width, int height, const std::uint8_t *rgb, std::ptrdiff_t stride,
                            QPointF place, QSizeF size, int threads)
{
    // Three samples a pixel are rows of 8-bit samples three times as long.
    const IndexedPicture samples {3 * width, height, rgb, stride, {}};
    Image image;
    image.dictionary = "/Type /XObject /Subtype /Image /Width " + QByteArray::number(width)
        + " /Height " + QByteArray::number(height)
        + " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /FlateDecode";
    image.data = DeflatePackedRows(samples, 8, threads);
    image.place = place;
    image.size = size;
    if (image.data.isEmpty())
        throw std::bad_alloc();
    m_images.push_back(std::move(image));
}

bool PdfPage::WriteTo(QIODevice &device, const QString &title, const QString &creator) const
{
    qint64 offset = 0;
    std::vector<qint64> objectOffsets;
    bool ok = true;
    // After a failed write nothing more goes to the device, though the offset keeps counting.
    // Offsets are relative to the first byte written here, not to the device's position.
    const auto write = [&](const QByteArray &bytes) {
        if (ok && device.write(bytes) != bytes.size())
            ok = false;
        offset += bytes.size();
    };
    // An object's number is its place in objectOffsets, so the calls below must stay in order for
    // references such as "2 0 R" to hold.
    const auto object = [&](const QByteArray &body) {
        objectOffsets.push_back(offset);
        write(QByteArray::number(qsizetype(objectOffsets.size())) + " 0 obj\n" + body
              + "\nendobj\n");
    };
    // Objects: 1 catalogue, 2 pages, 3 the page, 4 its contents, 5 Info, then the pictures.
    constexpr int kFirstImage = 6;
    write("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
    object("<< /Type /Catalog /Pages 2 0 R >>");
    object("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    QByteArray resources;
    QByteArray contents;
    for (std::size_t i = 0; i < m_images.size(); ++i) {
        const Image &image = m_images[i];
        const QByteArray name = "/Im" + QByteArray::number(qsizetype(i));
        resources += name + ' ' + QByteArray::number(qsizetype(kFirstImage + i)) + " 0 R ";
        // PDF measures from the bottom-left corner: on a page 842 high, a picture 200 high placed
        // at y 100 has its bottom at 542.
        const double bottom = m_pagePoints.height() - image.place.y() - image.size.height();
        // The matrix stretches the unit square an image is drawn in to the wanted size; q and Q
        // keep it from affecting the next picture.
        contents += "q " + Number(image.size.width()) + " 0 0 " + Number(image.size.height()) + ' '
            + Number(image.place.x()) + ' ' + Number(bottom) + " cm " + name + " Do Q\n";
    }
    object("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + Number(m_pagePoints.width()) + ' '
           + Number(m_pagePoints.height()) + "] /Resources << /XObject << " + resources
           + ">> >> /Contents 4 0 R >>");
    object("<< /Length " + QByteArray::number(contents.size()) + " >>\nstream\n" + contents
           + "endstream");
    QByteArray info = "<< ";
    if (!title.isEmpty())
        info += "/Title " + TextString(title) + ' ';
    if (!creator.isEmpty())
        info += "/Creator " + TextString(creator) + ' ';
    object(info + ">>");
    // Written in pieces, not through object(), to avoid another copy of the picture data.
    for (const Image &image : m_images) {
        objectOffsets.push_back(offset);
        write(QByteArray::number(qsizetype(objectOffsets.size())) + " 0 obj\n<< " + image.dictionary
              + " /Length " + QByteArray::number(image.data.size()) + " >>\nstream\n");
        write(image.data);
        write("\nendstream\nendobj\n");
    }
    // Taken before the table is written, as startxref must point at its first byte.
    const qint64 xref = offset;
    QByteArray table = "xref\n0 " + QByteArray::number(qsizetype(objectOffsets.size() + 1))
        + "\n0000000000 65535 f \n";
    // Each entry must be exactly 20 bytes, hence the padding and the blank before the newline: the
    // first object, at offset 15, gives 0000000015.
    for (const qint64 at : objectOffsets)
        table += QByteArray::number(at).rightJustified(10, '0') + " 00000 n \n";
    write(table);
    write("trailer\n<< /Size " + QByteArray::number(qsizetype(objectOffsets.size() + 1))
          + " /Root 1 0 R /Info 5 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n");
    return ok;
}

QByteArray PdfPage::Document(const QString &title, const QString &creator) const
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    WriteTo(buffer, title, creator);
    return bytes;
}
