// SPDX-License-Identifier: MIT
// The frames of a zoom movie: each frame's location and file name.
#include "zoom_frames.h"

#include <QFileInfo>
#include <algorithm>
#include <cmath>

Location FrameLocation(const Location &start, const Location &target, int frames, int k)
{
    if (k <= 0)
        return start;
    if (k >= frames - 1)
        return target;
    const double t = double(k) / double(frames - 1);
    const double scale = start.scale * std::pow(target.scale / start.scale, t);
    // The centre c(s) = F + (c0 - F) * (s0 / s) keeps the plane point F in place on the
    // screen; with u = (1 - s0 / s) / (1 - s0 / s1) that is c0 + (c1 - c0) * u, which
    // also holds when the scale barely changes (there u -> t).
    const double whole = 1.0 - (start.scale / target.scale);
    const double u = std::abs(whole) < 1e-9 ? t : (1.0 - (start.scale / scale)) / whole;
    return {start.x + ((target.x - start.x) * u), start.y + ((target.y - start.y) * u), scale};
}

QString FramePath(const QString &path, int frames, int k)
{
    const int digits = std::max(4, int(QString::number(std::max(frames - 1, 0)).size()));
    const QFileInfo file(path);
    const QString suffix = file.suffix().isEmpty() ? QString() : QLatin1Char('.') + file.suffix();
    const QString stem = path.left(path.size() - suffix.size());
    return QStringLiteral("%1-%2%3").arg(stem).arg(k, digits, 10, QLatin1Char('0')).arg(suffix);
}
