// SPDX-License-Identifier: MIT
// Checking a picture against the plain escape-time loop at pixels spread over it.
#include "verify_picture.h"

#include "deep_location.h"
#include "escape_time.h"
#include "mpfr_literal.h"
#include "render_settings.h"
#include "row_band.h"
#include "worker_pool.h"

#include <algorithm>
#include <atomic>
#include <cmath>

std::vector<PixelPlace> VerifiedPixels(int width, int height, int count)
{
    std::vector<PixelPlace> places;
    if (width <= 0 || height <= 0 || count <= 0)
        return places;
    const long long pixels = (long long)width * height;
    if (count >= pixels) {
        places.reserve(std::size_t(pixels));
        for (int row = 0; row < height; ++row)
            for (int column = 0; column < width; ++column)
                places.push_back({column, row});
        return places;
    }
    places.reserve(std::size_t(count));
    const PixelPlace centre {width / 2, height / 2};
    places.push_back(centre);
    // Rows by columns, cells near square (rows / columns ~ height / width), at least count
    // cells; each side holds at most one cell a pixel, so the cells' middle pixels differ.
    int rows = int(std::lround(std::sqrt(double(count) * double(height) / double(width))));
    rows = std::clamp(rows, 1, height);
    const int columns = int(std::min<long long>(width, (count + rows - 1) / rows));
    rows = int(std::min<long long>(height, (count + columns - 1) / columns));
    std::vector<PixelPlace> cells;
    cells.reserve(std::size_t(rows) * std::size_t(columns));
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < columns; ++j) {
            const PixelPlace cell {int(((2LL * j + 1) * width) / (2LL * columns)),
                                   int(((2LL * i + 1) * height) / (2LL * rows))};
            if (!(cell == centre))
                cells.push_back(cell);
        }
    // count - 1 of them evenly spaced in row order, so that every part of the picture has some.
    const long long wanted = count - 1;
    for (long long k = 0; k < wanted; ++k)
        places.push_back(cells[std::size_t((k * (long long)cells.size()) / wanted)]);
    return places;
}

int LiteralCount(const PictureSpec &pictureSpec, PixelPlace place)
{
    const Location &location = pictureSpec.location;
    if (NeedsDeepPath(location, pictureSpec.width, pictureSpec.height))
        return ConvergedLiteralCount(
            DeepViewOf(location, pictureSpec.width, pictureSpec.height, pictureSpec.limit),
            place.column, place.row);
    const PlanePoint point = SamplePoint(pictureSpec.Grid(), place.column, place.row);
    return int(EscapeCount(point.x, point.y, pictureSpec.limit));
}

PictureRowCounts FileRowCounts(RenderProgress &progress)
{
    return [&progress](const PictureSpec &pictureSpec, int firstRow, int endRow, Count *counts) {
        CountRowBand(progress, pictureSpec, firstRow, endRow, counts, pictureSpec.width,
                     DefaultRenderSettings());
    };
}

VerifyOutcome VerifyPicture(const PictureSpec &pictureSpec, int count, int firstRow, int endRow,
                            RenderProgress &progress, const PictureRowCounts &rowCounts)
{
    std::vector<PixelPlace> places = VerifiedPixels(pictureSpec.width, pictureSpec.height, count);
    std::erase_if(places, [&](const PixelPlace &place) {
        return place.row < firstRow || place.row >= endRow;
    });
    // The picture's counts, a row at a time: only the rows that hold checked pixels.
    std::vector<Count> pictureCounts(places.size());
    std::vector<Count> row(std::size_t(std::max(pictureSpec.width, 0)));
    std::vector<std::size_t> order(places.size());
    for (std::size_t k = 0; k < order.size(); ++k)
        order[k] = k;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return places[a].row < places[b].row; });
    int counted = -1;
    for (const std::size_t k : order) {
        if (progress.Cancelled())
            return {};
        if (places[k].row != counted) {
            counted = places[k].row;
            rowCounts(pictureSpec, counted, counted + 1, row.data());
        }
        pictureCounts[k] = row[std::size_t(places[k].column)];
    }
    // The literal counts: MPFR loops, slow, so on every thread. A view no count can be
    // given (-1) differs from every picture count.
    constexpr int kNotComputed = -2;
    std::vector<int> literal(places.size(), kNotComputed);
    if (!places.empty())
        WorkerPool::Instance().RunRows(
            DefaultThreadCount(), int(places.size()),
            [&](int k, int) {
                if (!progress.Cancelled())
                    literal[std::size_t(k)] = LiteralCount(pictureSpec, places[std::size_t(k)]);
            },
            [] {});
    VerifyOutcome outcome;
    for (std::size_t k = 0; k < places.size(); ++k) {
        if (literal[k] == kNotComputed)
            continue;
        ++outcome.checked;
        if (Count(literal[k]) != pictureCounts[k])
            ++outcome.differing;
    }
    return outcome;
}
