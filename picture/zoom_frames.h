// SPDX-License-Identifier: MIT
// The frames of a zoom movie: each frame's location and file name.
#pragma once

#include "engine/location.h"

#include <QString>

// The location of frame k (0 to frames - 1) of a zoom from start to target: the scale
// grows geometrically, by the same factor each frame, and the centre moves so that
// the zoom closes in on one fixed point of the plane (straight along when the scale
// stays). Frame 0 is start and the last frame target, exactly; any frame comes out
// the same whether it is computed alone or in a run.
Location FrameLocation(const Location &start, const Location &target, int frames, int k);

// path with the frame number before its extension: zoom.png -> zoom-0042.png, with at
// least 4 digits and as many as the last frame's number needs.
QString FramePath(const QString &path, int frames, int k);
