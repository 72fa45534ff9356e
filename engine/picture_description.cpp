// SPDX-License-Identifier: MIT
// PictureSpec's identity text.
#include "picture_description.h"

#include <QByteArray>
#include <QLocale>

namespace {

// The shortest text that reads back as the same double.
std::string ExactNumber(double value)
{
    return QByteArray::number(value, 'g', QLocale::FloatingPointShortest).toStdString();
}

} // namespace

std::string PictureSpec::Identity() const
{
    std::string text = std::to_string(width) + 'x' + std::to_string(height) + " at "
        + ExactNumber(location.x) + ',' + ExactNumber(location.y) + ','
        + ExactNumber(location.scale) + (bounded ? " bounded" : " unbounded");
    if (limit != kDefaultIterationLimit)
        text += " limit " + std::to_string(limit);
    const std::string colours = colouring.Identity();
    if (!colours.empty())
        text += ' ' + colours;
    if (supersample != 1)
        text += " supersample " + std::to_string(supersample);
    return text;
}
