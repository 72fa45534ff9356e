// Zorve - an explorer of the Mandelbrot set.
#include "command_line.h"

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
        } else if (argument.startsWith(QLatin1Char('-')) && argument.size() > 1) {
            return Failure(QStringLiteral("unknown option %1 (try --help)").arg(argument));
        } else {
            if (!request.documentPath.isEmpty())
                return Failure(QStringLiteral("only one document can be opened"));
            request.documentPath = argument;
        }
    }
    if (render) {
        if (!request.documentPath.isEmpty())
            return Failure(QStringLiteral("--render takes no document"));
        request.action = CommandLineRequest::Action::Render;
    } else if (sizeGiven || request.location || request.bounded) {
        return Failure(QStringLiteral("--size, --location and --bounded go with --render FILE"));
    }
    return request;
}

QString CommandLineHelpText()
{
    return QStringLiteral(
        "Usage: zorve [DOCUMENT.zvr]\n"
        "       zorve --render FILE [--size WxH] [--location X,Y,SCALE] [--bounded]\n"
        "\n"
        "Explore the Mandelbrot set.\n"
        "\n"
        "  DOCUMENT.zvr              open this favourites document\n"
        "  --render FILE             write the picture to FILE (.png, .bmp, .ppm, .jpg) and exit\n"
        "  --size WxH                picture size in pixels (default 640x480)\n"
        "  --location X,Y,SCALE      centre and scale (default: the last location shown)\n"
        "  --bounded                 colour the points of the set light yellow\n"
        "                            (default: as last shown)\n"
        "  --help                    show this text\n"
        "  --version                 show the version\n");
}

QString VersionText()
{
    return QStringLiteral("Zorve " ZORVE_VERSION);
}
