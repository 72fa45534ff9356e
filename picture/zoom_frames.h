// SPDX-License-Identifier: MIT
// The frames of a zoom movie: each frame's location and file name.
#pragma once

#include "engine/location.h"

#include <QString>

// The location of frame k (0 to frames - 1) of a zoom from start to target in pictures of
// width x height: the scale grows geometrically, by the same factor each frame, and the
// centre moves so that the zoom closes in on one fixed point of the plane (straight along
// when the scale stays). Frame 0 is start and the last frame target, exactly; any frame
// comes out the same whether it is computed alone or in a run.
//
// A zoom whose two ends are doubles and whose pictures of both ends are computed in
// doubles is computed in doubles, in the order of the comments in the code. Any other
// (an end with digits past the doubles, or a picture past what doubles place) is
// computed with every digit: the scale as exp(log s0 + t (log s1 - log s0)), the centre
// by the same formula, in enough bits for the deeper end, each frame's centre then kept
// to the digits its own picture needs.
Location FrameLocation(const Location &start, const Location &target, int frames, int k, int width,
                       int height);

// path with the frame number before its extension: zoom.png -> zoom-0042.png, with at
// least 4 digits and as many as the last frame's number needs.
QString FramePath(const QString &path, int frames, int k);
