// SPDX-License-Identifier: MIT
// A one-page PDF document of pictures, written without a painter: indexed pictures as 4 or 8
// bits a pixel, deflated in blocks on several threads.
#pragma once

#include "framework/base/indexed_picture.h"

#include <QByteArray>
#include <QIODevice>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <vector>

// The bits a pixel an indexed picture of that many colours is stored with: 4 up to 16
// colours, else 8.
int IndexBitsFor(std::size_t colours);

// Rows of 8-bit samples packed to bits a sample (4 or 8, each row starting on a byte, the
// first sample in the high bits) and deflated as one zlib stream: independent blocks of rows
// on up to `threads` threads, each ending on a byte boundary, joined with their Adler-32
// checksums combined. It inflates to the packed rows whatever the thread count.
QByteArray DeflatePackedRows(const IndexedPicture &picture, int bits, int threads);

// One page: its size in points, and pictures placed on it in points from its top-left corner.
class PdfPage
{
public:
    explicit PdfPage(QSizeF pagePoints);

    // place: the picture's top-left corner; size: the area it covers, both in points.
    void AddIndexedPicture(const IndexedPicture &picture, QPointF place, QSizeF size, int threads);
    // A picture of 8-bit RGB samples, 3 bytes a pixel, row r at rgb + r * stride,
    // deflated on up to `threads` threads.
    void AddRgbPicture(int width, int height, const std::uint8_t *rgb, std::ptrdiff_t stride,
                       QPointF place, QSizeF size, int threads = 1);

    // The whole document; Info holds title and creator when they are not empty.
    QByteArray Document(const QString &title, const QString &creator) const;
    // The document written to device; false when a write failed.
    bool WriteTo(QIODevice &device, const QString &title, const QString &creator) const;

private:
    struct Image
    {
        QByteArray dictionary; // without /Length
        QByteArray data;
        QPointF place;
        QSizeF size;
    };

    QSizeF m_pagePoints;
    std::vector<Image> m_images;
};
