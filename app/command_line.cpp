// SPDX-License-Identifier: MIT
// Parsing the command line into a request or one line of error, and the help text.
#include "command_line.h"

#include "picture_files.h"

#include <QRegularExpression>
#include <cmath>

namespace {

std::optional<double> ParseFiniteDouble(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<QSize> ParseSize(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^\\s*(\\d+)\\s*[xX]\\s*(\\d+)\\s*$"));
    const auto match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    bool okWidth = false, okHeight = false;
    const int width = match.captured(1).toInt(&okWidth);
    const int height = match.captured(2).toInt(&okHeight);
    if (!okWidth || !okHeight || width <= 0 || height <= 0)
        return std::nullopt;
    return QSize(width, height);
}

std::optional<Location> ParseLocation(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 3)
        return std::nullopt;
    const auto x = ParseFiniteDouble(parts[0]);
    const auto y = ParseFiniteDouble(parts[1]);
    const auto scale = ParseFiniteDouble(parts[2]);
    if (!x || !y || !scale || *scale <= 0.0)
        return std::nullopt;
    return Location {*x, *y, *scale};
}

std::optional<TileChoice> ParseTile(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^\\s*(\\d+)\\s*/\\s*(\\d+)\\s*$"));
    const auto match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    bool okIndex = false, okCount = false;
    const int index = match.captured(1).toInt(&okIndex);
    const int count = match.captured(2).toInt(&okCount);
    if (!okIndex || !okCount || index < 1 || index > count)
        return std::nullopt;
    return TileChoice {index, count};
}

std::optional<int> ParseCount(const QString &text, int lowest)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok || value < lowest)
        return std::nullopt;
    return value;
}

CommandLineRequest Failure(const QString &message)
{
    CommandLineRequest request;
    request.error = message;
    return request;
}

} // namespace

CommandLineRequest ParseCommandLine(const QStringList &arguments)
{
    CommandLineRequest request;
    bool render = false;
    bool merge = false;
    bool sizeGiven = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        auto value = [&]() -> std::optional<QString> {
            if (i + 1 >= arguments.size())
                return std::nullopt;
            return arguments[++i];
        };
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
            request.action = CommandLineRequest::Action::ShowHelp;
            return request;
        }
        if (argument == QLatin1String("--version")) {
            request.action = CommandLineRequest::Action::ShowVersion;
            return request;
        }
        if (argument == QLatin1String("--render")) {
            const auto path = value();
            if (!path || path->isEmpty())
                return Failure(QStringLiteral("--render needs the name of the file to write"));
            render = true;
            request.outputPath = *path;
        } else if (argument == QLatin1String("--size")) {
            const auto text = value();
            const auto size = text ? ParseSize(*text) : std::nullopt;
            if (!size)
                return Failure(
                    QStringLiteral("--size needs two positive whole numbers, as in 640x480"));
            request.size = *size;
            sizeGiven = true;
        } else if (argument == QLatin1String("--location")) {
            const auto text = value();
            const auto location = text ? ParseLocation(*text) : std::nullopt;
            if (!location)
                return Failure(QStringLiteral("--location needs three numbers X,Y,SCALE with a "
                                              "positive scale, as in -0.75,0.1,20"));
            request.location = location;
        } else if (argument == QLatin1String("--bounded")) {
            request.bounded = true;
        } else if (argument == QLatin1String("--tile")) {
            const auto text = value();
            const auto tile = text ? ParseTile(*text) : std::nullopt;
            if (!tile)
                return Failure(QStringLiteral("--tile needs I/N with I from 1 to N, as in 3/8"));
            request.tile = tile;
        } else if (argument == QLatin1String("--zoom-to")) {
            const auto text = value();
            const auto target = text ? ParseLocation(*text) : std::nullopt;
            if (!target)
                return Failure(QStringLiteral("--zoom-to needs three numbers X,Y,SCALE with a "
                                              "positive scale, as in -0.75,0.1,2000"));
            request.zoomTarget = target;
        } else if (argument == QLatin1String("--frames")) {
            const auto text = value();
            const auto frames = text ? ParseCount(*text, 2) : std::nullopt;
            if (!frames)
                return Failure(QStringLiteral("--frames needs a whole number of at least 2"));
            request.frames = *frames;
        } else if (argument == QLatin1String("--frame")) {
            const auto text = value();
            const auto frame = text ? ParseCount(*text, 0) : std::nullopt;
            if (!frame)
                return Failure(QStringLiteral("--frame needs a frame number from 0 on"));
            request.frame = frame;
        } else if (argument == QLatin1String("--quiet")) {
            request.quiet = true;
        } else if (argument == QLatin1String("--merge")) {
            const auto path = value();
            if (!path || path->isEmpty())
                return Failure(QStringLiteral("--merge needs the file to write and the tiles"));
            merge = true;
            request.outputPath = *path;
            while (i + 1 < arguments.size() && !arguments[i + 1].startsWith(QLatin1Char('-')))
                request.tilePaths.append(arguments[++i]);
            if (request.tilePaths.isEmpty())
                return Failure(
                    QStringLiteral("--merge needs the tiles to join after %1").arg(*path));
        } else if (argument.startsWith(QLatin1Char('-')) && argument.size() > 1) {
            return Failure(QStringLiteral("unknown option %1 (try --help)").arg(argument));
        } else {
            if (!request.documentPath.isEmpty())
                return Failure(QStringLiteral("only one document can be opened"));
            request.documentPath = argument;
        }
    }
    const bool framesAsked = request.zoomTarget || request.frames > 0 || request.frame;
    if (merge) {
        if (render)
            return Failure(QStringLiteral("--merge and --render do not go together"));
        if (!request.documentPath.isEmpty())
            return Failure(QStringLiteral("--merge takes no document"));
        if (sizeGiven || request.location || request.bounded || request.tile || framesAsked)
            return Failure(QStringLiteral("--merge takes its picture from the tiles alone"));
        request.action = CommandLineRequest::Action::Merge;
        return request;
    }
    if (!render) {
        if (sizeGiven || request.location || request.bounded)
            return Failure(
                QStringLiteral("--size, --location and --bounded go with --render FILE"));
        if (request.tile || framesAsked || request.quiet)
            return Failure(QStringLiteral(
                "--tile, --zoom-to, --frames, --frame and --quiet go with --render FILE"));
        return request;
    }
    if (!request.documentPath.isEmpty())
        return Failure(QStringLiteral("--render takes no document"));
    if (request.size.width() > kMaxPictureSide || request.size.height() > kMaxPictureSide)
        return Failure(
            QStringLiteral("--size allows at most %1 pixels a side").arg(kMaxPictureSide));
    if (request.tile) {
        if (request.tile->count > request.size.height())
            return Failure(QStringLiteral("--tile: a picture of %1 rows has at most %1 tiles")
                               .arg(request.size.height()));
        if (StreamedFormatFor(request.outputPath) != StreamedFormat::Png)
            return Failure(QStringLiteral("--tile writes .png files, which --merge joins"));
        if (framesAsked)
            return Failure(QStringLiteral("--tile and --frames do not go together"));
    }
    if (framesAsked) {
        if (!request.zoomTarget || request.frames == 0)
            return Failure(QStringLiteral("a zoom needs both --zoom-to X,Y,SCALE and --frames N"));
        if (request.frame && *request.frame >= request.frames)
            return Failure(QStringLiteral("--frame must lie from 0 to %1").arg(request.frames - 1));
    }
    request.action = CommandLineRequest::Action::Render;
    return request;
}

QString CommandLineHelpText()
{
    return QStringLiteral(
        "Usage: zorve [DOCUMENT.zvr]\n"
        "       zorve --render FILE [--size WxH] [--location X,Y,SCALE] [--bounded]\n"
        "             [--tile I/N | --zoom-to X,Y,SCALE --frames N [--frame K]] [--quiet]\n"
        "       zorve --merge FILE TILE... [--quiet]\n"
        "\n"
        "Explore the Mandelbrot set.\n"
        "\n"
        "  DOCUMENT.zvr              open this favourites document\n"
        "  --render FILE             write the picture to FILE (.png, .tif, .bmp, .ppm, .jpg)\n"
        "                            and exit; .png and .tif are made in bands of rows,\n"
        "                            so they may be of any size\n"
        "  --size WxH                picture size in pixels (default 640x480, at most\n"
        "                            1000000 a side)\n"
        "  --location X,Y,SCALE      centre and scale (default: the last location shown)\n"
        "  --bounded                 colour the points of the set light yellow\n"
        "                            (default: as last shown)\n"
        "  --tile I/N                only row band I of N (from 1 to N), as a .png tile\n"
        "  --merge FILE TILE...      join the tiles 1 to N of one picture into FILE\n"
        "  --zoom-to X,Y,SCALE       make a zoom from --location to this location...\n"
        "  --frames N                ...in N frames, FILE-0000.png to FILE-<N-1>.png\n"
        "  --frame K                 only frame K (from 0 to N-1)\n"
        "  --quiet                   no progress line on the terminal\n"
        "  --help                    show this text\n"
        "  --version                 show the version\n");
}

QString VersionText()
{
    return QStringLiteral("Zorve " ZORVE_VERSION);
}
