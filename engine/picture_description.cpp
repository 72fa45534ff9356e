// SPDX-License-Identifier: MIT
// PictureSpec's identity text.
#include "picture_description.h"

#include "deep_location.h"

// Writes size, location and the bounded switch every time, then appends the other parts in a fixed
// order, each only when it has something to add to the defaults.
std::string PictureSpec::Identity() const
{
    std::string text = std::to_string(width) + 'x' + std::to_string(height) + " at "
        + LocationText(location) + (bounded ? " bounded" : " unbounded");
    if (limit != kDefaultIterationLimit)
        text += " limit " + std::to_string(limit);
    const std::string colours = colouring.Identity();
    if (!colours.empty())
        text += ' ' + colours;
    if (supersample != 1)
        text += " supersample " + std::to_string(supersample);
    return text;
}
