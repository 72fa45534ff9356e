// SPDX-License-Identifier: MIT
// Pictures of any size rendered in bands of rows, each band written while the next is computed.
#pragma once

#include "band_ring.h"
#include "engine/location.h"
#include "engine/render_progress.h"
#include "engine/render_settings.h"
#include "picture_sink.h"

#include <QSize>
#include <QString>
#include <cstddef>
#include <optional>

// What picture: size, location and the bounded switch.
struct PictureRequest
{
    QSize size;
    Location location;
    bool bounded = false;
};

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

// The texts that say which picture a file shows, and which tile of it.
PictureTexts PictureIdentity(const PictureRequest &request, std::optional<TileChoice> tile);

// Renders the rows of the tile (the whole picture when none) and writes them to path
// (PNG or TIFF by its extension) band by band. Empty on success, else one line; the
// saving rules are those of SavePicture. Once progress is cancelled no more bands are
// computed and the file is not written.
QString StreamPicture(const QString &path, const PictureRequest &request,
                      std::optional<TileChoice> tile, RenderProgress &progress,
                      const RenderSettings &settings = DefaultRenderSettings());
