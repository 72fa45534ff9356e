// SPDX-License-Identifier: MIT
// Bands of palette indices handed from the thread that makes them to a thread that writes them.
#pragma once

#include "picture_sink.h"

#include <cstdint>
#include <functional>
#include <vector>

// Bands in memory at once: here one being filled, one being written, one waiting between;
// in MakeAndWriteBands, those whose rows are being made, encoded or written.
inline constexpr int kBandsInFlight = 3;

struct Band
{
    std::vector<std::uint8_t> indices; // rows of the picture's width, one after another
    int rows = 0;
    // The band encoded ahead, when the sink encodes pieces: then written as these.
    std::vector<EncodedPiece> pieces;
};

// Fills bands of up to bandRows rows (offset: the band's first row, counted from 0) on
// the calling thread and writes each to sink on a thread of its own while the next is
// filled, so the slower of the two sets the pace. A band whose pieces fill encoded is
// written as those. fill receives a band sized for
// bandRows rows with rows already set. False when fill or the sink failed (the sink's
// error stays with it); without a thread to spare, fills and writes in turn.
using BandFiller = std::function<bool(Band &band, int offset)>;
bool WriteBands(PictureSink &sink, int width, int rows, int bandRows, const BandFiller &fill);
