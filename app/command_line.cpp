// SPDX-License-Identifier: MIT
// Parsing the command line into a request or one line of error, and the help text.
#include "command_line.h"

#include "engine/deep_location.h"
#include "engine/verify_picture.h"
#include "picture/picture_files.h"

#include <QCommandLineParser>
#include <QRegularExpression>
#include <cmath>
#include <functional>
#include <vector>

namespace {

// Turns the argument list into a CommandLineRequest, or into one that carries just an error line.
// One table of options drives the work: Qt's parser is set up from it, its entries check and store
// their own values, and the help text is built from it. ParseCommandLine runs the stages in order:
// Qt's parser, ReadOptions for single values, CombinationRefusal for options that clash, then
// AsPictured once the size is known. A Parse object carries the results from stage to stage. Value
// parsers answer nullopt for unusable text; the refusal functions answer an empty string when
// nothing is wrong.
std::optional<double> ParseFiniteDouble(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Both sides must be at least 1 and fit an int: "640 X 480" gives 640 by 480, while 0x480 and -5x5
// give nullopt. The upper limit on a side is left to RenderRefusal, which can name it in its own
// message.
std::optional<QSize> ParseSize(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^\\s*(\\d+)\\s*[xX]\\s*(\\d+)\\s*$"));
    const auto match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    // The pattern admits digit runs of any length, so the conversion can still fail:
    // 99999999999x10 matches but does not fit an int.
    bool okWidth = false, okHeight = false;
    const int width = match.captured(1).toInt(&okWidth);
    const int height = match.captured(2).toInt(&okHeight);
    if (!okWidth || !okHeight || width <= 0 || height <= 0)
        return std::nullopt;
    return QSize(width, height);
}

// X,Y,SCALE with every digit given: coordinates of any length, scales past the doubles'.
std::optional<Location> ParseLocation(const QString &text)
{
    return ParseLocationText(text.toStdString());
}

// Bands are numbered from 1, so 3/8 gives {3, 8}, while 0/8 and 9/8 are refused. Whether the
// picture has enough rows for the count is checked in RenderRefusal, once the size is known.
std::optional<TileChoice> ParseTile(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^\\s*(\\d+)\\s*/\\s*(\\d+)\\s*$"));
    const auto match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    bool okIndex = false, okCount = false;
    const int index = match.captured(1).toInt(&okIndex);
    const int count = match.captured(2).toInt(&okCount);
    // An index of at least 1 that is not above the count also proves the count positive, so 0/0
    // needs no test of its own.
    if (!okIndex || !okCount || index < 1 || index > count)
        return std::nullopt;
    return TileChoice {index, count};
}

// The lowest value is itself allowed. There is no upper bound but the int's, so callers with a
// maximum test it themselves, as ParseVerifyCount does.
std::optional<int> ParseCount(const QString &text, int lowest)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok || value < lowest)
        return std::nullopt;
    return value;
}

// The range is decided by IsIterationLimit alone; the numbers in the help and refusal texts of
// --limit are separate copies and must be changed along with it.
std::optional<int> ParseIterationLimit(const QString &text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok || !IsIterationLimit(value))
        return std::nullopt;
    return value;
}

// A location whose picture of that size is computed in doubles is its doubles alone: digits
// past them change no pixel, and the picture's text names it as it always did (17 digits
// pasted from a double's printout name that double).
std::optional<Location> AsPictured(const std::optional<Location> &location, QSize size)
{
    // A location without digits is its doubles already, and one that was not given stays absent,
    // so that the stored settings can still supply it.
    if (!location || location->digits.Empty())
        return location;
    // Just the three doubles are copied; the digits stay behind.
    const Location doubles {location->x, location->y, location->scale};
    // The test depends on the picture's size as well as on the location, so this function can run
    // only after --size has been read.
    if (NeedsDeepPath(*location, size.width(), size.height()))
        return location;
    return doubles;
}

// Starts from a fresh request, so nothing read before the failure leaks out. Its action is still
// StartWindow, so a caller must look at error before it acts on action.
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
    // Filled in piece by piece by the options' take functions and returned to the caller once the
    // checks have passed.
    CommandLineRequest request;
    bool render = false;
    bool merge = false;
    // The request's size has a default of 640x480, so its value cannot tell whether --size was
    // given; CombinationRefusal needs to know.
    bool sizeGiven = false;
    bool print = false;

    // True when at least one of the three zoom options was given, even if the set is incomplete.
    // The frame is tested for presence, not for its value, so --frame 0 counts.
    bool FramesAsked() const { return request.zoomTarget || request.frames > 0 || request.frame; }
};

// The options that must come with another one; each group is refused as one line
// naming its members.
enum class Group {
    Free, // goes with anything the others allow
    Picture, // what --render draws
    RenderJob, // what --render makes of it
    Limit, // the picture of --render, --print and --print-to
    Colours, // the colours of --render
};

// One option: its names, its value, its line of help, what it goes with and how its
// value is taken (false: refused with its refusal).
struct OptionEntry
{
    // Name() depends on this order: for {"h", "help"} it gives "help", the name used for lookups
    // in the parser and in messages.
    QStringList names; // the long name last
    const char *valueName; // nullptr for a switch
    const char *helpName; // the left column of --help
    const char *description; // the right column; "\n" starts another line of it
    // An entry whose take can fail needs a text here, because ReadOptions returns it as the
    // refusal and an empty refusal means success. Switches leave it null.
    const char *refusal; // the value is missing or unusable
    Group group;
    // Receives the option's text, or an empty string for a switch, and writes the result into the
    // Parse.
    std::function<bool(const QString &, Parse &)> take;

    QString Name() const { return names.last(); }
    bool IsSwitch() const { return valueName == nullptr; }
};

// Joins a value parser and a store function into one take function. Value is deduced from the
// parser's return type, so a single table can hold options of different types. The store runs only
// after a successful parse, which leaves the state untouched by a refused value.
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

// A zoom has a start and an end, so it has at least two frames; --frames 1 is refused here. That
// also leaves 0 free to mean that --frames was not given.
std::optional<int> ParseFrames(const QString &text)
{
    return ParseCount(text, 2);
}

// Frames count from 0. The upper bound depends on --frames, so RenderRefusal checks it after both
// options have been read.
std::optional<int> ParseFrameNumber(const QString &text)
{
    return ParseCount(text, 0);
}

// The count must lie from 1 to kMaxVerifiedPixels, both included.
std::optional<int> ParseVerifyCount(const QString &text)
{
    const std::optional<int> count = ParseCount(text, 1);
    if (!count || *count > kMaxVerifiedPixels)
        return std::nullopt;
    return count;
}

std::optional<double> ParseDensity(const QString &text)
{
    const std::optional<double> density = ParseFiniteDouble(text);
    if (!density || *density < kMinDensity || *density > kMaxDensity)
        return std::nullopt;
    return density;
}

// The names are known to ColouringRuleFromName; the refusal text of --colouring repeats them.
std::optional<ColouringRule> ParseColouringRule(const QString &text)
{
    return ColouringRuleFromName(text.toStdString());
}

// A factor of 1 is accepted and stored, so it counts as given: --supersample 1 without --render is
// refused like any other factor.
std::optional<int> ParseSupersample(const QString &text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok || value < 1 || value > kMaxSupersample)
        return std::nullopt;
    return value;
}

// Any int will do, negative ones included, so "--offset -3" is read as -3.
std::optional<int> ParseOffset(const QString &text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

// Refuses just the empty text, as in "--render=". The text is not trimmed, because blanks may be
// part of a file's or printer's name.
std::optional<QString> ParseName(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

// A switch takes nothing; the parser has refused a value given to it.
std::function<bool(const QString &, Parse &)> Switching(void (*store)(Parse &))
{
    // The returned function reports success whatever it is given, so a switch never reaches the
    // refusal text, which is null in its entry.
    return [store](const QString &, Parse &state) {
        store(state);
        return true;
    };
}

// Built at the first call and shared from then on, so the pointers that OptionNamed returns stay
// valid. The order of the entries matters twice: --help lists them in it, and ReadOptions takes
// them in it, so of two bad values the one earlier in the table is reported, wherever it stood on
// the command line.
const std::vector<OptionEntry> &Options()
{
    static const std::vector<OptionEntry> options = {
        {{"render"},
         "FILE",
         "--render FILE",
         "write the picture to FILE (.png, .tif, .bmp, .ppm, .jpg)\nand exit; .png and .tif are "
         "made in bands of rows,\nso they may be of any size",
         "--render needs the name of the file to write",
         Group::Free,
         Taking(&ParseName,
                [](Parse &state, const QString &path) {
                    // The same field serves --merge. CombinationRefusal turns the two options down
                    // together, so one cannot overwrite the other's file in an accepted request.
                    state.request.outputPath = path;
                    state.render = true;
                })},
        {{"size"},
         "WxH",
         "--size WxH",
         "picture size in pixels (default 640x480, at most\n1000000 a side)",
         "--size needs two positive whole numbers, as in 640x480",
         Group::Picture,
         Taking(&ParseSize,
                [](Parse &state, QSize size) {
                    state.request.size = size;
                    // Noted apart from the size, so that "--size 640x480" without --render is
                    // refused although it equals the default.
                    state.sizeGiven = true;
                })},
        {{"location"},
         "X,Y,SCALE",
         "--location X,Y,SCALE",
         "centre and scale, with any number of digits and\nscales such as 1e600 (default: the last "
         "location\nshown)",
         "--location needs three numbers X,Y,SCALE with a positive scale, as in -0.75,0.1,20",
         Group::Picture,
         Taking(&ParseLocation,
                [](Parse &state, Location location) { state.request.location = location; })},
        {{"bounded"},
         nullptr,
         "--bounded",
         "colour the points of the set light yellow\n(default: as last shown)",
         nullptr,
         Group::Picture,
         Switching([](Parse &state) { state.request.bounded = true; })},
        {{"limit"},
         "N",
         "--limit N",
         "the iteration limit, from 2 to 1000000000\n(default: as last set, at first 254)",
         "--limit needs a whole number from 2 to 1000000000, as in 10000",
         Group::Limit,
         Taking(&ParseIterationLimit,
                [](Parse &state, int limit) { state.request.limit = limit; })},
        {{"palette"},
         "NAME",
         "--palette NAME|FILE.map",
         "the palette: Classic, Sunset, Fire, Ocean, Grey,\nor a .map file of "
         "one \"R G B\" line per entry\n(default: as last chosen, at first Classic)",
         "--palette needs a palette's name or a .map file",
         Group::Colours,
         Taking(&ParseName,
                [](Parse &state, const QString &palette) { state.request.palette = palette; })},
        {{"colouring"},
         "RULE",
         "--colouring cycle|smooth",
         "cycle: an entry per count; smooth: between entries,\nwithout bands (default: as last "
         "chosen, at first cycle)",
         "--colouring needs cycle or smooth",
         Group::Colours,
         Taking(&ParseColouringRule,
                [](Parse &state, ColouringRule rule) { state.request.colouring = rule; })},
        {{"density"},
         "D",
         "--density D",
         "palette entries per iteration, from 0.01 to 100\n(default: as last chosen, at first 1)",
         "--density needs a number from 0.01 to 100, as in 0.25",
         Group::Colours,
         Taking(&ParseDensity,
                [](Parse &state, double density) { state.request.density = density; })},
        {{"offset"},
         "N",
         "--offset N",
         "start the palette N entries on\n(default: as last chosen, at first 0)",
         "--offset needs a whole number, as in 3",
         Group::Colours,
         Taking(&ParseOffset, [](Parse &state, int offset) { state.request.offset = offset; })},
        {{"supersample"},
         "K",
         "--supersample K",
         "each pixel the mean of K x K, from 1 to 8\n(default: 1, none)",
         "--supersample needs a whole number from 1 to 8, as in 3",
         Group::RenderJob,
         Taking(&ParseSupersample,
                [](Parse &state, int factor) { state.request.supersample = factor; })},
        {{"tile"},
         "I/N",
         "--tile I/N",
         "only row band I of N (from 1 to N), as a .png tile",
         "--tile needs I/N with I from 1 to N, as in 3/8",
         Group::RenderJob,
         Taking(&ParseTile, [](Parse &state, TileChoice tile) { state.request.tile = tile; })},
        {{"merge"},
         "FILE",
         "--merge FILE TILE...",
         "join the tiles 1 to N of one picture into FILE",
         "--merge needs the file to write and the tiles",
         Group::Free,
         Taking(&ParseName,
                [](Parse &state, const QString &path) {
                    state.request.outputPath = path;
                    // The tiles are not part of this option's value; ReadOptions collects them
                    // afterwards when it sees this flag.
                    state.merge = true;
                })},
        {{"zoom-to"},
         "X,Y,SCALE",
         "--zoom-to X,Y,SCALE",
         "make a zoom from --location to this location\n(any depth, as --location)...",
         "--zoom-to needs three numbers X,Y,SCALE with a positive scale, as in -0.75,0.1,2000",
         Group::RenderJob,
         Taking(&ParseLocation,
                [](Parse &state, Location target) { state.request.zoomTarget = target; })},
        {{"frames"},
         "N",
         "--frames N",
         "...in N frames, FILE-0000.png to FILE-<N-1>.png",
         "--frames needs a whole number of at least 2",
         Group::RenderJob,
         Taking(&ParseFrames, [](Parse &state, int frames) { state.request.frames = frames; })},
        {{"frame"},
         "K",
         "--frame K",
         "only frame K (from 0 to N-1)",
         "--frame needs a frame number from 0 on",
         Group::RenderJob,
         Taking(&ParseFrameNumber, [](Parse &state, int frame) { state.request.frame = frame; })},
        {{"verify"},
         "N",
         "--verify N",
         "recompute N pixels (the centre and a grid) by\nthe plain loop: in MPFR, the precision "
         "doubled\n"
         "until the count stays, for deep pictures; in\ndoubles for the others (every kernel must "
         "equal\n"
         "that loop); print \"verify: D of M pixels differ\"\nand exit with 1 when D is not 0",
         "--verify needs a whole number from 1 to 1000000",
         Group::RenderJob,
         Taking(&ParseVerifyCount, [](Parse &state, int count) { state.request.verify = count; })},
        {{"quiet"},
         nullptr,
         "--quiet",
         "no progress line on the terminal",
         nullptr,
         Group::RenderJob,
         Switching([](Parse &state) { state.request.quiet = true; })},
        {{"print"},
         nullptr,
         "--print DOCUMENT.zvr",
         "print the last location shown on the default printer\nand exit",
         nullptr,
         Group::Free,
         Switching([](Parse &state) { state.print = true; })},
        {{"print-to"},
         "PRINTER",
         "--print-to PRINTER",
         "print on PRINTER instead (lpstat -p lists them)",
         "--print-to needs the name of a printer",
         Group::Free,
         Taking(&ParseName,
                [](Parse &state, const QString &printer) {
                    state.request.printerName = printer;
                    // Naming a printer is a request to print, so --print-to works without --print.
                    // With --print alone the printer's name stays empty, which stands for the
                    // default printer.
                    state.print = true;
                })},
        {{"h", "help"},
         nullptr,
         "--help",
         "show this text",
         nullptr,
         Group::Free,
         Switching([](Parse &) {})},
        {{"version"},
         nullptr,
         "--version",
         "show the version",
         nullptr,
         Group::Free,
         Switching([](Parse &) {})},
    };
    return options;
}

// Finds an option by any of its names, so "h" and "help" give the same entry; nullptr when the
// name is unknown.
const OptionEntry *OptionNamed(const QString &name)
{
    for (const OptionEntry &option : Options())
        if (option.names.contains(name))
            return &option;
    return nullptr;
}

// "--a, --b and --c go with WHAT": the refusal of a group's options given without it.
QString GroupRefusal(Group group)
{
    QStringList names;
    for (const OptionEntry &option : Options())
        if (option.group == group)
            names.append(QStringLiteral("--") + option.Name());
    // The last name is taken off to stand after "and". Group::Picture gives "--size, --location
    // and --bounded go with --render FILE"; Group::Limit has one member, so the list is empty by
    // now and the text becomes "--limit goes with ...". The group must have at least one option,
    // since takeLast needs an element.
    QString list = names.takeLast();
    if (!names.isEmpty())
        list = names.join(QStringLiteral(", ")) + QStringLiteral(" and ") + list;
    const QString verb = names.isEmpty() ? QStringLiteral("goes") : QStringLiteral("go");
    const QString partner = group == Group::Limit
        ? QStringLiteral("--render FILE, --print and --print-to")
        : QStringLiteral("--render FILE");
    return QStringLiteral("%1 %2 with %3").arg(list, verb, partner);
}

// The tiles of --merge: the arguments after its file up to the next option.
QStringList MergeTiles(const QStringList &arguments)
{
    QStringList tiles;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        // Stays -1 for an argument that is not --merge. In "--merge out.png a.png b.png --quiet"
        // the file is the next argument, so the tiles start two places on and end before --quiet,
        // giving a.png and b.png. In "--merge=out.png a.png" the file is part of the argument and
        // the tiles start one place on.
        qsizetype first = -1;
        if (argument == QLatin1String("--merge"))
            first = i + 2;
        else if (argument.startsWith(QLatin1String("--merge=")))
            first = i + 1;
        if (first < 0)
            continue;
        // When --merge is repeated the last one counts, which matches parser.value(): it returns
        // the last value given, so the output file and the tiles come from the same --merge.
        tiles.clear();
        for (qsizetype j = first;
             j < arguments.size() && !arguments[j].startsWith(QLatin1Char('-')); ++j)
            tiles.append(arguments[j]);
    }
    return tiles;
}

// The refusal of a value option whose value is missing.
QString MissingValue(const QString &name)
{
    // Uses the option's own refusal, so a missing value and an unusable one read alike: "--render"
    // at the end gives "--render needs the name of the file to write". The general sentence below
    // covers names without such a text.
    if (const OptionEntry *option = OptionNamed(name); option && option->refusal)
        return QString::fromLatin1(option->refusal);
    return QStringLiteral("--%1 needs a value").arg(name);
}

// The parser's own failures in the program's words: an unknown option, a value
// missing at the end, a value given to a switch (--bounded=yes).
QString ParseFailure(const QCommandLineParser &parser, const QStringList &arguments)
{
    // Unknown names come first: an unknown option at the end also starts with two dashes and would
    // otherwise be reported as lacking its value.
    if (const QStringList unknown = parser.unknownOptionNames(); !unknown.isEmpty()) {
        // Qt reports the bare name, so the argument it came from is looked up to show it as typed.
        // "-foo=3" is cut to "foo" for the comparison, and the message then says "unknown option
        // -foo=3".
        for (const QString &argument : arguments) {
            const QString name
                = argument.mid(argument.startsWith(QLatin1String("--")) ? 2 : 1).section('=', 0, 0);
            if (argument.startsWith(QLatin1Char('-')) && name == unknown.first())
                return QStringLiteral("unknown option %1 (try --help)").arg(argument);
        }
        return QStringLiteral("unknown option --%1 (try --help)").arg(unknown.first());
    }
    if (!arguments.isEmpty() && arguments.last().startsWith(QLatin1String("--"))
        && !arguments.last().contains(QLatin1Char('=')))
        return MissingValue(arguments.last().mid(2));
    // Looks for a switch with a value attached: "--bounded=yes" is cut to "bounded", which the
    // table knows as a switch.
    for (const QString &argument : arguments)
        if (argument.startsWith(QLatin1String("--")) && argument.contains(QLatin1Char('='))) {
            const QString name = argument.mid(2).section('=', 0, 0);
            if (const OptionEntry *option = OptionNamed(name); option && option->IsSwitch())
                return QStringLiteral("--%1 takes no value").arg(name);
        }
    // Whatever is left keeps Qt's wording, with line breaks turned into blanks because the request
    // promises an error of one line.
    return parser.errorText().trimmed().replace(QLatin1Char('\n'), QLatin1Char(' '));
}

// Reads what the parser found into state. Returns the refusal, or an empty string.
QString ReadOptions(const QCommandLineParser &parser, const QStringList &arguments, Parse &state)
{
    CommandLineRequest &request = state.request;
    // Walks the table rather than the command line and stops at the first refusal. The state may
    // then be half filled; the caller drops it.
    for (const OptionEntry &option : Options()) {
        if (parser.isSet(option.Name())
            && !option.take(option.IsSwitch() ? QString() : parser.value(option.Name()), state))
            return QString::fromLatin1(option.refusal);
    }
    // To Qt's parser the tiles of --merge are positional arguments like a document, so they have
    // to be told apart here.
    QStringList positional = parser.positionalArguments();
    if (state.merge) {
        request.tilePaths = MergeTiles(arguments);
        if (request.tilePaths.isEmpty())
            return QStringLiteral("--merge needs the tiles to join after %1")
                .arg(request.outputPath);
        // One occurrence is removed for each tile, so a file listed twice as a tile is removed
        // twice. What remains is a document: with "doc.zvr --merge out.png a.png" that is doc.zvr,
        // which CombinationRefusal then turns down.
        for (const QString &tile : std::as_const(request.tilePaths))
            positional.removeOne(tile);
    }
    if (positional.size() > 1)
        return QStringLiteral("only one document can be opened");
    // value(0) gives an empty string when there is no positional argument, which stands for no
    // document.
    request.documentPath = positional.value(0);
    return {};
}

// What the options of --render ask for together; an empty string when they fit.
QString RenderRefusal(const Parse &state)
{
    const CommandLineRequest &request = state.request;
    if (!request.documentPath.isEmpty())
        return QStringLiteral("--render takes no document");
    // ParseSize accepts any positive int, so this is where the largest side is enforced.
    if (request.size.width() > kMaxPictureSide || request.size.height() > kMaxPictureSide)
        return QStringLiteral("--size allows at most %1 pixels a side").arg(kMaxPictureSide);
    if (request.tile) {
        // Each band needs at least one row: a picture 480 rows high can be cut into 480 tiles but
        // not 481.
        if (request.tile->count > request.size.height())
            return QStringLiteral("--tile: a picture of %1 rows has at most %1 tiles")
                .arg(request.size.height());
        if (StreamedFormatFor(request.outputPath) != StreamedFormat::Png)
            return QStringLiteral("--tile writes .png files, which --merge joins");
        if (state.FramesAsked())
            return QStringLiteral("--tile and --frames do not go together");
    }
    if (state.FramesAsked()) {
        // A count of 0 can only mean that --frames is missing, as ParseFrames takes nothing below
        // 2. A lone --frame is caught here too.
        if (!request.zoomTarget || request.frames == 0)
            return QStringLiteral("a zoom needs both --zoom-to X,Y,SCALE and --frames N");
        // Comes after the test above, so the count is known to be at least 2. With --frames 10,
        // frame 9 passes and frame 10 is refused with the range 0 to 9.
        if (request.frame && *request.frame >= request.frames)
            return QStringLiteral("--frame must lie from 0 to %1").arg(request.frames - 1);
    }
    return {};
}

// What the arguments ask for as a whole; an empty string when it makes sense.
QString CombinationRefusal(const Parse &state)
{
    const CommandLineRequest &request = state.request;
    // Asks whether the options were given, not what they hold, so that every one that would have
    // no effect can be refused.
    const bool pictureGiven = state.sizeGiven || request.location || request.bounded;
    const bool jobGiven = request.tile || state.FramesAsked() || request.quiet || request.verify
        || request.supersample;
    const bool coloursGiven
        = request.palette || request.colouring || request.density || request.offset;
    // Printing does not return from this block. Picture and job options fall through to the group
    // refusals further down, since they go with --render alone, while --limit is let through by
    // the last test.
    if (state.print) {
        if (state.render || state.merge)
            return QStringLiteral("--print and --print-to go without --render and --merge");
        if (coloursGiven)
            return GroupRefusal(Group::Colours);
        if (request.documentPath.isEmpty())
            return QStringLiteral("--print and --print-to need the document to print");
    }
    if (state.merge) {
        if (state.render)
            return QStringLiteral("--merge and --render do not go together");
        if (!request.documentPath.isEmpty())
            return QStringLiteral("--merge takes no document");
        // The job options are listed one by one instead of using jobGiven, because --quiet is a
        // job option that --merge does accept.
        if (pictureGiven || coloursGiven || request.limit || request.tile || state.FramesAsked()
            || request.verify || request.supersample)
            return QStringLiteral("--merge takes its picture from the tiles alone");
        // Has to return here: a merge with --quiet would otherwise be refused below as a job
        // option without --render.
        return {};
    }
    // All the groups go with --render, so none of the group refusals below apply and only the fit
    // between its options is left to check.
    if (state.render)
        return RenderRefusal(state);
    if (pictureGiven)
        return GroupRefusal(Group::Picture);
    if (jobGiven)
        return GroupRefusal(Group::RenderJob);
    if (coloursGiven)
        return GroupRefusal(Group::Colours);
    // Reached by printing, by a plain start with or without a document, and by nothing else; of
    // these, printing alone can use the limit.
    if (request.limit && !state.print)
        return GroupRefusal(Group::Limit);
    return {};
}

} // namespace

// The order of the steps decides which answer wins. Help comes before a parse failure, the version
// comes after it but before the values are read, so "--version --size 0x0" shows the version and
// "--help --nonsense" shows the help.
CommandLineRequest ParseCommandLine(const QStringList &arguments)
{
    QCommandLineParser parser;
    // -h and the like are options too; everything else takes one or two dashes.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    for (const OptionEntry &option : Options())
        parser.addOption(QCommandLineOption(
            option.names, QString::fromLatin1(option.description).replace('\n', ' '),
            option.IsSwitch() ? QString() : QString::fromLatin1(option.valueName)));

    Parse state;
    const bool parsed = parser.parse(QStringList {QStringLiteral("zorve")} + arguments);
    // The raw arguments are searched as well, because the parse may have failed on something else
    // and help should still appear. isSet covers other spellings, such as -help.
    if (arguments.contains(QLatin1String("--help")) || arguments.contains(QLatin1String("-h"))
        || (parsed && parser.isSet(QStringLiteral("help")))) {
        state.request.action = CommandLineRequest::Action::ShowHelp;
        return state.request;
    }
    if (!parsed)
        return Failure(ParseFailure(parser, arguments));
    if (parser.isSet(QStringLiteral("version"))) {
        state.request.action = CommandLineRequest::Action::ShowVersion;
        return state.request;
    }
    // Must come before CombinationRefusal, which judges the flags and values that this step
    // stores.
    if (const QString refusal = ReadOptions(parser, arguments, state); !refusal.isEmpty())
        return Failure(refusal);
    if (const QString refusal = CombinationRefusal(state); !refusal.isEmpty())
        return Failure(refusal);
    // Done last because the size is final now and the picture's size decides whether the extra
    // digits are needed. Both ends of a zoom are treated alike.
    state.request.location = AsPictured(state.request.location, state.request.size);
    state.request.zoomTarget = AsPictured(state.request.zoomTarget, state.request.size);
    // CombinationRefusal has let through at most one of the three flags, so the order of these
    // tests does not matter. With none of them set the action stays StartWindow.
    if (state.print)
        state.request.action = CommandLineRequest::Action::Print;
    else if (state.merge)
        state.request.action = CommandLineRequest::Action::Merge;
    else if (state.render)
        state.request.action = CommandLineRequest::Action::Render;
    return state.request;
}

// The usage lines are written by hand, while the option list comes from the table; a new option
// shows up in the list by itself but has to be added to the usage text.
QString CommandLineHelpText()
{
    // The description column starts here.
    constexpr int kColumn = 28;
    // Two blanks, the left text padded to 25 characters and one more blank make the 28 of kColumn.
    // Padding does not shorten, so a left text over 25 characters would push its description out
    // of line.
    const auto line = [](const QString &left, const QString &right) {
        return QStringLiteral("  ") + left.leftJustified(kColumn - 3) + QLatin1Char(' ') + right
            + QLatin1Char('\n');
    };
    QString text = QStringLiteral(
        "Usage: zorve [DOCUMENT.zvr]\n"
        "       zorve --render FILE [--size WxH] [--location X,Y,SCALE] [--bounded]\n"
        "             [--limit N] [--palette NAME|FILE.map] [--colouring cycle|smooth]\n"
        "             [--density D] [--offset N] [--supersample K]\n"
        "             [--tile I/N | --zoom-to X,Y,SCALE --frames N [--frame K]]\n"
        "             [--verify N] [--quiet]\n"
        "       zorve --merge FILE TILE... [--quiet]\n"
        "       zorve --print DOCUMENT.zvr | --print-to PRINTER DOCUMENT.zvr [--limit N]\n"
        "\n"
        "Explore the Mandelbrot set.\n"
        "An option's value follows it after a blank or an equals sign (--size=640x480).\n"
        "\n");
    text += line(QStringLiteral("DOCUMENT.zvr"), QStringLiteral("open this favourites document"));
    for (const OptionEntry &option : Options()) {
        // Each "\n" in a description starts a new line in the right column, with the left column
        // blank. ParseCommandLine turns the same breaks into blanks for Qt.
        const QStringList parts = QString::fromLatin1(option.description).split('\n');
        text += line(QString::fromLatin1(option.helpName), parts.first());
        for (qsizetype k = 1; k < parts.size(); ++k)
            text += line(QString(), parts[k]);
    }
    return text;
}

// The two literals are joined at compile time, so ZORVE_VERSION must be a macro that expands to a
// string literal.
QString VersionText()
{
    return QStringLiteral("Zorve " ZORVE_VERSION);
}
