// Zorve - an explorer of the Mandelbrot set.
#include "picture.h"

#include "escape_time.h"

namespace {

std::unique_ptr<QImage> NewBitmap(int width, int height)
{
    if (width <= 0 || height <= 0)
        return nullptr;
    if (static_cast<long long>(width) * height > CPicture::kMaxPixels)
        return nullptr;
    auto bitmap = std::make_unique<QImage>(width, height, QImage::Format_RGB32);
    if (bitmap->isNull())
        return nullptr;
    bitmap->fill(ToArgb(kBackgroundColor));
    return bitmap;
}

} // namespace

CPicture::CPicture() = default;
CPicture::~CPicture() = default;

void CPicture::Render(RenderProgress &progress, int width, int height, double x0, double y0,
                      double step)
{
    m_width = width;
    m_height = height;
    m_x0 = x0;
    m_y0 = y0;
    m_step = step;
    m_bitmap.reset();
    m_bitmap = NewBitmap(width, height);

    for (int row = 0; row < height; ++row) {
        if (m_bitmap) {
            auto *line = reinterpret_cast<QRgb *>(m_bitmap->scanLine(row));
            for (int column = 0; column < width; ++column)
                line[column] = ToArgb(PixelColor(column, row));
        }
        progress.StepIt();
    }
}

COLORREF CPicture::PixelColor(int column, int row) const
{
    const double cx = (double(column) * m_step) + m_x0;
    const double cy = m_y0 - (double(row) * m_step);
    return CountColor(EscapeCount(cx, cy), bounded != 0);
}
