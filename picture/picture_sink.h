// SPDX-License-Identifier: MIT
// A picture file written band by band from palette indices, top row first.
#pragma once

#include "engine/colors.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <vector>

// Key and text pairs stored in the file beside the pixels (tiles carry what picture they
// belong to this way).
using PictureTexts = QList<QPair<QByteArray, QByteArray>>;

// What every streamed picture file is told before its first row.
struct PictureLayout
{
    int width = 0;
    int height = 0;
    std::vector<COLORREF> palette; // the colour of each index, at most 256
    PictureTexts texts;
};

class PictureSink
{
public:
    virtual ~PictureSink() = default;
    // rows rows of layout.width indices each, row k at indices + k * stride. Returns false
    // on the first failure; ErrorString then says why, and nothing more may be written.
    virtual bool WriteRows(const std::uint8_t *indices, std::ptrdiff_t stride, int rows) = 0;
    // After the last row: completes the file. False on failure, as WriteRows.
    virtual bool Finish() = 0;
    virtual QString ErrorString() const = 0;
};
