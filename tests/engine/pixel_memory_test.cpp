// SPDX-License-Identifier: MIT
// Tests of the memory of large pictures.
#include "engine/location.h"
#include "engine/picture.h"
#include "engine/pixel_memory.h"
#include "literal_reference.h"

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

} // namespace
