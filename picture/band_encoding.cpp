// SPDX-License-Identifier: MIT
// A band's pieces encoded on the render threads, each by the thread that readies its indices.
#include "band_encoding.h"

#include "engine/worker_pool.h"

// Asks the sink how the band is cut up, then either converts the whole band on the calling thread
// or runs one job per piece, which converts its area and encodes it into its own element of
// band.pieces.
void EncodeBand(PictureSink &sink, Band &band, int width, int firstRow, int threads,
                const AreaToIndices &toIndices)
{
    const std::vector<PieceArea> areas = sink.Pieces(firstRow, band.rows);
    if (areas.empty()) {
        if (toIndices)
            toIndices(band.indices.data(), width, width, band.rows);
        return;
    }
    band.pieces.resize(areas.size());
    const std::function<void(int, int)> encode = [&](int piece, int participant) {
        const PieceArea &area = areas[std::size_t(piece)];
        // With a width of 100, an area at top 2, left 30 starts at byte 230.
        std::uint8_t *first = band.indices.data() + std::ptrdiff_t(area.top) * width + area.left;
        if (toIndices)
            toIndices(first, width, area.columns, area.rows);
        sink.EncodePiece(band.indices.data(), width, area, participant,
                         band.pieces[std::size_t(piece)]);
    };
    WorkerPool::Instance().RunRows(threads, int(areas.size()), encode, [] {});
}
