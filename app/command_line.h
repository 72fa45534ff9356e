// SPDX-License-Identifier: MIT
// What the command line asks for, parsed without a window.
#pragma once

#include "engine/location.h"
#include "engine/picture_description.h"
#include "picture/streamed_render.h"

#include <QSize>
#include <QString>
#include <QStringList>
#include <optional>

// What the command line asks for. Parsing is pure so it can be tested without a window.
struct CommandLineRequest
{
    enum class Action { StartWindow, Render, Merge, Print, ShowHelp, ShowVersion };
    Action action = Action::StartWindow;

    // StartWindow: the document to open, empty for none. Print: the document to print.
    QString documentPath;
    // Print: the printer, empty for the default one.
    QString printerName;

    // Render: where to write and what to draw. A location or bounded switch that
    // the command line leaves out is taken from the stored settings.
    QString outputPath;
    QSize size {640, 480};
    std::optional<Location> location;
    std::optional<bool> bounded;
    // Render and Print: the iteration limit; the stored one when left out.
    std::optional<int> limit;
    // Render: the palette (a built-in name or a .map file), colouring rule, density
    // and offset; the stored ones when left out.
    std::optional<QString> palette;
    std::optional<ColouringRule> colouring;
    std::optional<double> density;
    std::optional<int> offset;
    // --supersample K: each pixel the mean of K x K of the picture at K times the size.
    std::optional<int> supersample;
    // --tile I/N: only band I of N row bands of the picture.
    std::optional<TileChoice> tile;
    // --zoom-to X,Y,SCALE --frames N [--frame K]: frames of a zoom from the location to
    // zoomTarget; frame K alone when given.
    std::optional<Location> zoomTarget;
    int frames = 0;
    std::optional<int> frame;

    // Merge: the tiles to join into outputPath, in order.
    QStringList tilePaths;

    // --verify N: N pixels of each picture recomputed by the plain loop and compared.
    std::optional<int> verify;

    // --quiet: no progress line.
    bool quiet = false;

    // Set when the arguments are not usable: one line for the user.
    QString error;
};

// arguments excludes the program name.
CommandLineRequest ParseCommandLine(const QStringList &arguments);

QString CommandLineHelpText();
QString VersionText();
