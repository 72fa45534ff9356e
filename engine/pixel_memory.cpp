// SPDX-License-Identifier: MIT
// Picture memory of its own for large pictures, faulted in on all threads.
#include "pixel_memory.h"

#include <cstdlib>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace {

constexpr std::size_t kLargePage = std::size_t(2) << 20;

void FreePixels(void *pixels)
{
    std::free(pixels);
}

} // namespace

std::unique_ptr<QImage> NewRgb32Image(int width, int height)
{
    if (width <= 0 || height <= 0)
        return nullptr;
    const std::size_t bytesPerLine = std::size_t(width) * 4;
    const std::size_t bytes = bytesPerLine * std::size_t(height);
    if (bytes >= kOwnMemoryBytes) {
        const std::size_t rounded = (bytes + kLargePage - 1) / kLargePage * kLargePage;
        if (void *pixels = std::aligned_alloc(kLargePage, rounded)) {
#ifdef __linux__
            madvise(pixels, rounded, MADV_HUGEPAGE); // only a hint: small pages if refused
#endif
            auto image = std::make_unique<QImage>(static_cast<uchar *>(pixels), width, height,
                                                  qsizetype(bytesPerLine), QImage::Format_RGB32,
                                                  FreePixels, pixels);
            if (!image->isNull())
                return image;
            image.reset();
            std::free(pixels);
        }
    }
    auto image = std::make_unique<QImage>(width, height, QImage::Format_RGB32);
    if (image->isNull())
        return nullptr;
    return image;
}
