// SPDX-License-Identifier: MIT
// A band's pieces encoded on the render threads, each by the thread that readies its indices.
#pragma once

#include "band_ring.h"
#include "picture_sink.h"

#include <cstddef>
#include <cstdint>
#include <functional>

// Turns the counts of an area (columns x rows, row k at first + k * stride) into
// palette indices in place.
using AreaToIndices
    = std::function<void(std::uint8_t *first, std::ptrdiff_t stride, int columns, int rows)>;

// Readies band (firstRow rows into the picture) for writing: each of the sink's pieces
// gets its indices from toIndices (when given) and is encoded, on up to threads
// threads. A sink without pieces gets the band's indices as they are, toIndices
// applied on the calling thread. sink.PrepareParticipants must have been told
// WorkerPool::MaxParticipants(threads) before.
void EncodeBand(PictureSink &sink, Band &band, int width, int firstRow, int threads,
                const AreaToIndices &toIndices);
