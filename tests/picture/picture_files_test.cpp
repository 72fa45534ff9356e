// SPDX-License-Identifier: MIT
// Tests of picture files made in bands: PNG and TIFF contents, tiles and their merge, memory.
#include "engine/colouring.h"
#include "engine/palettes.h"
#include "engine/picture.h"
#include "engine/row_band.h"
#include "engine/supersample.h"
#include "picture/indexed_png.h"
#include "picture/picture_files.h"
#include "picture/streamed_render.h"
#include "picture/tile_merge.h"
#include "picture/tiled_tiff.h"
#include "picture/write_picture.h"
#include "tests/support/sanitizers.h"

#include <QFile>
#include <QImage>
#include <QSet>
#include <QTemporaryDir>
#include <cstdio>
#include <gtest/gtest.h>
#include <png.h>
#include <sys/resource.h>
#include <tiffio.h>
#include <zlib.h>

namespace {

// Copies a PNG file with its palette cut to `entries` colours (the chunk's length and CRC
// made right again): what a forger's tile looks like to a reader.
bool WithPaletteCut(const QString &from, const QString &to, int entries)
{
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly))
        return false;
    QByteArray bytes = source.readAll();
    const qsizetype type = bytes.indexOf("PLTE");
    if (type < 4)
        return false;
    const qsizetype start = type - 4;
    const auto length = qsizetype((uchar(bytes[start]) << 24) | (uchar(bytes[start + 1]) << 16)
                                  | (uchar(bytes[start + 2]) << 8) | uchar(bytes[start + 3]));
    QByteArray chunk = bytes.mid(type, 4) + bytes.mid(type + 4, 3 * entries);
    const uLong crc
        = crc32(0, reinterpret_cast<const Bytef *>(chunk.constData()), uInt(chunk.size()));
    QByteArray replaced;
    for (const int shift : {24, 16, 8, 0})
        replaced.append(char((3 * entries >> shift) & 0xFF));
    replaced.append(chunk);
    for (const int shift : {24, 16, 8, 0})
        replaced.append(char((crc >> shift) & 0xFF));
    bytes.replace(start, 4 + 4 + length + 4, replaced);
    QFile target(to);
    return target.open(QIODevice::WriteOnly) && target.write(bytes) == bytes.size();
}

const Location kSeahorse {-0.7453, 0.1127, 650.0};
const Location kDeep {-0.743643887037151, 0.131825904205330, 2.0e5};

PictureSpec MakeSpec(int width, int height, const Location &location, bool bounded)
{
    PictureSpec pictureSpec;
    pictureSpec.location = location;
    pictureSpec.width = width;
    pictureSpec.height = height;
    pictureSpec.bounded = bounded;
    return pictureSpec;
}

PictureSpec Recoloured(PictureSpec pictureSpec, const char *palette, double density, int offset)
{
    pictureSpec.colouring.paletteName = palette;
    pictureSpec.colouring.entries = BuiltInPalette(palette)->entries;
    pictureSpec.colouring.density = density;
    pictureSpec.colouring.offset = offset;
    return pictureSpec;
}

PictureSpec Smoothed(PictureSpec pictureSpec)
{
    pictureSpec.colouring.rule = ColouringRule::Smooth;
    return pictureSpec;
}

QImage WholeRender(const PictureSpec &pictureSpec)
{
    CPicture picture;
    NoProgress progress;
    picture.Render(progress, pictureSpec);
    return picture.Bitmap()->convertToFormat(QImage::Format_RGB32);
}

// Writes the picture or tile, expecting it written.
void Write(const QString &path, const PictureSpec &pictureSpec, std::optional<TileChoice> tile = {},
           const RenderSettings &settings = DefaultRenderSettings())
{
    NoProgress progress;
    const WriteResult result = WritePicture(path, pictureSpec, tile, progress, settings);
    ASSERT_TRUE(result.IsWritten()) << qPrintable(result.reason);
}

QImage DecodedTiff(const QString &path)
{
    TIFF *tiff = TIFFOpen(QFile::encodeName(path).constData(), "r");
    if (tiff == nullptr)
        return {};
    std::uint32_t width = 0, height = 0;
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
    std::vector<std::uint32_t> abgr(std::size_t(width) * height);
    const int ok = TIFFReadRGBAImageOriented(tiff, width, height, abgr.data(), ORIENTATION_TOPLEFT);
    TIFFClose(tiff);
    if (!ok)
        return {};
    QImage image(int(width), int(height), QImage::Format_RGB32);
    for (std::uint32_t row = 0; row < height; ++row) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(int(row)));
        for (std::uint32_t column = 0; column < width; ++column) {
            const std::uint32_t pixel = abgr[std::size_t(row) * width + column];
            line[column] = qRgb(int(TIFFGetR(pixel)), int(TIFFGetG(pixel)), int(TIFFGetB(pixel)));
        }
    }
    return image;
}

QImage Decoded(const QString &path)
{
    if (path.endsWith(QLatin1String(".tif")))
        return DecodedTiff(path);
    return QImage(path).convertToFormat(QImage::Format_RGB32);
}

// A palette PNG written with libpng's check of the indices turned off.
bool WriteForgedTile(const QString &path, int width, int height,
                     const std::vector<COLORREF> &palette, const PictureTexts &texts,
                     std::vector<std::uint8_t> &rows)
{
    FILE *file = std::fopen(QFile::encodeName(path).constData(), "wb");
    if (file == nullptr)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    std::vector<png_color> colors;
    for (const COLORREF color : palette)
        colors.push_back(
            {png_byte(GetRValue(color)), png_byte(GetGValue(color)), png_byte(GetBValue(color))});
    std::vector<png_text> chunks;
    for (const auto &text : texts)
        chunks.push_back({PNG_TEXT_COMPRESSION_NONE, const_cast<char *>(text.first.constData()),
                          const_cast<char *>(text.second.constData()),
                          std::size_t(text.second.size()), 0, nullptr, nullptr});
    const bool written = [&] {
        if (setjmp(png_jmpbuf(png)))
            return false;
        png_init_io(png, file);
        png_set_check_for_invalid_index(png, 0);
        png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_PALETTE,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_set_PLTE(png, info, colors.data(), int(colors.size()));
        png_set_text(png, info, chunks.data(), int(chunks.size()));
        png_write_info(png, info);
        for (int y = 0; y < height; ++y)
            png_write_row(png, rows.data() + std::size_t(y) * std::size_t(width));
        png_write_end(png, nullptr);
        return true;
    }();
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0 && written;
}

class PictureFiles : public ::testing::Test
{
protected:
    QTemporaryDir folder;
    QString Path(const QString &name) const { return folder.filePath(name); }
    NoProgress progress;
};

// Pictures several bands tall, partial tiles on both edges, bounded and not, and a picture
// made whole: each file decodes to exactly the rendered picture, the banded ones as a palette
// where the picture has one and in RGB where it has more colours (smooth).
TEST_F(PictureFiles, FilesDecodeToTheRenderedPicture)
{
    struct Case
    {
        const char *name;
        PictureSpec pictureSpec;
    };
    const Case cases[] = {
        {"small.png", MakeSpec(64, 48, kHomeLocation, true)},
        {"tall.png", MakeSpec(8192, 1800, kSeahorse, false)},
        {"edges.tif", MakeSpec(700, 301, kDeep, true)},
        {"tall.tif", MakeSpec(4096, 3073, kSeahorse, true)},
        {"whole.bmp", MakeSpec(97, 61, kSeahorse, true)},
        {"sunset.png", Recoloured(MakeSpec(300, 200, kSeahorse, true), "Sunset", 0.5, 7)},
        {"fire.tif", Recoloured(MakeSpec(300, 200, kDeep, false), "Fire", 3.0, -2)},
        // Smooth colours, more than 256 of them: RGB files, several bands and tiles.
        {"smooth.png", Smoothed(Recoloured(MakeSpec(1500, 900, kSeahorse, true), "Sunset", 1, 0))},
        {"smooth.tif", Smoothed(Recoloured(MakeSpec(700, 301, kDeep, false), "Fire", 0.5, 3))},
        {"smooth.bmp", Smoothed(MakeSpec(97, 61, kSeahorse, false))},
    };
    for (const Case &c : cases) {
        const QString name = QString::fromLatin1(c.name);
        if (name.startsWith(QLatin1String("tall"))) {
            // More than the bands in flight, even at their largest.
            ASSERT_GT(std::size_t(c.pictureSpec.width) * std::size_t(c.pictureSpec.height),
                      kBandsInFlight * kBandBytes)
                << c.name;
        }
        EXPECT_EQ(WrittenInBands(name), !name.endsWith(QLatin1String(".bmp"))) << c.name;
        Write(Path(name), c.pictureSpec);
        EXPECT_EQ(Decoded(Path(name)), WholeRender(c.pictureSpec)) << c.name;
        const bool smooth = c.pictureSpec.colouring.rule == ColouringRule::Smooth;
        if (smooth) {
            const QImage whole = WholeRender(c.pictureSpec);
            QSet<QRgb> colours;
            for (int row = 0; row < whole.height(); ++row)
                for (int column = 0; column < whole.width(); ++column)
                    colours.insert(whole.pixel(column, row));
            EXPECT_GT(colours.size(), 256) << c.name;
        }
        if (name.endsWith(QLatin1String(".png"))) {
            const QImage written(Path(name));
            EXPECT_EQ(written.format(), smooth ? QImage::Format_RGB32 : QImage::Format_Indexed8)
                << c.name;
            if (!smooth) {
                EXPECT_EQ(written.colorCount(), int(CountColours(c.pictureSpec).Palette().size()))
                    << c.name;
            }
        }
        if (name.endsWith(QLatin1String(".tif"))) {
            TIFF *tiff = TIFFOpen(QFile::encodeName(Path(name)).constData(), "r");
            ASSERT_NE(tiff, nullptr);
            std::uint16_t samples = 0;
            TIFFGetField(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
            TIFFClose(tiff);
            EXPECT_EQ(samples, smooth ? 3 : 1) << c.name;
        }
    }
}

// Supersampled pictures, in bands and whole: their files decode to the rows the
// engine averages, in RGB.
TEST_F(PictureFiles, SupersampledFilesDecodeToTheAveragedRows)
{
    struct Case
    {
        const char *name;
        PictureSpec pictureSpec;
    };
    PictureSpec tall = MakeSpec(900, 700, kSeahorse, true);
    tall.supersample = 2;
    PictureSpec edges = Recoloured(MakeSpec(300, 301, kDeep, false), "Fire", 0.5, 3);
    edges.supersample = 3;
    PictureSpec whole = MakeSpec(97, 61, kSeahorse, false);
    whole.supersample = 4;
    const Case cases[] = {{"tall.png", tall}, {"edges.tif", edges}, {"whole.bmp", whole}};
    for (const Case &c : cases) {
        const QString name = QString::fromLatin1(c.name);
        Write(Path(name), c.pictureSpec);
        const PictureSpec &wanted = c.pictureSpec;
        QImage expected(wanted.width, wanted.height, QImage::Format_RGB888);
        PictureRgbRows(progress, wanted, 0, wanted.height, expected.bits(), expected.bytesPerLine(),
                       DefaultRenderSettings());
        EXPECT_EQ(Decoded(Path(name)), expected.convertToFormat(QImage::Format_RGB32)) << c.name;
        if (name.endsWith(QLatin1String(".png"))) {
            EXPECT_EQ(QImage(Path(name)).format(), QImage::Format_RGB32) << c.name;
        }
    }
}

// The rows of a file (or tile) written the plain way: every band handed to the sink as
// rows, which libpng deflates as one stream and libtiff tile by tile.
QByteArray WrittenRowByRow(const QString &path, const PictureSpec &pictureSpec,
                           std::optional<TileChoice> tile = {})
{
    const RowRange rows = TileRows(pictureSpec.height, tile.value_or(TileChoice {}));
    const PictureLayout layout {pictureSpec.width, rows.Rows(), PicturePalette(pictureSpec),
                                PictureIdentity(pictureSpec, tile)};
    const QString error = SavePicture(
        path, *StreamedFormatFor(path), layout, [&](PictureSink &sink, QString &) {
            NoProgress progress;
            const int bandRows = BandRows(pictureSpec.width, rows.Rows());
            std::vector<std::uint8_t> band(std::size_t(bandRows) * std::size_t(pictureSpec.width));
            for (int first = rows.first; first < rows.end; first += bandRows) {
                const int end = std::min(rows.end, first + bandRows);
                IndexRows(pictureSpec, first, end, band.data(), pictureSpec.width, progress,
                          DefaultRenderSettings());
                if (!sink.WriteRows(band.data(), pictureSpec.width, end - first))
                    return false;
            }
            return true;
        });
    EXPECT_TRUE(error.isEmpty()) << qPrintable(error);
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray FileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Files encoded in pieces on the render threads: the same bytes on every thread count,
// the same pixels as a file written row by row (TIFF even the same bytes, deflated as
// libtiff deflates), for sizes whose bands, pieces and tiles end unevenly.
TEST_F(PictureFiles, FilesEncodedInPiecesAreThoseWrittenRowByRow)
{
    struct Case
    {
        const char *name;
        PictureSpec pictureSpec;
    };
    const Case cases[] = {
        {"uneven.png", MakeSpec(1000, 1237, kSeahorse, false)}, // pieces of 65 rows in bands of 155
        {"one_row.png", MakeSpec(70001, 3, kDeep, true)}, // a piece a row, wider than a piece
        {"narrow.png", MakeSpec(1, 901, kSeahorse, true)},
        {"uneven.tif", MakeSpec(700, 777, kDeep, true)}, // bands of 256 rows, 9 left over
        {"wide.tif", MakeSpec(3000, 530, kSeahorse, false)},
        {"small.tif", MakeSpec(5, 3, kHomeLocation, false)},
    };
    for (const Case &c : cases) {
        const QString name = QString::fromLatin1(c.name);
        RenderSettings settings = DefaultRenderSettings();
        settings.threads = 1;
        Write(Path(name), c.pictureSpec, {}, settings);
        const QByteArray oneThread = FileBytes(Path(name));
        settings.threads = 7;
        Write(Path(name), c.pictureSpec, {}, settings);
        EXPECT_TRUE(FileBytes(Path(name)) == oneThread) << c.name;

        const QByteArray rowByRow = WrittenRowByRow(Path("rows-" + name), c.pictureSpec);
        if (name.endsWith(QLatin1String(".tif"))) {
            EXPECT_TRUE(oneThread == rowByRow) << c.name;
        }
        const QImage pieces = Decoded(Path(name));
        ASSERT_FALSE(pieces.isNull()) << c.name;
        EXPECT_EQ(pieces, Decoded(Path("rows-" + name))) << c.name;
        EXPECT_EQ(pieces, WholeRender(c.pictureSpec)) << c.name;
    }
}

// A TIFF file names its picture as a PNG file does: the same "key: text" pairs, in its
// description; a merged TIFF keeps its tiles' picture.
TEST_F(PictureFiles, TiffFilesCarryThePictureIdentityAsPngFilesDo)
{
    PictureSpec limited = MakeSpec(90, 40, kSeahorse, true);
    limited.limit = 1000;
    for (const PictureSpec &pictureSpec : {MakeSpec(90, 40, kHomeLocation, false), limited}) {
        Write(Path("picture.png"), pictureSpec);
        Write(Path("picture.tif"), pictureSpec);
        Write(Path("tile-1.png"), pictureSpec, TileChoice {1, 2});
        Write(Path("tile-2.png"), pictureSpec, TileChoice {2, 2});
        MergePlan plan;
        ASSERT_EQ(PlanMerge(Path("merged.tif"), {Path("tile-1.png"), Path("tile-2.png")}, plan),
                  QString());
        ASSERT_EQ(MergeTiles(plan, progress), QString());
        const QByteArray identity = QByteArray::fromStdString(pictureSpec.Identity());
        EXPECT_EQ(QImage(Path("picture.png")).text("Zorve picture").toLatin1(), identity);
        for (const char *name : {"picture.tif", "merged.tif"}) {
            TIFF *tiff = TIFFOpen(QFile::encodeName(Path(name)).constData(), "r");
            ASSERT_NE(tiff, nullptr) << name;
            const char *description = nullptr;
            ASSERT_EQ(TIFFGetField(tiff, TIFFTAG_IMAGEDESCRIPTION, &description), 1) << name;
            EXPECT_EQ(QByteArray(description), "Zorve picture: " + identity) << name;
            TIFFClose(tiff);
            EXPECT_EQ(Decoded(Path(name)), WholeRender(pictureSpec)) << name;
        }
    }
}

// Pictures whose file could pass 4 GB get 64-bit offsets; such a file reads back whole.
TEST_F(PictureFiles, LargeTiffPicturesAreBigTiff)
{
    EXPECT_FALSE(TiledTiffWriter::NeedsBigTiff(20000, 15000));
    EXPECT_FALSE(TiledTiffWriter::NeedsBigTiff(60000, 60000));
    EXPECT_TRUE(TiledTiffWriter::NeedsBigTiff(65536, 65536));
    EXPECT_TRUE(TiledTiffWriter::NeedsBigTiff(1000000, 5000));

    const PictureSpec pictureSpec = MakeSpec(300, 520, kDeep, true);
    const QImage expected = WholeRender(pictureSpec);
    std::vector<std::uint8_t> indices(300 * 520);
    IndexRowBand(progress, pictureSpec, 0, 520, indices.data(), 300, DefaultRenderSettings());
    QFile file(Path("big.tif"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    TiledTiffWriter writer(file, {300, 520, CountColours(pictureSpec).Palette(), {}},
                           TiledTiffWriter::Offsets::Big);
    // In uneven bands, as a render hands them over.
    ASSERT_TRUE(writer.WriteRows(indices.data(), 300, 7));
    ASSERT_TRUE(writer.WriteRows(indices.data() + 7 * 300, 300, 500));
    ASSERT_TRUE(writer.WriteRows(indices.data() + 507 * 300, 300, 13));
    ASSERT_TRUE(writer.Finish()) << qPrintable(writer.ErrorString());
    file.close();
    QFile written(Path("big.tif"));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.read(4), QByteArray("II+\0", 4)) << "the BigTIFF mark";
    written.close();
    EXPECT_EQ(Decoded(Path("big.tif")), expected);
}

// Tiles made on one thread with the scalar loop or on all threads with the best kernel
// hold exactly their rows of the whole picture, and their merge is the whole picture.
TEST_F(PictureFiles, TilesHoldTheirRowsAndMergeIntoTheWholePicture)
{
    const PictureSpec pictureSpec = MakeSpec(97, 61, kSeahorse, true);
    const QImage whole = WholeRender(pictureSpec);
    Write(Path("whole.png"), pictureSpec);
    QFile wholeFile(Path("whole.png"));
    ASSERT_TRUE(wholeFile.open(QIODevice::ReadOnly));
    const QByteArray wholeBytes = wholeFile.readAll();
    for (const int count : {1, 3, 7}) {
        QStringList tiles;
        for (int index = 1; index <= count; ++index) {
            const QString path = Path(QStringLiteral("tile-%1-of-%2.png").arg(index).arg(count));
            const RenderSettings settings
                = index % 2 == 0 ? RenderSettings {Kernel::Scalar, 1} : DefaultRenderSettings();
            Write(path, pictureSpec, TileChoice {index, count}, settings);
            const RowRange rows = TileRows(61, {index, count});
            EXPECT_EQ(rows, (RowRange {(index - 1) * 61 / count, index * 61 / count}));
            EXPECT_EQ(Decoded(path), whole.copy(0, rows.first, 97, rows.Rows()))
                << index << "/" << count;
            tiles.append(path);
        }
        for (const QString &merged : {Path("merged.png"), Path("merged.tif")}) {
            MergePlan plan;
            ASSERT_EQ(PlanMerge(merged, tiles, plan), QString()) << count;
            ASSERT_EQ(MergeTiles(plan, progress), QString()) << count;
            EXPECT_EQ(Decoded(merged), whole) << count;
        }
        QFile merged(Path("merged.png"));
        ASSERT_TRUE(merged.open(QIODevice::ReadOnly));
        EXPECT_TRUE(merged.readAll() == wholeBytes) << count;
    }
}

// Tiles are inflated piece by piece on all threads where they were written so, row by
// row where not (older tiles); either way the merge is the whole picture, byte for byte. A
// damaged piece fails the merge naming its tile, and the previous file stays.
TEST_F(PictureFiles, TilesInPiecesOrRowByRowMergeAlikeAndADamagedPieceIsNamed)
{
    // Pieces of 43 rows, bands of 114 and tiles of 302 or 303 rows: none ends with another.
    const PictureSpec pictureSpec = MakeSpec(1500, 907, kSeahorse, false);
    Write(Path("whole.png"), pictureSpec);
    const QByteArray whole = FileBytes(Path("whole.png"));
    const auto tilePath = [&](int index) {
        return Path(QStringLiteral("tile%1.png").arg(index));
    };
    const auto damage = [&](const QString &path) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        QByteArray bytes = file.readAll();
        qsizetype chunk = 0;
        for (int k = 0; k < 4; ++k) // the third piece, past the zlib header's chunk
            chunk = bytes.indexOf("IDAT", chunk + 1);
        ASSERT_GT(chunk, 0);
        bytes[chunk + 6] = char(bytes[chunk + 6] ^ 0x20);
        file.seek(0);
        file.write(bytes);
    };
    enum class Tile2 { InPieces, RowByRow, Damaged };
    for (const Tile2 tile2 : {Tile2::InPieces, Tile2::RowByRow, Tile2::Damaged}) {
        QStringList tiles;
        for (int index = 1; index <= 3; ++index) {
            if (index == 2 && tile2 == Tile2::RowByRow)
                WrittenRowByRow(tilePath(index), pictureSpec, TileChoice {index, 3});
            else
                Write(tilePath(index), pictureSpec, TileChoice {index, 3});
            tiles.append(tilePath(index));
        }
        if (tile2 == Tile2::Damaged)
            damage(tilePath(2));
        QFile previous(Path("merged.png"));
        ASSERT_TRUE(previous.open(QIODevice::WriteOnly | QIODevice::Truncate));
        previous.write("the merge before");
        previous.close();
        MergePlan plan;
        ASSERT_EQ(PlanMerge(Path("merged.png"), tiles, plan), QString());
        const QString error = MergeTiles(plan, progress);
        if (tile2 == Tile2::Damaged) {
            EXPECT_TRUE(error.startsWith(tilePath(2) + ": ")) << qPrintable(error);
            EXPECT_EQ(FileBytes(Path("merged.png")), QByteArray("the merge before"));
        } else {
            EXPECT_EQ(error, QString());
            EXPECT_TRUE(FileBytes(Path("merged.png")) == whole) << int(tile2);
        }
    }
}

TEST_F(PictureFiles, TilesThatDoNotBelongTogetherAreRefusedNamingTheCulprit)
{
    const PictureSpec picture = MakeSpec(97, 61, kSeahorse, false);
    const auto tile = [&](const QString &name, const PictureSpec &pictureSpec, TileChoice choice) {
        Write(Path(name), pictureSpec, choice);
        return Path(name);
    };
    PictureSpec otherLimit = picture;
    otherLimit.limit = 1000;
    const QString a1 = tile("a1.png", picture, {1, 3});
    const QString a2 = tile("a2.png", picture, {2, 3});
    const QString a3 = tile("a3.png", picture, {3, 3});
    const QString moved = tile("moved.png", MakeSpec(97, 61, kDeep, false), {2, 3});
    const QString bounded = tile("bounded.png", MakeSpec(97, 61, kSeahorse, true), {2, 3});
    const QString wider = tile("wider.png", MakeSpec(98, 61, kSeahorse, false), {2, 3});
    const QString limited = tile("limited.png", otherLimit, {2, 3});
    const QString ofFour = tile("of-four.png", picture, {2, 4});
    PictureSpec otherColours = picture;
    otherColours.colouring.entries.back() = RGB(1, 2, 3);
    const QString recoloured = tile("recoloured.png", otherColours, {2, 3});
    PictureSpec smoothed = picture;
    smoothed.colouring.rule = ColouringRule::Smooth;
    const QString smooth = tile("smooth.png", smoothed, {2, 3});
    const QString smooth1 = tile("smooth1.png", smoothed, {1, 3});
    const QString smooth3 = tile("smooth3.png", smoothed, {3, 3});
    QImage(97, 20, QImage::Format_RGB32).save(Path("plain.png"));
    // The right texts over one row too many.
    {
        QFile file(Path("tall.png"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        IndexedPngWriter writer(file,
                                {97, 21, CountColours(PictureSpec {}).Palette(),
                                 PictureIdentity(picture, TileChoice {2, 3})});
        const std::vector<std::uint8_t> rows(97 * 21, 1);
        ASSERT_TRUE(writer.WriteRows(rows.data(), 97, 21) && writer.Finish());
    }
    // A file that claims a picture wider than any made, to make the merge allocate.
    {
        QFile file(Path("claims.png"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        PictureTexts texts {{"Zorve picture", "2000000000x61 at -0.7453,0.1127,650 unbounded"},
                            {"Zorve tile", "2/3"}};
        IndexedPngWriter writer(file, {97, 20, CountColours(PictureSpec {}).Palette(), texts});
        const std::vector<std::uint8_t> rows(97 * 20, 1);
        ASSERT_TRUE(writer.WriteRows(rows.data(), 97, 20) && writer.Finish());
    }
    // The right texts and palette over an index past the palette's end, as only a
    // forger's writer makes them (ours refuses).
    {
        std::vector<std::uint8_t> rows(97 * 20, 1);
        rows[97 * 7 + 50] = 200;
        ASSERT_TRUE(WriteForgedTile(Path("beyond.png"), 97, 20, CountColours(picture).Palette(),
                                    PictureIdentity(picture, TileChoice {2, 3}), rows));
    }
    QFile cut(Path("cut.png"));
    {
        QFile source(a2);
        ASSERT_TRUE(source.open(QIODevice::ReadOnly) && cut.open(QIODevice::WriteOnly));
        cut.write(source.readAll().chopped(40));
        cut.close();
    }
    struct Case
    {
        QStringList tiles;
        QString culprit;
        const char *reason;
    };
    QList<Case> cases = {
        {{a1, a3, a2}, a3, "stands in place 2"},
        {{a1, a2}, a1, "2 tiles were given"},
        {{a1, a2, a3, a3}, a1, "4 tiles were given"},
        {{a1, moved, a3}, moved, "another picture"},
        {{a1, bounded, a3}, bounded, "another picture"},
        {{a1, wider, a3}, wider, "another picture"},
        {{a1, limited, a3}, limited, "limit 1000"},
        {{a1, ofFour, a3}, ofFour, "tile 2 of 4"},
        {{a1, recoloured, a3}, recoloured, "another picture"},
        // Smooth tiles are RGB: refused among the others and among themselves.
        {{a1, smooth, a3}, smooth, "RGB colours (as smooth colouring makes)"},
        {{smooth1, smooth, smooth3}, smooth1, "RGB colours (as smooth colouring makes)"},
        {{a1, Path("plain.png"), a3}, Path("plain.png"), "not"},
        {{a1, Path("missing.png"), a3}, Path("missing.png"), ""},
        {{a1, Path("tall.png"), a3}, Path("tall.png"), "97 x 21"},
        {{a1, Path("claims.png"), a3}, Path("claims.png"), "not a tile"},
        {{a1, Path("cut.png"), a3}, Path("cut.png"), ""},
        {{a1, Path("beyond.png"), a3}, Path("beyond.png"), "index 200 lies beyond the palette"},
    };
    // Tiles laid out in pieces (as ours are), whose palettes a forger cut to 10 entries
    // while their pixels still use 14.
    QStringList shrunk;
    for (const QString &tilePath : {a1, a2, a3}) {
        const QString copy = tilePath + QStringLiteral(".shrunk.png");
        ASSERT_TRUE(WithPaletteCut(tilePath, copy, 10));
        shrunk.append(copy);
    }
    cases.append({shrunk, shrunk[0], "lies beyond the palette of 10 colours"});
    const QByteArray previous = "the merge before";
    for (const Case &c : cases) {
        QFile out(Path("out.png"));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(previous);
        out.close();
        MergePlan plan;
        QString error = PlanMerge(Path("out.png"), c.tiles, plan);
        // A tile whose pixels are cut short or lie past the palette is found only while
        // joining.
        if (error.isEmpty())
            error = MergeTiles(plan, progress);
        EXPECT_TRUE(error.startsWith(c.culprit)) << qPrintable(error);
        EXPECT_TRUE(error.contains(QLatin1String(c.reason))) << qPrintable(error);
        EXPECT_FALSE(error.contains('\n'));
        ASSERT_TRUE(out.open(QIODevice::ReadOnly));
        EXPECT_EQ(out.readAll(), previous) << qPrintable(error);
        out.close();
    }
}

// A file that cannot fit is refused before anything is computed; the check uses the
// smallest file the picture could compress to, so a refusal is never wrong.
TEST_F(PictureFiles, APictureThatCannotFitIsRefusedBeforehand)
{
    struct Case
    {
        int width, height;
        double available;
        long bits;
        const char *says; // empty: fits
    };
    const Case cases[] = {
        {1000000, 1000000, 500e6, 64, "needs at least 969 MB, and its file system has 500 MB free"},
        {640, 480, 120.0, 64, "needs at least 298 bytes, and its file system has 120 bytes free"},
        {64000, 48000, 2500.0, 64, "needs at least 2.98 MB, and its file system has 2.50 kB free"},
        {1000000, 1000000, 5e9, 24, "larger than the largest file"},
        {1000000, 1000000, 2e9, 64, ""},
        {1000000, 1000000, 2e9, 30, "larger than the largest file"},
        {1000000, 1000000, 2e9, 32, ""},
        {1000000, 1000000, 2e9, -1, ""},
        {640, 480, 0.0, 64, "needs at least"},
    };
    for (const Case &c : cases) {
        const QString refusal
            = RoomRefusal("big.png", StreamedFormat::Png, c.width, c.height, c.available, c.bits);
        if (*c.says == 0) {
            EXPECT_TRUE(refusal.isEmpty()) << qPrintable(refusal);
        } else {
            EXPECT_TRUE(refusal.startsWith("big.png: a picture of ")) << qPrintable(refusal);
            EXPECT_TRUE(refusal.contains(QLatin1String(c.says))) << qPrintable(refusal);
        }
    }
    EXPECT_EQ(CheckRoomFor(Path("fits.png"), StreamedFormat::Tiff, 20000, 15000), QString());
    EXPECT_FALSE(CheckRoomFor(Path("no/such/folder/a.png"), StreamedFormat::Png, 8, 8).isEmpty());
}

// Memory for a poster is a few bands, whatever its height: the process's own peak grows
// by no more than the bands in flight and the PNG writer's buffers.
TEST_F(PictureFiles, APosterNeedsOnlyAFewBandsOfMemory)
{
    rusage before {};
    getrusage(RUSAGE_SELF, &before);
    // Far out, so that most points leave at once and the test stays quick.
    const PictureSpec poster = MakeSpec(20000, 15000, {-0.5, 0.0, 0.25}, false);
    Write(Path("poster.png"), poster);
    rusage after {};
    getrusage(RUSAGE_SELF, &after);
    const double grownMiB = double(after.ru_maxrss - before.ru_maxrss) / 1024.0;
    const double boundMiB = double(kBandsInFlight * kBandBytes) / 1048576.0 + 8.0;
    std::printf("peak memory grew by %.1f MiB (bound %.1f MiB)\n", grownMiB, boundMiB);

    // Rows from the top, the middle and the bottom are the picture's.
    QFile file(Path("poster.png"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    IndexedPngReader reader(file);
    ASSERT_TRUE(reader.Ok());
    ASSERT_EQ(reader.Width(), 20000);
    ASSERT_EQ(reader.Height(), 15000);
    const PictureSpec pictureSpec {poster.location, 20000, 15000, false};
    std::vector<std::uint8_t> row(20000), expected(20000);
    for (int y = 0; y < 15000; ++y) {
        ASSERT_TRUE(reader.ReadRows(row.data(), 20000, 1));
        if (y != 0 && y != 7499 && y != 14999)
            continue;
        IndexRowBand(progress, pictureSpec, y, y + 1, expected.data(), 20000,
                     DefaultRenderSettings());
        EXPECT_TRUE(row == expected) << "row " << y;
    }
    // The rows above were checked in every build; only the bound needs a plain process.
    if constexpr (zorve::test::kThreadSanitizer)
        GTEST_SKIP() << "memory bound not checked: ThreadSanitizer's shadow memory is counted "
                        "in the process's peak, several times what the bands take";
    if constexpr (zorve::test::kAddressSanitizer)
        GTEST_SKIP() << "memory bound not checked: AddressSanitizer keeps freed blocks in its "
                        "quarantine and pads every block, so the peak is not the program's own";
    EXPECT_LE(grownMiB, boundMiB);
}

} // namespace
