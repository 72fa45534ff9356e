// SPDX-License-Identifier: MIT
// Joining the row tiles of one picture, made as separate jobs, into the whole picture.
#pragma once

#include "engine/colors.h"
#include "engine/render_progress.h"
#include "picture_files.h"

#include <QByteArray>
#include <QSize>
#include <QString>
#include <QStringList>
#include <vector>

// Tiles found to belong together, and where they go.
struct MergePlan
{
    QString path;
    StreamedFormat format = StreamedFormat::Png;
    QStringList tiles;
    QByteArray picture; // what the tiles say of their picture
    QSize size;
    std::vector<COLORREF> palette;
};

// Checks that tiles are the files of --tile 1/N to N/N of one picture, in that order,
// and that path (.png or .tif) can take it. Refuses tiles that do not belong together
// (another picture, another count, a wrong place, a wrong size) naming the first
// culprit. Empty on success, with plan filled in; else one line.
QString PlanMerge(const QString &path, const QStringList &tiles, MergePlan &plan);

// Joins the tiles of the plan into its path, streaming: a few bands of rows in
// memory at a time. Empty on success, else one line; the saving rules are those of
// SavePicture. progress gets one StepIt per row.
QString MergeTiles(const MergePlan &plan, RenderProgress &progress);
