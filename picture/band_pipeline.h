// SPDX-License-Identifier: MIT
// Bands of a picture made, encoded and written on all threads at once, without a pause between
// bands.
#pragma once

#include "engine/render_progress.h"
#include "picture_sink.h"

#include <cstdint>
#include <functional>

// Makes row `row` (counted from 0, the file's first row) into `indices` (the file's width
// in bytes) on the thread with that participant number.
using RowMaker = std::function<void(int row, std::uint8_t *indices, int participant)>;

// Makes the rows rows of a file of width columns and writes them to sink in bands of
// bandRows rows (the last may hold fewer), on up to threads threads of the worker pool.
// Every thread takes the most urgent work there is: a piece of the oldest band whose rows
// are all made, else the next row to make. A band is written, by whichever thread
// finished it, as soon as the bands before it are, so that the next band's rows are made
// while this band's pieces are encoded and written: no thread waits for a band's last row.
// At most kBandsInFlight bands are in memory at once. The bytes do not depend on threads.
// progress gets a StepIt per made row on the calling thread; once it is cancelled, no
// more rows are begun, and those left are stepped at the end. False when cancelled or when the sink
// failed (its error stays with it). sink.PrepareParticipants is told the participants here.
bool MakeAndWriteBands(PictureSink &sink, int width, int rows, int bandRows, int threads,
                       const RowMaker &makeRow, RenderProgress &progress);
