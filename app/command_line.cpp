// SPDX-License-Identifier: MIT
// Parsing the command line into a request or one line of error, and the help text.
#include "command_line.h"

#include "picture_files.h"

#include <QRegularExpression>
#include <cmath>
#include <functional>
#include <vector>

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

namespace {

// The request being read and what only the parser needs to know of it.
struct Parse
{
    CommandLineRequest request;
    bool render = false;
    bool merge = false;
    bool sizeGiven = false;

    bool FramesAsked() const { return request.zoomTarget || request.frames > 0 || request.frame; }
};

// An option followed by one value: it takes the value, or refuses it with its line.
struct ValueOption
{
    const char *name;
    const char *refusal;
    std::function<bool(const QString &, Parse &)> take;
};

template<typename Value, typename Store>
std::function<bool(const QString &, Parse &)> Taking(std::optional<Value> (*parse)(const QString &),
                                                     Store store)
{
    return [parse, store](const QString &text, Parse &state) {
        const std::optional<Value> value = parse(text);
        if (value)
            store(state, *value);
        return value.has_value();
    };
}

std::optional<int> ParseFrames(const QString &text)
{
    return ParseCount(text, 2);
}

std::optional<int> ParseFrameNumber(const QString &text)
{
    return ParseCount(text, 0);
}

const std::vector<ValueOption> &ValueOptions()
{
    static const std::vector<ValueOption> options = {
        {"--size", "--size needs two positive whole numbers, as in 640x480",
         Taking(&ParseSize,
                [](Parse &state, QSize size) {
                    state.request.size = size;
                    state.sizeGiven = true;
                })},
        {"--location",
         "--location needs three numbers X,Y,SCALE with a positive scale, as in -0.75,0.1,20",
         Taking(&ParseLocation,
                [](Parse &state, Location location) { state.request.location = location; })},
        {"--tile", "--tile needs I/N with I from 1 to N, as in 3/8",
         Taking(&ParseTile, [](Parse &state, TileChoice tile) { state.request.tile = tile; })},
        {"--zoom-to",
         "--zoom-to needs three numbers X,Y,SCALE with a positive scale, as in -0.75,0.1,2000",
         Taking(&ParseLocation,
                [](Parse &state, Location target) { state.request.zoomTarget = target; })},
        {"--frames", "--frames needs a whole number of at least 2",
         Taking(&ParseFrames, [](Parse &state, int frames) { state.request.frames = frames; })},
        {"--frame", "--frame needs a frame number from 0 on",
         Taking(&ParseFrameNumber, [](Parse &state, int frame) { state.request.frame = frame; })},
    };
    return options;
}

// Reads arguments[i] (and the values it takes, moving i past them) into state.
// Returns the refusal, or an empty string.
QString ReadArgument(const QStringList &arguments, qsizetype &i, Parse &state)
{
    CommandLineRequest &request = state.request;
    const QString &argument = arguments[i];
    const bool hasValue = i + 1 < arguments.size();
    for (const ValueOption &option : ValueOptions()) {
        if (argument != QLatin1String(option.name))
            continue;
        if (!hasValue || !option.take(arguments[++i], state))
            return QString::fromLatin1(option.refusal);
        return {};
    }
    if (argument == QLatin1String("--render")) {
        if (!hasValue || arguments[i + 1].isEmpty())
            return QStringLiteral("--render needs the name of the file to write");
        state.render = true;
        request.outputPath = arguments[++i];
    } else if (argument == QLatin1String("--merge")) {
        if (!hasValue || arguments[i + 1].isEmpty())
            return QStringLiteral("--merge needs the file to write and the tiles");
        state.merge = true;
        request.outputPath = arguments[++i];
        while (i + 1 < arguments.size() && !arguments[i + 1].startsWith(QLatin1Char('-')))
            request.tilePaths.append(arguments[++i]);
        if (request.tilePaths.isEmpty())
            return QStringLiteral("--merge needs the tiles to join after %1")
                .arg(request.outputPath);
    } else if (argument == QLatin1String("--bounded")) {
        request.bounded = true;
    } else if (argument == QLatin1String("--quiet")) {
        request.quiet = true;
    } else if (argument.startsWith(QLatin1Char('-')) && argument.size() > 1) {
        return QStringLiteral("unknown option %1 (try --help)").arg(argument);
    } else {
        if (!request.documentPath.isEmpty())
            return QStringLiteral("only one document can be opened");
        request.documentPath = argument;
    }
    return {};
}

// What the options of --render ask for together; an empty string when they fit.
QString RenderRefusal(const Parse &state)
{
    const CommandLineRequest &request = state.request;
    if (!request.documentPath.isEmpty())
        return QStringLiteral("--render takes no document");
    if (request.size.width() > kMaxPictureSide || request.size.height() > kMaxPictureSide)
        return QStringLiteral("--size allows at most %1 pixels a side").arg(kMaxPictureSide);
    if (request.tile) {
        if (request.tile->count > request.size.height())
            return QStringLiteral("--tile: a picture of %1 rows has at most %1 tiles")
                .arg(request.size.height());
        if (StreamedFormatFor(request.outputPath) != StreamedFormat::Png)
            return QStringLiteral("--tile writes .png files, which --merge joins");
        if (state.FramesAsked())
            return QStringLiteral("--tile and --frames do not go together");
    }
    if (state.FramesAsked()) {
        if (!request.zoomTarget || request.frames == 0)
            return QStringLiteral("a zoom needs both --zoom-to X,Y,SCALE and --frames N");
        if (request.frame && *request.frame >= request.frames)
            return QStringLiteral("--frame must lie from 0 to %1").arg(request.frames - 1);
    }
    return {};
}

// What the arguments ask for as a whole; an empty string when it makes sense.
QString CombinationRefusal(const Parse &state)
{
    const CommandLineRequest &request = state.request;
    const bool pictureGiven = state.sizeGiven || request.location || request.bounded;
    if (state.merge) {
        if (state.render)
            return QStringLiteral("--merge and --render do not go together");
        if (!request.documentPath.isEmpty())
            return QStringLiteral("--merge takes no document");
        if (pictureGiven || request.tile || state.FramesAsked())
            return QStringLiteral("--merge takes its picture from the tiles alone");
        return {};
    }
    if (state.render)
        return RenderRefusal(state);
    if (pictureGiven)
        return QStringLiteral("--size, --location and --bounded go with --render FILE");
    if (request.tile || state.FramesAsked() || request.quiet)
        return QStringLiteral(
            "--tile, --zoom-to, --frames, --frame and --quiet go with --render FILE");
    return {};
}

} // namespace

CommandLineRequest ParseCommandLine(const QStringList &arguments)
{
    Parse state;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
            state.request.action = CommandLineRequest::Action::ShowHelp;
            return state.request;
        }
        if (argument == QLatin1String("--version")) {
            state.request.action = CommandLineRequest::Action::ShowVersion;
            return state.request;
        }
        if (const QString refusal = ReadArgument(arguments, i, state); !refusal.isEmpty())
            return Failure(refusal);
    }
    if (const QString refusal = CombinationRefusal(state); !refusal.isEmpty())
        return Failure(refusal);
    if (state.merge)
        state.request.action = CommandLineRequest::Action::Merge;
    else if (state.render)
        state.request.action = CommandLineRequest::Action::Render;
    return state.request;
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
