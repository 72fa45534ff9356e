// SPDX-License-Identifier: MIT
// Pictures of any size rendered in bands of rows, each band written while the next is computed.
#pragma once

#include "band_ring.h"
#include "engine/picture_description.h"
#include "engine/render_progress.h"
#include "engine/render_settings.h"
#include "picture_files.h"
#include "picture_sink.h"

#include <QSize>
#include <QString>
#include <cstddef>
#include <optional>

// The largest picture side made in bands, in pixels.
inline constexpr int kMaxPictureSide = 1000000;

// Band index of count row bands (index from 1 to count).
struct TileChoice
{
    int index = 1;
    int count = 1;
    friend bool operator==(const TileChoice &, const TileChoice &) = default;
};

// Rows first to end - 1 of a picture.
struct RowRange
{
    int first = 0;
    int end = 0;
    int Rows() const { return end - first; }
    friend bool operator==(const RowRange &, const RowRange &) = default;
};

// Band I of N holds rows floor((I - 1) * H / N) up to floor(I * H / N).
RowRange TileRows(int height, TileChoice tile);

// Memory for rows in flight: kBandsInFlight bands of BandRows rows, each a byte a
// pixel. Peak memory beyond the program itself stays within about
// kBandsInFlight * kBandBytes (or 3 rows when a row alone is larger) plus the
// format's own: for PNG about 2 rows and 1.5 MiB, for TIFF a row of 256-pixel tiles.
inline constexpr std::size_t kBandBytes = std::size_t(4) << 20;
// A picture comes in at least this many bands (rows allowing), so that encoding even a
// small one overlaps computing its later bands.
inline constexpr int kBandsAPicture = 8;
// The rows of each band (the last may hold fewer) of a picture of width x rows.
int BandRows(int width, int rows);
// The same for a file of the format: TIFF bands hold whole rows of tiles, so that
// their tiles are deflated on the render threads, where a row of tiles is small
// enough to hold kBandsInFlight of.
int BandRowsFor(StreamedFormat format, int width, int rows);

// The texts that say which picture a file shows, and which tile of it.
PictureTexts PictureIdentity(const PictureSpec &pictureSpec, std::optional<TileChoice> tile);

// The palette of the pictureSpec's files, and the palette indices of its rows firstRow to
// endRow - 1, row firstRow + k at indices + k * stride: the one place counts become
// the colours files are written in. progress gets one StepIt per row.
// Pictures whose colours lie between the palette's entries (smooth colouring,
// supersampling) are written without a palette: their files hold red, green and blue, 3 channels,
// where the others hold 1, the index. Whether a picture has at most 256 colours is
// so known before its first row, as a file streamed band by band needs it.
std::vector<COLORREF> PicturePalette(const PictureSpec &pictureSpec);
int PictureChannels(const PictureSpec &pictureSpec);
void IndexRows(const PictureSpec &pictureSpec, int firstRow, int endRow, std::uint8_t *indices,
               std::ptrdiff_t stride, RenderProgress &progress, const RenderSettings &settings);

// Renders the rows of the tile (the whole picture when none) and writes them to path
// (PNG or TIFF by its extension) band by band, with the saving rules of SavePicture.
// Once progress is cancelled no more bands are computed and the file is not written.
WriteResult StreamPicture(const QString &path, const PictureSpec &pictureSpec,
                          std::optional<TileChoice> tile, RenderProgress &progress,
                          const RenderSettings &settings);
