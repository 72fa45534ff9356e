// SPDX-License-Identifier: MIT
// CPicture: the picture of one location and size, computed row by row.
#pragma once

#include "colouring.h"
#include "picture_description.h"
#include "render_progress.h"
#include "render_settings.h"

#include <QImage>
#include <memory>

// The picture of the Mandelbrot set for one location and size, kept until the
// next render. Its bitmap is a width x height RGB image; it is absent before the
// first render and after a render whose bitmap could not be made.
class CPicture
{
public:
    // Bitmaps above this many pixels (1 GiB of pixels) are refused as impossible,
    // so a huge print area fails cleanly instead of exhausting memory.
    static constexpr long long kMaxPixels = 1LL << 28;

    CPicture();
    virtual ~CPicture();
    CPicture(const CPicture &) = delete;
    CPicture &operator=(const CPicture &) = delete;
    // Moved (and so swapped) whole: a finished picture handed from a render thread
    // to the window keeps its bitmap without a copy.
    CPicture(CPicture &&) noexcept;
    CPicture &operator=(CPicture &&) noexcept;

    // Computes the picture the pictureSpec describes (its grid, limit, bounded switch and
    // colouring) row by row; progress gets one StepIt per row (also when width <= 0,
    // none when height <= 0), on the calling thread. Returns when all rows are done.
    // Workers only compute rows into the bitmap's pixels; the picture is the same
    // whatever the settings.
    void Render(RenderProgress &progress, const PictureSpec &pictureSpec,
                const RenderSettings &settings = DefaultRenderSettings());
    // Every block-th pixel of every block-th row of the pictureSpec's picture (see
    // ForEachSampledRowOf), in its limit and colours: a preview that a deep picture makes
    // from the reference its render then takes. block: a power of two.
    void RenderSampled(RenderProgress &progress, const PictureSpec &pictureSpec, int block,
                       const RenderSettings &settings = DefaultRenderSettings());
    // What the last render of a pictureSpec computed.
    const PictureSpec &ComputedSpec() const { return m_spec; }

    // The picture sampled on a grid given as its column 0, row 0 point and step, at
    // the default limit and colouring, with the `bounded` member as the switch.
    void Render(RenderProgress &progress, int width, int height, double x0, double y0, double step,
                const RenderSettings &settings = DefaultRenderSettings());

    // The colour of one pixel under the last render's grid, limit and colouring and
    // the current bounded flag.
    COLORREF PixelColor(int column, int row) const;

    const QImage *Bitmap() const { return m_bitmap.get(); }
    bool HasBitmap() const { return m_bitmap != nullptr; }

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    double X0() const { return m_x0; }
    double Y0() const { return m_y0; }
    double Step() const { return m_step; }

    // Counts that reach the limit get the bounded colour. The owner sets it.
    bool bounded = false;

private:
    void RenderGrid(RenderProgress &progress, int width, int height, const PlaneGrid &grid,
                    int limit, const Colouring &colouring, const RenderSettings &settings,
                    const PictureSpec *pictureSpec = nullptr, int block = 1);

    PictureSpec m_spec;
    // The limit and colouring of the last render, whichever form it came through.
    int m_limit = kDefaultIterationLimit;
    Colouring m_colouring;
    std::unique_ptr<QImage> m_bitmap;
    int m_width = 0;
    int m_height = 0;
    double m_x0 = 0.0;
    double m_y0 = 0.0;
    double m_step = 0.0;
};

// Starts the render threads now and has each of them compute a few rows of a tiny
// picture (about 0.1 ms), for a program that renders soon after it starts and has
// other start-up work to do meanwhile: its first picture then does not wait for
// threads to be created or for their first memory.
void WarmUpRenderThreads();
