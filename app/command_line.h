// Zorve - an explorer of the Mandelbrot set.
#pragma once

#include "engine/location.h"

#include <QSize>
#include <QString>
#include <QStringList>
#include <optional>

// What the command line asks for. Parsing is pure so it can be tested without a window.
struct CommandLineRequest
{
    enum class Action { StartWindow, Render, ShowHelp, ShowVersion };
    Action action = Action::StartWindow;

    // StartWindow: the document to open, empty for none.
    QString documentPath;

    // Render: where to write and what to draw. A location or bounded switch that
    // the command line leaves out is taken from the stored settings.
    QString outputPath;
    QSize size {640, 480};
    std::optional<Location> location;
    std::optional<bool> bounded;

    // Set when the arguments are not usable: one line for the user.
    QString error;
};

// arguments excludes the program name.
CommandLineRequest ParseCommandLine(const QStringList &arguments);

QString CommandLineHelpText();
QString VersionText();
