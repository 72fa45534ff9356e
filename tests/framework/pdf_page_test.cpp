// SPDX-License-Identifier: MIT
// Tests of the page writer: rows deflated in blocks, and pictures read back from its PDF.
#include "framework/base/pdf_page.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <zlib.h>

namespace {

// Indices in runs of varied length, as pictures have them, with every index of the palette.
std::vector<std::uint8_t> Indices(int width, int height, int colours)
{
    std::vector<std::uint8_t> indices(std::size_t(width) * std::size_t(height));
    unsigned state = 12345;
    int index = 0;
    for (std::size_t i = 0; i < indices.size(); ++i) {
        state = state * 1103515245u + 12345u;
        if ((state >> 16) % 7 == 0)
            index = int((state >> 8) % unsigned(colours));
        indices[i] = std::uint8_t(index);
    }
    return indices;
}

std::vector<COLORREF> Palette(int colours)
{
    std::vector<COLORREF> palette;
    for (int i = 0; i < colours; ++i)
        palette.push_back(RGB(i * 37, 255 - i, i * 11 + 3));
    return palette;
}

// The rows as the PDF stores them, packed sample by sample.
QByteArray PackedRows(const std::vector<std::uint8_t> &indices, int width, int height, int bits)
{
    QByteArray packed;
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; column += 8 / bits) {
            int byte = 0;
            for (int k = 0; k < 8 / bits; ++k) {
                const int sample = column + k < width
                    ? indices[std::size_t(row) * std::size_t(width) + std::size_t(column + k)]
                    : 0;
                byte = (byte << bits) | sample;
            }
            packed.append(char(byte));
        }
    }
    return packed;
}

QByteArray Inflated(const QByteArray &stream, qsizetype size)
{
    QByteArray bytes(size + 1, '\0'); // one more: a stream that inflates to more is seen
    uLongf length = uLongf(bytes.size());
    const int result
        = uncompress(reinterpret_cast<Bytef *>(bytes.data()), &length,
                     reinterpret_cast<const Bytef *>(stream.constData()), uLong(stream.size()));
    EXPECT_EQ(result, Z_OK) << "the stream does not inflate, or its checksum is wrong";
    bytes.resize(qsizetype(length));
    return bytes;
}

struct Case
{
    int width, height, colours, threads;
};

// Odd widths leave half a byte at each row's end; more threads than rows leave some
// blocks empty; 17 colours and more take a byte a pixel.
constexpr Case kCases[] = {
    {1, 1, 2, 1},       {7, 5, 15, 3},    {5, 2, 16, 8},       {300, 97, 17, 6},
    {4801, 33, 15, 16}, {64, 64, 256, 4}, {1000, 250, 200, 1},
};

TEST(DeflatePackedRows, InflatesToThePackedRowsForAnyThreadCount)
{
    for (const Case &c : kCases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << ", " << c.colours
                                        << " colours, " << c.threads << " threads");
        const std::vector<std::uint8_t> indices = Indices(c.width, c.height, c.colours);
        const IndexedPicture picture {c.width, c.height, indices.data(), c.width,
                                      Palette(c.colours)};
        const int bits = IndexBitsFor(picture.palette.size());
        EXPECT_EQ(bits, c.colours <= 16 ? 4 : 8);
        const QByteArray expected = PackedRows(indices, c.width, c.height, bits);
        const QByteArray stream = DeflatePackedRows(picture, bits, c.threads);
        EXPECT_EQ(Inflated(stream, expected.size()), expected);
        EXPECT_EQ(stream, DeflatePackedRows(picture, bits, c.threads)) << "not repeatable";
    }
}

// The pictures in a PDF file, read back with poppler's pdfimages, and its listing.
std::vector<QImage> PdfImages(const QString &pdf, const QString &folder, QString *listing)
{
    QProcess list;
    list.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
    EXPECT_TRUE(list.waitForFinished(60000));
    *listing = QString::fromLocal8Bit(list.readAllStandardOutput());
    QProcess process;
    process.start(QStringLiteral("pdfimages"),
                  {QStringLiteral("-png"), pdf, folder + QStringLiteral("/image")});
    EXPECT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    std::vector<QImage> images;
    for (int i = 0;; ++i) {
        const QString path
            = folder + QStringLiteral("/image-%1.png").arg(i, 3, 10, QLatin1Char('0'));
        if (!QFile::exists(path))
            break;
        images.push_back(QImage(path).convertToFormat(QImage::Format_RGB32));
    }
    return images;
}

QImage Expected(const std::vector<std::uint8_t> &indices, const Case &c)
{
    QImage image(c.width, c.height, QImage::Format_RGB32);
    const std::vector<COLORREF> palette = Palette(c.colours);
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x)
            image.setPixel(x, y, ToArgb(palette[indices[std::size_t(y * c.width + x)]]));
    return image;
}

// Every picture of the page reads back as its colours, indexed ones at 4 or 8 bits a
// pixel; a full-colour picture as its RGB samples.
TEST(PdfPage, ItsPicturesReadBackPixelForPixel)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdfimages")).isEmpty())
        GTEST_SKIP() << "pdfimages (poppler-utils) is not installed: ./dev.sh test installs it";
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    PdfPage page(QSizeF(595.276, 841.89));
    std::vector<QImage> expected;
    std::vector<std::vector<std::uint8_t>> kept;
    for (const Case &c : kCases) {
        kept.push_back(Indices(c.width, c.height, c.colours));
        const IndexedPicture picture {c.width, c.height, kept.back().data(), c.width,
                                      Palette(c.colours)};
        page.AddIndexedPicture(picture, QPointF(10, 20), QSizeF(c.width / 10.0, c.height / 10.0),
                               c.threads);
        expected.push_back(Expected(kept.back(), c));
    }
    const QImage colours = expected[3].convertToFormat(QImage::Format_RGB888);
    page.AddRgbPicture(colours.width(), colours.height(), colours.constBits(),
                       colours.bytesPerLine(), QPointF(0, 0), QSizeF(30, 10));
    expected.push_back(expected[3]);
    const QString pdf = folder.filePath(QStringLiteral("page.pdf"));
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(page.WriteTo(file, QStringLiteral("Zorve – page"), QStringLiteral("Zorve")));
    file.close();

    QString listing;
    const std::vector<QImage> images = PdfImages(pdf, folder.path(), &listing);
    EXPECT_FALSE(listing.contains(QLatin1String("Syntax Error")));
    ASSERT_EQ(images.size(), expected.size()) << listing.toStdString();
    for (std::size_t i = 0; i < images.size(); ++i)
        EXPECT_TRUE(images[i] == expected[i]) << "picture " << i << " differs";
    // pdfimages lists colour space and bits a component per picture.
    EXPECT_EQ(listing.count(QRegularExpression(QStringLiteral("index +1 +4 "))), 4)
        << listing.toStdString();
    EXPECT_EQ(listing.count(QRegularExpression(QStringLiteral("index +1 +8 "))), 3)
        << listing.toStdString();
}

} // namespace
