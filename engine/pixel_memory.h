// SPDX-License-Identifier: MIT
// Memory for large pictures in 2 MiB pages, and for a first picture faulted in ahead.
#pragma once

#include <QImage>
#include <cstddef>
#include <memory>

// Images of at least this many bytes get memory of their own, aligned to and marked
// for 2 MiB pages where the system offers them. The C library maps memory this
// large afresh for every allocation, so the render that first writes such a picture
// (a printed page) pays a page fault per 4 KiB: about half of the render on many
// threads, against one fault per 2 MiB with large pages. Smaller images come from
// the ordinary allocator, which reuses memory already touched.
inline constexpr std::size_t kOwnMemoryBytes = std::size_t(32) << 20;

// A new width x height RGB32 image, or null when its memory cannot be had. The
// pixels are left as the system hands them out.
std::unique_ptr<QImage> NewRgb32Image(int width, int height);

// Starts faulting in, on a thread of its own, the memory of a width x height RGB32
// image that the caller will ask for soon (the command line's picture): its start-up
// work goes on meanwhile, and the first picture then costs what a later one does
// instead of a page fault per 4 KiB. The next NewRgb32Image of that size takes the
// memory, waiting for the thread if it has not finished; images of other sizes leave
// it (it is freed at exit if never taken). A second call replaces the first. Sizes
// without a picture are ignored, and so are images of kOwnMemoryBytes and more: the
// render faults those in on all its threads, faster than one thread could ahead.
void PrepareRgb32Image(int width, int height);
