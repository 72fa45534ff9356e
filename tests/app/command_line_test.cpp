// SPDX-License-Identifier: MIT
// Tests of the command line, its parsing, and --render run as a program.
#include "app/command_line.h"
#include "engine/colouring.h"
#include "engine/deep_location.h"
#include "engine/escape_time.h"
#include "picture/write_picture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>
#include <cfloat>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using Action = CommandLineRequest::Action;

TEST(CommandLine, ParsesTheRequests)
{
    // An empty command line and a lone document both start the window; documentPath is what
    // separates the two.
    EXPECT_EQ(ParseCommandLine({}).action, Action::StartWindow);
    EXPECT_EQ(ParseCommandLine({"--help"}).action, Action::ShowHelp);
    EXPECT_EQ(ParseCommandLine({"--version"}).action, Action::ShowVersion);
    EXPECT_EQ(VersionText(), "Zorve " ZORVE_VERSION);

    const auto open = ParseCommandLine({"maps/spiral.zvr"});
    EXPECT_EQ(open.action, Action::StartWindow);
    EXPECT_EQ(open.documentPath, "maps/spiral.zvr");

    const auto plain = ParseCommandLine({"--render", "out.png"});
    ASSERT_TRUE(plain.error.isEmpty());
    EXPECT_EQ(plain.action, Action::Render);
    EXPECT_EQ(plain.outputPath, "out.png");
    // The size has a fixed default, while location and bounded stay empty when not given. Empty
    // means "not told", which lets the program fall back on the saved view, as
    // TheProgramDrawsWhereTheViewWasLeftUnlessTold expects.
    EXPECT_EQ(plain.size, QSize(640, 480));
    EXPECT_FALSE(plain.location.has_value());
    EXPECT_FALSE(plain.bounded.has_value());

    // Options may come before --render, so whether --size has its partner can be decided only
    // after the whole line is read.
    const auto full = ParseCommandLine(
        {"--size", "33x17", "--render", "a.bmp", "--location", "-0.75,0.1,2e3", "--bounded"});
    ASSERT_TRUE(full.error.isEmpty()) << qPrintable(full.error);
    EXPECT_EQ(full.size, QSize(33, 17));
    ASSERT_TRUE(full.location.has_value());
    EXPECT_EQ(*full.location, (Location {-0.75, 0.1, 2000.0}));
    // The optional is compared with true, so a missing value fails here just as false would.
    EXPECT_EQ(full.bounded, true);
}

// 40 digits where doubles hold 17, the antenna tip's neighbourhood at 1e30 and 1e600.
constexpr const char *kTipX = "-0.1010963638456221610257854457386225654638";
constexpr const char *kTipY = "0.9562865108091415007710960577299774358098";

// Builds an expected location whose doubles are only the nearest values and whose texts carry the
// full precision. The texts stay as typed: a scale of "2e15" is not spelled out.
Location WithDigits(double x, double y, double scale, const LocationDigits &digits)
{
    Location location {x, y, scale};
    location.digits = digits;
    return location;
}

// Locations keep every digit given and scales past the doubles; texts the doubles hold,
// and locations whose 640 x 480 picture doubles place, are the doubles alone, as before.
TEST(CommandLine, TakesLocationsOfAnyDepth)
{
    const QString deep = QStringLiteral("%1,%2,1e600").arg(kTipX, kTipY);
    // The text 0.10000000000000001 appears at two scales with different results. Neighbouring
    // doubles near 0.75 lie about 1.1e-16 apart, which is fine enough at 2e3 but too coarse for
    // 640 pixels at 2e15, so only there are the digits kept. A scale of 1e600 exceeds the largest
    // double, about 1.8e308, so its double is held at DBL_MAX and the text alone carries the true
    // scale.
    const struct
    {
        QString text;
        Location location;
    } cases[] = {
        {"-0.75,0.1,2e3", {-0.75, 0.1, 2000.0}},
        {" 0.25 , -.5 ,3. ", {0.25, -0.5, 3.0}},
        {"0,0,1e308", {0.0, 0.0, 1e308}},
        // 17 digits of doubles, as printf's %.17g gives them: those doubles, where they place
        // the picture's pixels; every digit where they do not.
        {"0.10000000000000001,-0.75,2e3", {0.1, -0.75, 2000.0}},
        {"0.10000000000000001,-0.75,2e15",
         WithDigits(0.1, -0.75, 2e15, {"0.10000000000000001", "-0.75", "2e15"})},
        {deep,
         WithDigits(-0.10109636384562216, 0.95628651080914150, DBL_MAX, {kTipX, kTipY, "1e600"})},
        {QStringLiteral("%1,%2,1e30").arg(kTipX, kTipY),
         WithDigits(-0.10109636384562216, 0.95628651080914150, 1e30, {kTipX, kTipY, "1e30"})},
    };
    for (const auto &c : cases) {
        for (const char *option : {"--location", "--zoom-to"}) {
            QStringList arguments {"--render", "a.png", option, c.text};
            // --zoom-to is refused without --frames, and 2 is the smallest count accepted.
            if (QLatin1String(option) == QLatin1String("--zoom-to"))
                arguments << "--frames"
                          << "2";
            const auto request = ParseCommandLine(arguments);
            ASSERT_TRUE(request.error.isEmpty()) << qPrintable(request.error);
            // Both branches are members of the same type, so this binds to the request's own field
            // without a copy; the request must outlive the reference.
            const auto &location = QLatin1String(option) == QLatin1String("--zoom-to")
                ? request.zoomTarget
                : request.location;
            ASSERT_TRUE(location.has_value()) << qPrintable(c.text);
            EXPECT_EQ(*location, c.location) << qPrintable(c.text) << " " << option;
        }
    }
    // The round trip has to work from the digits. Formatted from the doubles, the text would lose
    // everything past the 17th digit and could not show a scale of 1e600.
    EXPECT_EQ(LocationText(*ParseCommandLine({"--render", "a.png", "--location", deep}).location),
              deep.toStdString());
}

TEST(CommandLine, ColourOptionsAreReadOrRefusedWithOneLine)
{
    // The value -3 follows --offset after a blank: it must be read as a number although it starts
    // like an option.
    const auto colours
        = ParseCommandLine({"--render", "a.png", "--palette", "x.map", "--density=0.25", "--offset",
                            "-3", "--colouring", "smooth", "--supersample", "3"});
    ASSERT_TRUE(colours.error.isEmpty()) << qPrintable(colours.error);
    // The parser keeps the palette as text and does not look for the file. A missing or broken map
    // is found later by the program, which then exits with 2.
    EXPECT_EQ(colours.palette, "x.map");
    EXPECT_EQ(colours.colouring, ColouringRule::Smooth);
    EXPECT_EQ(colours.supersample, 3);
    EXPECT_EQ(colours.density, 0.25);
    EXPECT_EQ(colours.offset, -3);
    const auto plain = ParseCommandLine({"--render", "a.png"});
    // Each operand asks whether the optional holds something, not whether its value is zero, so a
    // default density or offset filled in by the parser would fail here.
    EXPECT_FALSE(plain.palette || plain.colouring || plain.density || plain.offset
                 || plain.supersample);

    // Some rows give just the opening of a longer message, hence the startsWith below. The nan row
    // matters because every ordered comparison with nan is false: a check that rejects values
    // below 0.01 or above 100 would let it through. "Smooth" shows that the rule's name is
    // case-sensitive.
    const struct
    {
        QStringList arguments;
        const char *error;
    } refusals[] = {
        {{"--render", "a.png", "--density", "0"}, "--density needs a number from 0.01 to 100"},
        {{"--render", "a.png", "--density", "101"}, "--density needs a number from 0.01 to 100"},
        {{"--render", "a.png", "--density", "nan"}, "--density needs a number from 0.01 to 100"},
        {{"--render", "a.png", "--offset", "1.5"}, "--offset needs a whole number"},
        {{"--render", "a.png", "--palette="}, "--palette needs a palette's name or a .map file"},
        {{"--render", "a.png", "--colouring", "Smooth"}, "--colouring needs cycle or smooth"},
        {{"--render", "a.png", "--colouring="}, "--colouring needs cycle or smooth"},
        {{"--render", "a.png", "--supersample", "0"},
         "--supersample needs a whole number from 1 to 8"},
        {{"--render", "a.png", "--supersample", "9"},
         "--supersample needs a whole number from 1 to 8"},
        {{"--render", "a.png", "--supersample", "2.5"},
         "--supersample needs a whole number from 1 to 8"},
        {{"--print", "a.zvr", "--supersample", "2"}, "--supersample, --tile, --zoom-to"},
        {{"--merge", "out.png", "a.png", "--supersample", "2"},
         "--merge takes its picture from the tiles alone"},
        {{"--palette", "Fire"},
         "--palette, --colouring, --density and --offset go with --render FILE"},
        {{"--print", "a.zvr", "--offset", "2"},
         "--palette, --colouring, --density and --offset go with --render FILE"},
        {{"--merge", "out.png", "a.png", "--density", "2"},
         "--merge takes its picture from the tiles alone"},
        {{"--merge", "out.png", "a.png", "--colouring", "smooth"},
         "--merge takes its picture from the tiles alone"},
    };
    for (const auto &c : refusals)
        EXPECT_TRUE(ParseCommandLine(c.arguments).error.startsWith(QString::fromUtf8(c.error)))
            << qPrintable(c.arguments.join(' '));
}

TEST(CommandLine, ParsesTilesMergesAndZooms)
{
    const auto tile = ParseCommandLine(
        {"--render", "t.png", "--size", "20000x15000", "--tile", "3/8", "--quiet"});
    ASSERT_TRUE(tile.error.isEmpty()) << qPrintable(tile.error);
    EXPECT_EQ(tile.tile, (TileChoice {3, 8}));
    EXPECT_TRUE(tile.quiet);
    // Each side is limited, not the product: a million by a million is accepted, though its 10^12
    // pixels do not fit a 32-bit count. A side of 1000001 is refused in the next test.
    EXPECT_EQ(ParseCommandLine({"--render", "big.tif", "--size", "1000000x1000000"}).size,
              QSize(1000000, 1000000));

    // An option after the tiles is still read as an option, so --quiet does not become a third
    // tile.
    const auto merge = ParseCommandLine({"--merge", "out.tif", "a.png", "b.png", "--quiet"});
    ASSERT_TRUE(merge.error.isEmpty()) << qPrintable(merge.error);
    EXPECT_EQ(merge.action, Action::Merge);
    EXPECT_EQ(merge.outputPath, "out.tif");
    EXPECT_EQ(merge.tilePaths, (QStringList {"a.png", "b.png"}));
    EXPECT_TRUE(merge.quiet);

    const auto zoom = ParseCommandLine(
        {"--render", "z.png", "--zoom-to", "-0.75,0.1,2e3", "--frames", "120", "--frame", "119"});
    ASSERT_TRUE(zoom.error.isEmpty()) << qPrintable(zoom.error);
    EXPECT_EQ(zoom.zoomTarget, (Location {-0.75, 0.1, 2000.0}));
    EXPECT_EQ(zoom.frames, 120);
    // Frames count from 0, unlike tiles: 119 is the last of 120. The next test refuses frame 10 of
    // 10.
    EXPECT_EQ(zoom.frame, 119);
    // Without --frame the field stays empty, which keeps "no frame chosen" apart from frame 0.
    EXPECT_FALSE(ParseCommandLine({"--render", "z.png", "--zoom-to", "0,0,2", "--frames", "2"})
                     .frame.has_value());
}

TEST(CommandLine, RejectsUnusableArgumentsWithOneLine)
{
    // The rows mark the edges of what is accepted. A scale of 1e5000 is refused though 1e600 is
    // valid, so depth has a bound beyond the doubles; 1e-400 is too small for a double, and a
    // coordinate of 1e400 too large. Six tiles are refused for 10x5 because the picture has just
    // five rows. Tile 4/3 lies past its count, and --tile does not combine with --zoom-to or a
    // .tif output.
    const QList<QStringList> bad = {
        {"--render"},
        {"--render", "a.png", "--size", "0x480"},
        {"--render", "a.png", "--size", "-640x480"},
        {"--render", "a.png", "--size", "640"},
        {"--render", "a.png", "--size", "99999999999x2"},
        {"--render", "a.png", "--location", "1,2"},
        {"--render", "a.png", "--location", "x,0,1"},
        {"--render", "a.png", "--location", "0,0,0"},
        {"--render", "a.png", "--location", "0,0,nan"},
        {"--render", "a.png", "--location", "0,0,1e5000"},
        {"--render", "a.png", "--location", "0,0,1e-400"},
        {"--render", "a.png", "--location", "1e400,0,1"},
        {"--render", "a.png", "--location", "0x1p3,0,1"},
        {"--render", "a.png", "--location", "inf,0,1"},
        {"--render", "a.png", "--location", "0,0,1,2"},
        {"--render", "a.png", "--verify", "0"},
        {"--render", "a.png", "--verify", "1000001"},
        {"--verify", "10"},
        {"--merge", "out.png", "a.png", "--verify", "10"},
        {"--render", "a.png", "--frobnicate"},
        {"--size", "10x10"},
        {"one.zvr", "two.zvr"},
        {"--render", "a.png", "--size", "1000001x10"},
        {"--render", "a.png", "--tile", "0/3"},
        {"--render", "a.png", "--tile", "4/3"},
        {"--render", "a.png", "--tile", "3"},
        {"--render", "a.png", "--size", "10x5", "--tile", "1/6"},
        {"--render", "a.tif", "--tile", "1/2"},
        {"--render", "a.png", "--tile", "1/2", "--zoom-to", "0,0,2", "--frames", "3"},
        {"--tile", "1/2"},
        {"--quiet"},
        {"--merge", "out.png"},
        {"--merge", "out.png", "--quiet"},
        {"--merge", "out.png", "a.png", "--render", "b.png"},
        {"--merge", "out.png", "a.png", "--size", "10x10"},
        {"--render", "a.png", "--zoom-to", "0,0,2"},
        {"--render", "a.png", "--frames", "10"},
        {"--render", "a.png", "--zoom-to", "0,0,-2", "--frames", "10"},
        {"--render", "a.png", "--zoom-to", "0,0,2", "--frames", "1"},
        {"--render", "a.png", "--zoom-to", "0,0,2", "--frames", "10", "--frame", "10"},
        {"--render", "a.png", "--zoom-to", "0,0,2", "--frames", "10", "--frame", "-1"},
    };
    for (const QStringList &arguments : bad) {
        const auto request = ParseCommandLine(arguments);
        EXPECT_FALSE(request.error.isEmpty()) << qPrintable(arguments.join(' '));
        // The program puts its own prefix before this text and must print a single line, so the
        // parser's message may not contain a line break.
        EXPECT_FALSE(request.error.contains('\n'));
    }
}

// Gives each test its own folder and two ways to make a picture: Write calls the picture writer
// inside this process, and the tests start the real program beside it. Comparing the two results
// shows that the command line adds or loses nothing on the way to the file.
class Export : public ::testing::Test
{
protected:
    QTemporaryDir folder;
    // The name may contain a folder that does not exist, as in "missing/home.png"; the path is
    // merely joined and nothing is created.
    QString Path(const char *name) const { return folder.filePath(QString::fromLatin1(name)); }

    // Writes the picture as Export Picture does; empty when written, else the reason.
    static QString Write(const QString &path, QSize size, const Location &location, bool bounded,
                         int limit = kDefaultIterationLimit)
    {
        // What the arguments do not cover keeps the defaults of PictureSpec. Saved settings are
        // not read here, so a test that compares with the program's output must account for them
        // itself.
        PictureSpec pictureSpec;
        pictureSpec.location = location;
        pictureSpec.width = size.width();
        pictureSpec.height = size.height();
        pictureSpec.bounded = bounded;
        pictureSpec.limit = limit;
        NoProgress progress;
        const WriteResult result = WritePicture(path, pictureSpec, std::nullopt, progress);
        // Returning the reason instead of a bool lets tests compare with QString(), and a failing
        // comparison then prints why the write failed.
        return result.IsWritten() ? QString() : result.reason;
    }
};

TEST_F(Export, WritesThePictureInTheFormatOfTheExtension)
{
    // These are formats that QImage can read back without an extra plugin, so the test can check
    // the decoded pixels and not just the presence of a file.
    for (const char *name : {"home.png", "home.bmp", "home.ppm"}) {
        ASSERT_EQ(Write(Path(name), QSize(64, 48), kHomeLocation, true), QString());
        const QImage image(Path(name));
        ASSERT_EQ(image.size(), QSize(64, 48)) << name;
        // Pixel (32, 24) samples (0, 0): inside the set, light yellow when bounded.
        EXPECT_EQ(image.pixel(32, 24), ToArgb(kBoundedColor)) << name;
    }
}

TEST_F(Export, FailuresLeaveNoFile)
{
    // Each row has one fault and is valid otherwise, so the expected text can come from that fault
    // alone. The huge picture has 2^16 by 2^13, that is 2^29 pixels; at four bytes each this makes
    // 2^31 bytes, one more than a signed 32-bit number holds. One above the largest limit still
    // fits an int.
    const struct
    {
        const char *name;
        QSize size;
        int limit;
        const char *says;
    } cases[] = {
        {"home.xyz", QSize(8, 8), kDefaultIterationLimit, "unknown picture format"},
        {"missing/home.png", QSize(8, 8), kDefaultIterationLimit, "missing/home.png: "},
        {"huge.bmp", QSize(1 << 16, 1 << 13), kDefaultIterationLimit, "too large"},
        {"empty.bmp", QSize(0, 8), kDefaultIterationLimit, "at least one pixel"},
        {"low.png", QSize(8, 8), 1, "the iteration limit must lie from 2 to 1000000000"},
        {"high.bmp", QSize(8, 8), kMaxIterationLimit + 1, "the iteration limit must lie"},
    };
    // What Export Picture writes: a pipe stays a pipe.
    for (const char *pipe : {"pipe.bmp", "pipe.jpg", "pipe.png"}) {
        // Nobody reads from the pipe, and a blocking open for writing would wait for a reader
        // forever. The writer therefore has to examine the path before opening it, or this test
        // would hang.
        ASSERT_EQ(mkfifo(QFile::encodeName(Path(pipe)).constData(), 0600), 0);
        EXPECT_TRUE(Write(Path(pipe), QSize(8, 8), kHomeLocation, false)
                        .endsWith(QLatin1String("The path does not name a regular file.")))
            << pipe;
        EXPECT_FALSE(QFileInfo(Path(pipe)).isFile()) << pipe;
        QFile::remove(Path(pipe));
    }
    for (const auto &c : cases) {
        const QString error = Write(Path(c.name), c.size, kHomeLocation, false, c.limit);
        // The message begins with the full path as the caller gave it, so the user sees which file
        // failed.
        EXPECT_TRUE(error.startsWith(Path(c.name))) << qPrintable(error);
        EXPECT_TRUE(error.contains(QLatin1String(c.says))) << qPrintable(error);
    }
    // Hidden files are listed too, so a temporary file left behind under a dotted name would be
    // found as well.
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

// Runs the real program on a table of arguments. Exit code 2 stands for a request that is refused,
// palette files included; 1 stands for a picture that could not be written; each failure must give
// one prefixed line.
TEST_F(Export, TheProgramReportsErrorsOnStandardErrorAndExitsNonZero)
{
    struct Run
    {
        QStringList arguments;
        int exitCode;
        const char *says = "";
    };
    // Several rows share this target. The first writes a 32x24 picture and the later ones fail, so
    // the size check after the loop also shows that no failed run replaced or removed the finished
    // file.
    const QString target = Path("out.png");
    // Pipes stand for every target that is not a regular file: written, they would be
    // replaced by one.
    {
        QFile bad(Path("bad.map"));
        ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
        bad.write("0 0 0\n0 0 300\n");
        QFile huge(Path("huge.map"));
        ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
        // 2 << 20 is 2097152, two mebibytes of blanks. The size alone must cause the refusal,
        // since the message expected speaks of size and not of a bad line.
        huge.write(QByteArray(2 << 20, ' '));
    }
    for (const char *pipe : {"pipe.png", "pipe.tif", "pipe.jpg"})
        ASSERT_EQ(mkfifo(QFile::encodeName(Path(pipe)).constData(), 0600), 0);
    // The wide JPEG is one pixel over the limit of 65500. Its 65501 by 4096 pixels make 268292096,
    // about 1.07 gigabytes at four bytes each, so checking the size late would cost both time and
    // memory.
    const QList<Run> runs = {
        {{"--render", target, "--size", "32x24"}, 0},
        {{"--render", target, "--size", "0x24"}, 2},
        {{"--render", Path("out.gif")}, 1},
        {{"--render", Path("no/such/folder/out.png")}, 1},
        {{"--render", target, "--limit", "abc"}, 2},
        {{"--render", Path("pipe.png"), "--size", "32x24"}, 1, "does not name a regular file"},
        {{"--render", Path("pipe.tif"), "--size", "32x24"}, 1, "does not name a regular file"},
        {{"--render", Path("pipe.jpg"), "--size", "32x24"}, 1, "does not name a regular file"},
        // Refused before the gigabyte of pixels is computed.
        {{"--render", Path("wide.jpg"), "--size", "65501x4096"}, 1, "at most 65500 pixels"},
        {{"--render", Path("tall.jpg"), "--size", "8x65501"}, 1, "at most 65500 pixels"},
        {{"--render", target, "--palette", "Nonesuch"}, 2, "neither a palette"},
        {{"--render", target, "--palette", Path("bad.map")}, 2, "bad.map: line 2: "},
        {{"--render", target, "--palette", Path("missing.map")}, 2, "missing.map: "},
        {{"--render", target, "--palette", Path("huge.map")}, 2, "too large for a palette"},
    };
    for (const Run &run : runs) {
        QProcess process;
        process.setProgram(QStringLiteral(ZORVE_EXECUTABLE));
        process.setArguments(run.arguments);
        process.start();
        ASSERT_TRUE(process.waitForFinished(60000));
        EXPECT_EQ(process.exitCode(), run.exitCode) << qPrintable(run.arguments.join(' '));
        const QByteArray error = process.readAllStandardError();
        if (run.exitCode != 0) {
            EXPECT_TRUE(error.startsWith("zorve: ")) << error.constData();
            if (run.arguments.contains("--limit")) {
                EXPECT_TRUE(error.startsWith("zorve: --limit ")) << error.constData();
            }
            // Exactly one line break means one report: a second message or a progress line on
            // stderr would fail, and none of these runs asks for --quiet.
            EXPECT_EQ(error.count('\n'), 1) << error.constData();
            EXPECT_TRUE(error.contains(run.says)) << error.constData();
        }
    }
    EXPECT_EQ(QImage(target).size(), QSize(32, 24));
    EXPECT_FALSE(QFile::exists(Path("out.gif")));
    // Both halves are needed: the path must still exist, and it must not have become a regular
    // file.
    for (const char *pipe : {"pipe.png", "pipe.tif", "pipe.jpg"})
        EXPECT_TRUE(QFileInfo(Path(pipe)).isFile() == false && QFileInfo::exists(Path(pipe)))
            << pipe;
    EXPECT_FALSE(QFile::exists(Path("wide.jpg")));

    QProcess version;
    version.start(QStringLiteral(ZORVE_EXECUTABLE), {"--version"});
    ASSERT_TRUE(version.waitForFinished(60000));
    // The version goes to standard output, where scripts can read it, with a line break that
    // VersionText itself does not contain.
    EXPECT_EQ(version.readAllStandardOutput(), "Zorve " ZORVE_VERSION "\n");
}

// A program whose modules cannot be found (copied away from them) still writes PNG files;
// a TIFF file or a picture made whole is refused with the reason, and nothing is written.
TEST_F(Export, WithoutItsModulesTheProgramSaysSoAndWritesNothing)
{
    const QString program = Path("alone/zorve");
    // QFile::copy does not create missing folders, so the folder has to exist first. The subfolder
    // also keeps the copied program out of the file listing at the end.
    ASSERT_TRUE(QDir().mkpath(Path("alone")));
    ASSERT_TRUE(QFile::copy(QStringLiteral(ZORVE_EXECUTABLE), program));
    ASSERT_TRUE(QFile::setPermissions(program, QFile::permissions(program) | QFile::ExeOwner));
    const struct
    {
        const char *name;
        int exitCode;
        const char *says;
    } runs[] = {
        {"out.png", 0, ""},
        {"out.tif", 1, "out.tif: TIFF files need the program's module: "},
        {"out.bmp", 1, "out.bmp: pictures made whole need the program's module: "},
    };
    for (const auto &run : runs) {
        QProcess process;
        process.start(program, {"--render", Path(run.name), "--size", "32x24", "--quiet"});
        ASSERT_TRUE(process.waitForFinished(60000));
        const QByteArray error = process.readAllStandardError();
        EXPECT_EQ(process.exitCode(), run.exitCode) << run.name << ": " << error.constData();
        EXPECT_TRUE(error.contains(run.says)) << error.constData();
        // The file must exist exactly when the run succeeded; a file left by a failed run counts
        // as an error just as a missing picture does.
        EXPECT_EQ(QFile::exists(Path(run.name)), run.exitCode == 0) << run.name;
    }
    EXPECT_EQ(QImage(Path("out.png")).size(), QSize(32, 24));
    // The listing does not descend into "alone", so the one PNG is all that may remain, temporary
    // files with hidden names included.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList {"out.png"});
}

// A name that is no valid UTF-8 cannot be kept through Qt's file names: refused, and no
// file under that name or any other.
TEST_F(Export, AnOutputNameThatIsNoTextIsRefused)
{
    for (const char *option : {"--render", "--merge"}) {
        QProcess process;
        // The script passes relative names, so a file written under a wrongly converted name would
        // land in this folder and be found below.
        process.setWorkingDirectory(folder.path());
        // QProcess takes its arguments as QString and cannot be relied on to pass a raw invalid
        // byte, so bash makes the names. The doubled backslash reaches printf as \377, the byte
        // 0xFF, which never occurs in valid UTF-8. After -c, the first argument following the
        // script becomes $0, here the program's path.
        const QString script = QStringLiteral("exec \"$0\" %1 \"$(printf 'out\\377.png')\" "
                                              "\"$(printf 'tile\\377.png')\"")
                                   .arg(QLatin1String(option));
        process.start(QStringLiteral("bash"), {"-c", script, QStringLiteral(ZORVE_EXECUTABLE)});
        ASSERT_TRUE(process.waitForFinished(60000));
        EXPECT_EQ(process.exitCode(), 2) << option;
        const QByteArray error = process.readAllStandardError();
        // The option is argument 1 and the output name argument 2. The tile's name, argument 3, is
        // invalid too, but the first bad one is reported.
        EXPECT_TRUE(error.startsWith("zorve: argument 2 is not valid UTF-8")) << error.constData();
        EXPECT_TRUE(
            QDir(folder.path())
                .isEmpty(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot))
            << option;
    }
}

// The program's own start (no window's libraries loaded) makes the very files Export
// Picture makes, in every format, tiles and a merge included.
TEST_F(Export, TheProgramWritesTheFilesThePictureWriterWrites)
{
    const Location seahorse {-0.7453, 0.1127, 650.0};
    // A file that cannot be opened gives an empty array, so two missing files would compare equal.
    // That is why a check for non-empty bytes comes before the comparison.
    const auto bytes = [](const QString &path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const auto run = [](const QStringList &arguments) {
        QProcess process;
        process.start(QStringLiteral(ZORVE_EXECUTABLE), arguments);
        EXPECT_TRUE(process.waitForFinished(60000));
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().constData();
    };
    // The program gets no --limit while Write uses the default, so the files can be equal only if
    // the settings the program reads hold no other limit. Both sides of the picture, 301 and 203,
    // are odd, so the two tiles further down cannot be equal halves.
    for (const char *suffix : {"png", "tif", "bmp", "ppm"}) {
        const QString program = Path("program.") + QLatin1String(suffix);
        const QString writer = Path("writer.") + QLatin1String(suffix);
        run({"--render", program, "--size", "301x203", "--location", "-0.7453,0.1127,650",
             "--bounded", "--quiet"});
        ASSERT_EQ(Write(writer, QSize(301, 203), seahorse, true), QString());
        EXPECT_FALSE(bytes(program).isEmpty()) << suffix;
        // Comparing inside EXPECT_TRUE keeps a mismatch from printing two whole binary files into
        // the test log.
        EXPECT_TRUE(bytes(program) == bytes(writer)) << suffix;
    }
    run({"--render", Path("tile1.png"), "--size", "301x203", "--location", "-0.7453,0.1127,650",
         "--bounded", "--tile", "1/2", "--quiet"});
    run({"--render", Path("tile2.png"), "--size", "301x203", "--location", "-0.7453,0.1127,650",
         "--bounded", "--tile", "2/2", "--quiet"});
    run({"--merge", Path("merged.png"), Path("tile1.png"), Path("tile2.png"), "--quiet"});
    // The reference is the writer's PNG from the loop above. Equality byte for byte means that
    // merging restores the same compressed stream and text, not just the same pixels.
    EXPECT_TRUE(bytes(Path("merged.png")) == bytes(Path("writer.png")));
}

// A deep location's digits reach the picture's text; its tiles merge into the whole
// picture, a tile of other digits is refused; --verify finds the picture right.
TEST_F(Export, DeepLocationsKeepEveryDigitInFilesTilesAndChecks)
{
    struct Result
    {
        int exitCode;
        QByteArray out;
        QByteArray error;
    };
    // --quiet is added to each run, yet the verify line is still expected on standard output: it
    // is a result, not progress.
    const auto run = [](const QStringList &arguments) {
        QProcess process;
        process.start(QStringLiteral(ZORVE_EXECUTABLE), arguments + QStringList {"--quiet"});
        EXPECT_TRUE(process.waitForFinished(60000));
        return Result {process.exitCode(), process.readAllStandardOutput(),
                       process.readAllStandardError()};
    };
    const auto bytes = [](const QString &path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QString deep = QStringLiteral("%1,%2,1e600").arg(kTipX, kTipY);
    EXPECT_EQ(
        run({"--render", Path("deep.png"), "--size", "24x16", "--location", deep, "--limit", "500"})
            .exitCode,
        0);
    // The name stored in the PNG repeats the location as typed, 1e600 included, which a text made
    // from the doubles could not do.
    EXPECT_EQ(QImage(Path("deep.png")).text("Zorve picture"),
              QStringLiteral("24x16 at %1 unbounded limit 500").arg(deep));

    // The whole picture and its tiles share these options, so they differ just in what each run
    // adds. The location must stay last, because the changed copy below edits the last entry.
    const QStringList picture {"--size",     "24x16",
                               "--limit",    "2000",
                               "--location", QStringLiteral("%1,%2,1e30").arg(kTipX, kTipY)};
    const Result whole
        = run(QStringList {"--render", Path("whole.png"), "--verify", "40"} + picture);
    EXPECT_EQ(whole.exitCode, 0) << whole.error.constData();
    EXPECT_EQ(whole.out, "verify: 0 of 40 pixels differ\n");
    // The first character of the tile's text picks the file name: '1' gives tile1.png, the other
    // gives tile2.png.
    for (const char *tile : {"1/2", "2/2"})
        EXPECT_EQ(run(QStringList {"--render", Path(tile[0] == '1' ? "tile1.png" : "tile2.png"),
                                   "--tile", tile}
                      + picture)
                      .exitCode,
                  0);
    EXPECT_EQ(run({"--merge", Path("merged.png"), Path("tile1.png"), Path("tile2.png")}).exitCode,
              0);
    EXPECT_FALSE(bytes(Path("merged.png")).isEmpty());
    EXPECT_TRUE(bytes(Path("merged.png")) == bytes(Path("whole.png")));

    // The last digit of y one higher: the doubles are the same, the picture is not.
    QStringList other = picture;
    // The y coordinate ends in 8098, so the pattern with ",1e30" meets its end and nothing else.
    // The change is 1e-40, while doubles near 0.956 lie about 1.1e-16 apart, so both texts round
    // to the same double and only the digits can tell the tiles apart.
    other.last().replace(QLatin1String("8098,1e30"), QLatin1String("8099,1e30"));
    // If the constant changed and the pattern no longer matched, both tiles would belong to one
    // picture and the refusal below would fail for a misleading reason. This stops the test first.
    ASSERT_NE(other.last(), picture.last());
    EXPECT_EQ(run(QStringList {"--render", Path("other2.png"), "--tile", "2/2"} + other).exitCode,
              0);
    const Result refused
        = run({"--merge", Path("refused.png"), Path("tile1.png"), Path("other2.png")});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.error.contains("is a tile of another picture"))
        << refused.error.constData();
    // The message must show the differing digits; a location printed from the doubles would look
    // the same for both tiles.
    EXPECT_TRUE(refused.error.contains("8099,1e30")) << refused.error.constData();
    EXPECT_FALSE(QFile::exists(Path("refused.png")));
}

// The program itself loads no window libraries: they come with its window module, only
// for the window and printing; nor Qt Gui, which comes with the module for pictures made
// whole; nor libtiff, which comes with the module for TIFF files.
TEST(CommandLine, TheProgramLoadsNoWindowLibraries)
{
    QProcess loader;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // With this variable set, the dynamic loader of glibc prints the libraries it would load and
    // exits without running the program, as ldd does. Modules that the program opens while it runs
    // therefore do not appear in the list.
    environment.insert(QStringLiteral("LD_TRACE_LOADED_OBJECTS"), QStringLiteral("1"));
    loader.setProcessEnvironment(environment);
    loader.start(QStringLiteral(ZORVE_EXECUTABLE), {});
    ASSERT_TRUE(loader.waitForFinished(60000));
    const QByteArray loaded = loader.readAllStandardOutput();
    // Finding Qt Core proves that the output is a real list. Without this check an empty output
    // would satisfy all the absences below.
    EXPECT_TRUE(loaded.contains("libQt6Core")) << loaded.constData();
    for (const char *library :
         {"libQt6Widgets", "libQt6PrintSupport", "libQt6Network", "libQt6Gui", "libtiff"})
        EXPECT_FALSE(loaded.contains(library)) << library;
}

// The real program on a file system that refuses the bytes (`ulimit -f`): every
// format fails with the system's reason and a non-zero exit, and the old file stays.
TEST_F(Export, AFullFileSystemFailsTheExportAndKeepsThePreviousFile)
{
    const QByteArray previous(90, 'p');
    // Each format is tried with a small and a large picture under two limits: 0 blocks refuses the
    // first byte, and 8 blocks of 1024 bytes cut off a file at 8192, after writing has begun.
    for (const char *suffix : {"png", "tif", "bmp", "ppm", "jpg"}) {
        for (const char *size : {"16x12", "640x480"}) {
            for (int limitBlocks : {0, 8}) {
                const QString target = Path("old.") + QLatin1String(suffix);
                QFile old(target);
                // The old file is written anew for each run, because a run that succeeded has
                // replaced it. The limit is set later in the shell and does not bind this process.
                ASSERT_TRUE(old.open(QIODevice::WriteOnly | QIODevice::Truncate));
                old.write(previous);
                old.close();
                // Going over the limit raises SIGXFSZ, which by default kills the process. An
                // ignored signal stays ignored across exec, so the write returns an error that the
                // program can report. Here $0 is the program and "$@" its arguments.
                const QString script
                    = QStringLiteral("trap '' XFSZ; ulimit -f %1; exec \"$0\" \"$@\"")
                          .arg(limitBlocks);
                QProcess process;
                process.start(QStringLiteral("bash"),
                              {"-c", script, QStringLiteral(ZORVE_EXECUTABLE), "--render", target,
                               "--size", QLatin1String(size)});
                ASSERT_TRUE(process.waitForFinished(60000));
                const QString what = QStringLiteral("%1 %2 limit %3 blocks")
                                         .arg(QLatin1String(suffix), QLatin1String(size))
                                         .arg(limitBlocks);
                const QByteArray error = process.readAllStandardError();
                // A small picture under a limit of 8 blocks fits: that run must succeed.
                QFile written(target);
                ASSERT_TRUE(written.open(QIODevice::ReadOnly));
                const QByteArray bytes = written.readAll();
                // Success is accepted just for the small picture under the larger limit, and the
                // file must then be a complete picture within 8192 bytes. Other outcomes go on to
                // the failure checks after this block.
                if (process.exitCode() == 0) {
                    EXPECT_NE(limitBlocks, 0) << qPrintable(what);
                    EXPECT_STRNE(size, "640x480") << qPrintable(what);
                    EXPECT_LE(bytes.size(), limitBlocks * 1024) << qPrintable(what);
                    // Qt reads no TIFF without an extra plugin: the header says enough.
                    if (QLatin1String(suffix) == QLatin1String("tif")) {
                        // "II*" opens a little-endian TIFF file.
                        EXPECT_TRUE(bytes.startsWith("II*")) << qPrintable(what);
                    } else {
                        EXPECT_FALSE(QImage(target).isNull()) << qPrintable(what);
                    }
                    continue;
                }
                EXPECT_EQ(process.exitCode(), 1) << qPrintable(what);
                // This is the system's own text for EFBIG, the error of a write past the size
                // limit, so the program has to pass the reason on and not replace it with a
                // general one.
                EXPECT_TRUE(error.contains("File too large"))
                    << qPrintable(what) << error.constData();
                // The 90 old bytes survive only if the target is not truncated or replaced before
                // the new picture is complete.
                EXPECT_EQ(bytes, previous) << qPrintable(what);
            }
        }
    }
    // One target for each of the five suffixes, and nothing else: a hidden temporary file left by
    // a failed run would raise the count.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 5);
}

TEST_F(Export, TheProgramDrawsWhereTheViewWasLeftUnlessTold)
{
    {
        // The program is a separate process, so the values have to be on disk before it starts.
        // The QSettings object writes them when it is destroyed at the end of this block.
        QSettings settings(QStringLiteral("Orlent Software"), QStringLiteral("Zorve"));
        settings.setValue("Initial/x", "-1.0000000000000");
        // The trailing blank belongs to the case: saved numbers may be padded and must still be
        // read.
        settings.setValue("Initial/y", "0.0000000000000 ");
        settings.setValue("Initial/scale", "0.000              "); // unusable: home scale
        settings.setValue("Initial/bound", 1);
        settings.setValue("Initial/limit", 1000);
    }
    // Each call overwrites out.png, but the image returned has already been loaded, so earlier
    // results stay valid.
    const auto render = [&](const QStringList &extra) {
        QProcess process;
        process.start(QStringLiteral(ZORVE_EXECUTABLE),
                      QStringList {"--render", Path("out.png"), "--size", "64x48"} + extra);
        EXPECT_TRUE(process.waitForFinished(60000));
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().constData();
        return QImage(Path("out.png"));
    };
    // Draws the reference with every choice spelled out. Write does not consult the settings, so
    // agreement shows which values the program took from them.
    const auto expected = [&](const Location &location, bool bounded, int limit) {
        EXPECT_EQ(Write(Path("expected.png"), QSize(64, 48), location, bounded, limit), QString());
        return QImage(Path("expected.png"));
    };
    // The pixels agree, and the file's text names the picture with its limit.
    EXPECT_EQ(render({}), expected({-1.0, 0.0, 1.0}, true, 1000));
    // The saved scale of 0.000 cannot be used and appears as 1, while x, y, bound and limit of the
    // same settings are kept: one bad value does not discard the others.
    EXPECT_EQ(render({}).text("Zorve picture"), "64x48 at -1,0,1 bounded limit 1000");
    // Each option overrides its own setting alone: a new location keeps the saved bound and limit,
    // and --limit 254 below keeps the saved location.
    EXPECT_EQ(render({"--location", "0.25,0.5,3"}), expected({0.25, 0.5, 3.0}, true, 1000));
    EXPECT_EQ(render({"--bounded"}), expected({-1.0, 0.0, 1.0}, true, 1000));
    EXPECT_EQ(render({"--limit", "254"}), expected({-1.0, 0.0, 1.0}, true, 254));
    EXPECT_EQ(render({"--limit=70000"}).text("Zorve picture"),
              "64x48 at -1,0,1 bounded limit 70000");

    // A .map palette: its colours and the bounded colour alone, and named in the text.
    {
        QFile map(Path("three.map"));
        ASSERT_TRUE(map.open(QIODevice::WriteOnly));
        // Text after the three numbers is allowed, as "green" shows. The block closes the file
        // before the program reads it.
        map.write("255 0 0\n0 255 0 green\n0 0 255\n");
    }
    // The offset turns the palette by one entry, which moves the colours between pixels but leaves
    // the set of colours the same.
    const QImage mapped = render({"--palette", Path("three.map"), "--offset", "1"});
    EXPECT_TRUE(mapped.text("Zorve picture")
                    .startsWith("64x48 at -1,0,1 bounded limit 1000 palette three.map (3 entries"))
        << qPrintable(mapped.text("Zorve picture"));
    QSet<QRgb> seen;
    for (int y = 0; y < mapped.height(); ++y)
        for (int x = 0; x < mapped.width(); ++x)
            seen.insert(mapped.pixel(x, y));
    // Equality works both ways: all three entries and the bounded colour must occur among the 3072
    // pixels, and a blended colour or one from another palette would be an extra member. QRgb is
    // 0xAARRGGBB, so the leading FF is full opacity.
    EXPECT_EQ(seen, (QSet<QRgb> {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, ToArgb(kBoundedColor)}));
}

} // namespace
