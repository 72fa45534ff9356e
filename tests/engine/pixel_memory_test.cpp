// SPDX-License-Identifier: MIT
// Tests of the memory of large pictures.
#include "engine/location.h"
#include "engine/picture.h"
#include "engine/pixel_memory.h"
#include "literal_reference.h"

#include <cstdint>
#include <gtest/gtest.h>

namespace {

TEST(PixelMemory, ImagesOfEverySizeAreWholeRgb32)
{
    struct Case
    {
        int width, height;
        bool made;
    };
    // 2900 x 2900 and 4800 x 3600 take memory of their own (32 MiB and more).
    for (const Case c : {Case {1, 1, true}, Case {300, 200, true}, Case {2900, 2900, true},
                         Case {4800, 3600, true}, Case {0, 10, false}, Case {10, -1, false}}) {
        const std::unique_ptr<QImage> image = NewRgb32Image(c.width, c.height);
        ASSERT_EQ(image != nullptr, c.made) << c.width << "x" << c.height;
        if (!image)
            continue;
        EXPECT_EQ(image->size(), QSize(c.width, c.height));
        EXPECT_EQ(image->format(), QImage::Format_RGB32);
        EXPECT_EQ(image->bytesPerLine(), qsizetype(c.width) * 4);
        // The last pixel can be written and read back.
        image->setPixel(c.width - 1, c.height - 1, 0xFF123456u);
        EXPECT_EQ(image->pixel(c.width - 1, c.height - 1), 0xFF123456u);
    }
}

TEST(PixelMemory, ALargePictureIsExactAndItsCopyOutlivesIt)
{
    // Far outside the set every pixel escapes at once, so the literal picture is cheap.
    // Just above the size from which the picture has memory of its own.
    const int width = 2900, height = 2900;
    static_assert(std::size_t(width) * height * 4 >= kOwnMemoryBytes);
    const PlaneGrid grid = PlaneGridFor({9.0, 9.0, 2.0}, width, height);
    QImage copy;
    {
        CPicture picture;
        NoProgress progress;
        picture.Render(progress, width, height, grid.x0, grid.y0, grid.step,
                       RenderSettings {BestKernel(), 4});
        ASSERT_TRUE(picture.HasBitmap());
        copy = *picture.Bitmap();
        // A second render of the same size writes the same memory again.
        picture.Render(progress, width, height, grid.x0, grid.y0, grid.step,
                       RenderSettings {BestKernel(), 4});
    }
    EXPECT_EQ(copy, zorve::test::LiteralPicture(width, height, grid.x0, grid.y0, grid.step, false));
}

bool OnPreparedMemory(const QImage &image)
{
    // Prepared memory starts on a 2 MiB boundary; a small image from the ordinary
    // allocator never does (its block begins after the allocator's header).
    return std::uintptr_t(image.constBits()) % (std::uintptr_t(2) << 20) == 0;
}

// Whether a new image of this size lands on prepared memory.
bool NewImageOnPreparedMemory(int width, int height)
{
    const std::unique_ptr<QImage> image = NewRgb32Image(width, height);
    if (!image) {
        ADD_FAILURE() << "no " << width << "x" << height << " image";
        return false;
    }
    return OnPreparedMemory(*image);
}

TEST(PixelMemory, APreparedImageIsTakenOnceByItsOwnSizeOnly)
{
    PrepareRgb32Image(300, 200);
    // Another size neither takes it nor lets it go.
    EXPECT_FALSE(NewImageOnPreparedMemory(200, 300));
    const std::unique_ptr<QImage> prepared = NewRgb32Image(300, 200);
    ASSERT_TRUE(prepared);
    EXPECT_TRUE(OnPreparedMemory(*prepared));
    EXPECT_EQ(prepared->size(), QSize(300, 200));
    EXPECT_EQ(prepared->format(), QImage::Format_RGB32);
    EXPECT_EQ(prepared->bytesPerLine(), 300 * 4);
    prepared->setPixel(299, 199, 0xFF654321u);
    EXPECT_EQ(prepared->pixel(299, 199), 0xFF654321u);
    EXPECT_FALSE(NewImageOnPreparedMemory(300, 200));

    // Sizes without a picture, and pictures that get memory of their own, prepare
    // nothing; a second call replaces the first.
    for (const QSize size : {QSize(0, 5), QSize(5, -1), QSize(2900, 2900), QSize(1 << 15, 1 << 14)})
        PrepareRgb32Image(size.width(), size.height());
    PrepareRgb32Image(64, 64);
    PrepareRgb32Image(32, 32);
    EXPECT_FALSE(NewImageOnPreparedMemory(64, 64));
    EXPECT_TRUE(NewImageOnPreparedMemory(32, 32));
}

TEST(PixelMemory, APictureRenderedOnPreparedMemoryIsExact)
{
    const int width = 333, height = 211;
    const PlaneGrid grid = PlaneGridFor({-0.7453, 0.1127, 650.0}, width, height);
    PrepareRgb32Image(width, height);
    CPicture picture;
    NoProgress progress;
    picture.Render(progress, width, height, grid.x0, grid.y0, grid.step,
                   RenderSettings {BestKernel(), 4});
    ASSERT_TRUE(picture.HasBitmap());
    EXPECT_TRUE(OnPreparedMemory(*picture.Bitmap()));
    EXPECT_EQ(*picture.Bitmap(),
              zorve::test::LiteralPicture(width, height, grid.x0, grid.y0, grid.step, false));
}

} // namespace
