// SPDX-License-Identifier: MIT
// Picture memory of its own for large pictures, and the memory of a first picture faulted in ahead.
#include "pixel_memory.h"

#include <cstdlib>
#include <mutex>
#include <system_error>
#include <thread>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace {

constexpr std::size_t kLargePage = std::size_t(2) << 20;

void FreePixels(void *pixels)
{
    std::free(pixels);
}

std::size_t RoundedToLargePages(std::size_t bytes)
{
    return (bytes + kLargePage - 1) / kLargePage * kLargePage;
}

// Aligned to and marked for large pages, or null.
void *NewPixelMemory(std::size_t rounded)
{
    void *pixels = std::aligned_alloc(kLargePage, rounded);
#ifdef __linux__
    if (pixels)
        madvise(pixels, rounded, MADV_HUGEPAGE); // only a hint: small pages if refused
#endif
    return pixels;
}

// The memory of one image to come, and the thread that faults it in.
class PreparedImage
{
public:
    ~PreparedImage()
    {
        std::lock_guard lock(m_mutex);
        Finish();
        std::free(m_pixels);
    }

    void Prepare(int width, int height)
    {
        std::lock_guard lock(m_mutex);
        Finish();
        std::free(m_pixels);
        m_pixels = nullptr;
        m_width = width;
        m_height = height;
        const std::size_t rounded
            = RoundedToLargePages(std::size_t(width) * 4 * std::size_t(height));
        try {
            m_filler = std::thread([this, rounded] {
                if (void *pixels = NewPixelMemory(rounded)) {
                    for (std::size_t offset = 0; offset < rounded; offset += 4096)
                        static_cast<volatile unsigned char *>(pixels)[offset] = 0;
                    m_pixels = pixels; // read after join()
                }
            });
        } catch (const std::system_error &) {
            // No thread to be had: the picture faults its memory in as it is written.
        }
    }

    // The prepared memory if it is for width x height (the caller then owns it), else
    // null.
    void *Take(int width, int height)
    {
        std::lock_guard lock(m_mutex);
        if (m_width != width || m_height != height)
            return nullptr;
        Finish();
        void *pixels = m_pixels;
        m_pixels = nullptr;
        m_width = m_height = 0;
        return pixels;
    }

private:
    void Finish()
    {
        if (m_filler.joinable())
            m_filler.join();
    }

    std::mutex m_mutex;
    std::thread m_filler;
    void *m_pixels = nullptr;
    int m_width = 0, m_height = 0;
};

PreparedImage &ThePreparedImage()
{
    static PreparedImage prepared;
    return prepared;
}

std::unique_ptr<QImage> ImageOn(void *pixels, int width, int height, std::size_t bytesPerLine)
{
    auto image = std::make_unique<QImage>(static_cast<uchar *>(pixels), width, height,
                                          qsizetype(bytesPerLine), QImage::Format_RGB32, FreePixels,
                                          pixels);
    if (image->isNull()) {
        image.reset();
        std::free(pixels);
    }
    return image;
}

} // namespace

void PrepareRgb32Image(int width, int height)
{
    if (width <= 0 || height <= 0
        || std::size_t(width) * 4 * std::size_t(height) >= kOwnMemoryBytes)
        return;
    ThePreparedImage().Prepare(width, height);
}

std::unique_ptr<QImage> NewRgb32Image(int width, int height)
{
    if (width <= 0 || height <= 0)
        return nullptr;
    const std::size_t bytesPerLine = std::size_t(width) * 4;
    const std::size_t bytes = bytesPerLine * std::size_t(height);
    if (void *prepared = ThePreparedImage().Take(width, height))
        if (auto image = ImageOn(prepared, width, height, bytesPerLine))
            return image;
    if (bytes >= kOwnMemoryBytes) {
        if (void *pixels = NewPixelMemory(RoundedToLargePages(bytes)))
            if (auto image = ImageOn(pixels, width, height, bytesPerLine))
                return image;
    }
    auto image = std::make_unique<QImage>(width, height, QImage::Format_RGB32);
    if (image->isNull())
        return nullptr;
    return image;
}
