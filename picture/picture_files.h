// SPDX-License-Identifier: MIT
// Saving streamed picture files: formats, room on the disk, the commit of a finished file.
#pragma once

#include "picture_sink.h"

#include <QString>
#include <functional>
#include <optional>

// What became of a picture file.
struct WriteResult
{
    enum class Outcome { Written, Cancelled, Failed };
    Outcome outcome = Outcome::Written;
    // Failed: one line naming the file and the reason; otherwise empty.
    QString reason;

    static WriteResult Failed(const QString &reason) { return {Outcome::Failed, reason}; }
    static WriteResult Cancelled() { return {Outcome::Cancelled, {}}; }
    bool IsWritten() const { return outcome == Outcome::Written; }
};

// The formats written band by band, whatever the picture's size.
enum class StreamedFormat { Png, Tiff };

std::optional<StreamedFormat> StreamedFormatFor(const QString &path);

// Empty when a picture file of width x height in this format can fit where path
// names; otherwise one line saying why not. Compressed formats are checked with the
// smallest file they could be, so a refusal is certain.
QString CheckRoomFor(const QString &path, StreamedFormat format, int width, int height);
// The same judgement for a file system with availableBytes free whose files may have
// fileSizeBits bits of size (as pathconf's FILESIZEBITS; 0 or less: unknown).
QString RoomRefusal(const QString &path, StreamedFormat format, int width, int height,
                    double availableBytes, long fileSizeBits);

// Writes path through a sink of the format: writeRows hands it every row and returns
// false when it has to stop (with the sink's error, or its own whole line in `error`). The file
// replaces path only when everything was written; otherwise the old file stays and the
// result names the reason. Empty on success.
using RowWriter = std::function<bool(PictureSink &sink, QString &error)>;
QString SavePicture(const QString &path, StreamedFormat format, const PictureLayout &layout,
                    const RowWriter &writeRows);
