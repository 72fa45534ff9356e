// SPDX-License-Identifier: MIT
// Supersampled rows: the larger picture's rows computed a few at a time and averaged in blocks.
#include "supersample.h"

#include "colouring.h"
#include "picture_description.h"
#include "row_band.h"

#include <algorithm>
#include <vector>

namespace {

// Steps the caller's progress once for every `rows` rows of the larger picture, and
// passes its cancellation on.
class BlockProgress final : public RenderProgress
{
public:
    BlockProgress(RenderProgress &outer, int rows)
        : m_outer(outer)
        , m_rows(rows)
    { }
    void StepIt() override
    {
        // With m_rows 3, the outer progress is stepped after rows 3, 6 and so on. The plain
        // counter relies on StepIt coming from the one thread that called the render; Cancelled,
        // asked on every render thread, leaves it alone.
        if (++m_stepped == m_rows) {
            m_stepped = 0;
            m_outer.StepIt();
        }
    }
    bool Cancelled() const override { return m_outer.Cancelled(); }

private:
    RenderProgress &m_outer;
    const int m_rows;
    int m_stepped = 0;
};

} // namespace

bool HasColoursBeyondPalette(const PictureSpec &pictureSpec)
{
    // A mean of several palette colours is in general not itself a palette colour.
    return pictureSpec.supersample > 1 || pictureSpec.colouring.rule == ColouringRule::Smooth;
}

void PictureRgbRows(RenderProgress &progress, const PictureSpec &pictureSpec, int firstRow,
                    int endRow, std::uint8_t *rgb, std::ptrdiff_t stride,
                    const RenderSettings &settings)
{
    // A supersample of 0 or less is treated as 1, which writes the rows straight into rgb.
    const int k = std::clamp(pictureSpec.supersample, 1, kMaxSupersample);
    if (k == 1) {
        RgbRowBand(progress, pictureSpec, firstRow, endRow, rgb, stride, settings);
        return;
    }
    PictureSpec large = pictureSpec;
    large.width = pictureSpec.width * k;
    large.height = pictureSpec.height * k;
    large.supersample = 1;
    // For example, width 1000 and k 2 give 6000 bytes a larger row and 12000 an output row, so a
    // pass takes 8388608 / 12000 = 699 output rows. At least one row is taken even when it exceeds
    // the budget, or the loop below would not advance.
    const std::size_t largeRowBytes = std::size_t(large.width) * 3;
    // Output rows a pass, each needing k rows of the larger picture.
    const int rowsAPass
        = int(std::max<std::size_t>(1, kSupersampleBytes / (largeRowBytes * std::size_t(k))));
    // Declared outside the loop so that later passes reuse its memory.
    std::vector<std::uint8_t> block;
    const unsigned blockPixels = unsigned(k) * unsigned(k);
    for (int first = firstRow; first < endRow; first += rowsAPass) {
        const int end = std::min(endRow, first + rowsAPass);
        block.resize(largeRowBytes * std::size_t(end - first) * std::size_t(k));
        BlockProgress blocks(progress, k);
        // Output row r covers larger rows r * k to r * k + k - 1: with k 3, output rows 10 and 11
        // need rows 30 to 35.
        RgbRowBand(blocks, large, first * k, end * k, block.data(), std::ptrdiff_t(largeRowBytes),
                   settings);
        // After a cancel, block may hold rows never computed, so none of this pass is averaged
        // into rgb.
        if (progress.Cancelled())
            return;
        for (int row = first; row < end; ++row) {
            // block starts at this pass's first row, but rgb starts at firstRow, hence the two
            // different offsets.
            const std::uint8_t *top = block.data() + largeRowBytes * std::size_t(row - first) * k;
            std::uint8_t *out = rgb + stride * (row - firstRow);
            for (int column = 0; column < pictureSpec.width; ++column) {
                for (int channel = 0; channel < 3; ++channel) {
                    // With k 2, samples 10, 10, 11, 11 sum to 42 and give (84 + 4) / 8 = 11; a sum
                    // of 41 gives 86 / 8 = 10.
                    unsigned sum = 0;
                    for (int dy = 0; dy < k; ++dy) {
                        const std::uint8_t *line = top + largeRowBytes * std::size_t(dy)
                            + std::size_t(column) * std::size_t(k) * 3 + std::size_t(channel);
                        for (int dx = 0; dx < k; ++dx)
                            sum += line[3 * dx];
                    }
                    // To nearest, halves up: floor((2 * sum + n) / (2 * n)).
                    out[3 * column + channel]
                        = std::uint8_t((2 * sum + blockPixels) / (2 * blockPixels));
                }
            }
        }
    }
}
