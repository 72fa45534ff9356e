// SPDX-License-Identifier: MIT
// Printing from the command line, as the program runs it: without a display, failures
// named on stderr with a non-zero exit, the settings left as a run leaves them.
#include "app/command_line.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// An empty favourites document: the header double 1.0 and the terminator.
const QByteArray kEmptyDocument("\x00\x00\x00\x00\x00\x00\xF0\x3F\x23", 9);

using Action = CommandLineRequest::Action;

// These cases call ParseCommandLine in-process, so no file is opened and names such as a.png need
// not exist. A request is accepted when its error is empty; the fields are then compared with what
// the text said.
TEST(CommandLineOptions, TakeTheirValueAfterABlankOrAnEqualsSign)
{
    const auto joined = ParseCommandLine(
        {"--render=a.png", "--size=33x17", "--location=-0.75,0.1,2e3", "--bounded"});
    // The assertion ends the test on a refusal, because the lines below dereference optionals that
    // a refused request need not have filled.
    ASSERT_TRUE(joined.error.isEmpty()) << qPrintable(joined.error);
    EXPECT_EQ(joined.action, Action::Render);
    EXPECT_EQ(joined.outputPath, "a.png");
    EXPECT_EQ(joined.size, QSize(33, 17));
    EXPECT_EQ(*joined.location, (Location {-0.75, 0.1, 2000.0}));

    const auto tile
        = ParseCommandLine({"--render=t.png", "--size=640x480", "--tile=3/8", "--quiet"});
    ASSERT_TRUE(tile.error.isEmpty()) << qPrintable(tile.error);
    // Tiles count from 1, so the 3 of 3/8 is kept as typed and not turned into a zero-based 2.
    EXPECT_EQ(tile.tile->index, 3);
    EXPECT_EQ(tile.tile->count, 8);
    EXPECT_TRUE(tile.quiet);
    const auto zoom = ParseCommandLine(
        {"--render", "z.png", "--zoom-to=-0.75,0.1,2000", "--frames=10", "--frame=4"});
    ASSERT_TRUE(zoom.error.isEmpty()) << qPrintable(zoom.error);
    EXPECT_EQ(zoom.frames, 10);
    EXPECT_EQ(zoom.frame, 4);
    const auto merge = ParseCommandLine({"--merge=poster.png", "a.png", "b.png"});
    ASSERT_TRUE(merge.error.isEmpty()) << qPrintable(merge.error);
    EXPECT_EQ(merge.action, Action::Merge);
    EXPECT_EQ(merge.outputPath, "poster.png");
    // The first name belongs to --merge itself and becomes the output; the bare names after it
    // become tiles, in the order given.
    EXPECT_EQ(merge.tilePaths, (QStringList {"a.png", "b.png"}));

    const auto print = ParseCommandLine({"--print", "doc.zvr"});
    EXPECT_EQ(print.action, Action::Print);
    EXPECT_EQ(print.documentPath, "doc.zvr");
    // Both print options give Action::Print. What tells them apart afterwards is the printer's
    // name, which stays empty for a plain --print.
    EXPECT_TRUE(print.printerName.isEmpty());
    // The document may stand before or after the option. In the blank-separated form the option
    // must take "Office" for itself, or that word would count as the document and doc.zvr as a
    // second one.
    for (const QStringList &arguments : {QStringList {"--print-to", "Office", "doc.zvr"},
                                         QStringList {"doc.zvr", "--print-to=Office"}}) {
        const auto printTo = ParseCommandLine(arguments);
        EXPECT_EQ(printTo.action, Action::Print) << qPrintable(printTo.error);
        EXPECT_EQ(printTo.printerName, "Office");
        EXPECT_EQ(printTo.documentPath, "doc.zvr");
    }
    EXPECT_TRUE(CommandLineHelpText().contains("--print DOCUMENT.zvr"));
    EXPECT_TRUE(CommandLineHelpText().contains("--print-to PRINTER"));
}

// The texts of the hand-written parser this one replaced, word for word.
TEST(CommandLineOptions, KeepTheirErrorTexts)
{
    const struct
    {
        // The parser gets the arguments without the program's name, so the first entry is already
        // an option or a document.
        QStringList arguments;
        const char *error;
    } cases[] = {
        {{"--render"}, "--render needs the name of the file to write"},
        {{"--render="}, "--render needs the name of the file to write"},
        {{"--render", "a.png", "--size"}, "--size needs two positive whole numbers, as in 640x480"},
        {{"--render", "a.png", "--size=0x4"},
         "--size needs two positive whole numbers, as in 640x480"},
        {{"--render", "a.png", "--location=1,2"},
         "--location needs three numbers X,Y,SCALE with a positive scale, as in -0.75,0.1,20"},
        {{"--render", "a.png", "--frobnicate"}, "unknown option --frobnicate (try --help)"},
        {{"-x"}, "unknown option -x (try --help)"},
        {{"--size", "10x10"}, "--size, --location and --bounded go with --render FILE"},
        {{"--print", "a.zvr", "--bounded"},
         "--size, --location and --bounded go with --render FILE"},
        {{"one.zvr", "two.zvr"}, "only one document can be opened"},
        {{"--render", "a.png", "doc.zvr"}, "--render takes no document"},
        {{"--print"}, "--print and --print-to need the document to print"},
        {{"--print-to"}, "--print-to needs the name of a printer"},
        {{"--print", "a.zvr", "--render", "b.png"},
         "--print and --print-to go without --render and --merge"},
        {{"--merge", "out.png"}, "--merge needs the tiles to join after out.png"},
        {{"doc.zvr", "--merge", "out.png", "a.png"}, "--merge takes no document"},
        {{"--render", "a.png", "--frames"}, "--frames needs a whole number of at least 2"},
        {{"--bounded=yes"}, "--bounded takes no value"},
        {{"--render", "a.png", "--tile"}, "--tile needs I/N with I from 1 to N, as in 3/8"},
        {{"--quiet"},
         "--supersample, --tile, --zoom-to, --frames, --frame, --verify and --quiet go with "
         "--render FILE"},
        {{"--limit", "1000"}, "--limit goes with --render FILE, --print and --print-to"},
        {{"--merge", "out.png", "a.png", "--limit", "1000"},
         "--merge takes its picture from the tiles alone"},
    };
    // Whole texts are compared, so a changed word or blank fails the row. EXPECT lets the
    // remaining rows run after a mismatch, and the joined arguments name the row that failed.
    for (const auto &c : cases)
        EXPECT_EQ(ParseCommandLine(c.arguments).error, QString::fromUtf8(c.error))
            << qPrintable(c.arguments.join(' '));
    // --help wins over a request that would be valid on its own: the action is ShowHelp although
    // --render has its file.
    EXPECT_EQ(ParseCommandLine({"--render", "a.png", "--help"}).action, Action::ShowHelp);
}

// --limit takes a whole number from 2 to 1000000000 with --render (tiles and frames too)
// and the print options; anything else is refused in one line naming it.
TEST(CommandLineOptions, LimitTakesAWholeNumberInRange)
{
    // The upper bound 1000000000 fits a 32-bit int, whose largest value is 2147483647. The row
    // 4294967296 is 2^32, which would become 0 if it were cut to 32 bits, so the range has to be
    // judged before narrowing. Blanks around the number are accepted, as " 10000 " shows.
    const struct
    {
        QStringList arguments;
        std::optional<int> limit; // none: refused
    } cases[] = {
        {{"--render", "a.png", "--limit", "2"}, 2},
        {{"--render", "a.png", "--limit= 10000 "}, 10000},
        {{"--render", "a.png", "--limit", "1000000000"}, 1000000000},
        {{"--render", "a.png", "--tile", "2/4", "--limit", "300"}, 300},
        {{"--render", "z.png", "--zoom-to", "0,0,9", "--frames", "3", "--limit", "65536"}, 65536},
        {{"--print", "doc.zvr", "--limit", "3"}, 3},
        {{"--print-to", "Office", "doc.zvr", "--limit=255"}, 255},
        {{"--render", "a.png", "--limit", "0"}, std::nullopt},
        {{"--render", "a.png", "--limit", "1"}, std::nullopt},
        {{"--render", "a.png", "--limit", "-5"}, std::nullopt},
        {{"--render", "a.png", "--limit", "abc"}, std::nullopt},
        {{"--render", "a.png", "--limit", "1e12"}, std::nullopt},
        {{"--render", "a.png", "--limit", "4294967296"}, std::nullopt},
        {{"--render", "a.png", "--limit", "1000000001"}, std::nullopt},
        {{"--render", "a.png", "--limit="}, std::nullopt},
        {{"--render", "a.png", "--limit"}, std::nullopt},
    };
    for (const auto &c : cases) {
        const auto request = ParseCommandLine(c.arguments);
        const QString what = c.arguments.join(' ');
        if (c.limit) {
            EXPECT_TRUE(request.error.isEmpty()) << qPrintable(what) << qPrintable(request.error);
            // Two optionals are compared here, so a limit that was accepted but never stored fails
            // as well as a wrong one.
            EXPECT_EQ(request.limit, c.limit) << qPrintable(what);
        } else {
            EXPECT_EQ(request.error,
                      "--limit needs a whole number from 2 to 1000000000, as in 10000")
                << qPrintable(what);
        }
    }
    // An absent option leaves the limit empty instead of filling in a default, so the caller can
    // tell "not given" from a number and use the saved limit.
    EXPECT_FALSE(ParseCommandLine({"--render", "a.png"}).limit.has_value());
}

// --help has a line for each option.
TEST(CommandLineOptions, HelpDescribesEveryOption)
{
    const QString help = CommandLineHelpText();
    // The two leading blanks tie each text to the start of an option's line, so a mention of the
    // option inside another description does not count. The list is kept by hand: a new option is
    // checked here once its line is added.
    for (const char *line : {"  --render FILE             write the picture to FILE",
                             "  --size WxH ", "  --location X,Y,SCALE ", "  --bounded ",
                             "  --limit N                 the iteration limit", "  --tile I/N ",
                             "  --merge FILE TILE... ", "  --zoom-to X,Y,SCALE ", "  --frames N ",
                             "  --frame K ", "  --quiet ", "  --print DOCUMENT.zvr ",
                             "  --print-to PRINTER ", "  --help ", "  --version "})
        EXPECT_TRUE(help.contains(QLatin1String(line))) << line;
}

struct Outcome
{
    // No expectation in these tests uses -1, so a run that crashed cannot pass for an ordinary
    // refusal, which exits with 1 or 2.
    int exitCode = -1;
    QString standardError;
};

// Runs the real executable in an environment of its own. GoogleTest builds a new fixture for each
// test, so each has its own folder for home, configuration and data, and settings written by one
// run do not reach another test.
class PrintCommand : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_folder.isValid()); }

    QString Document()
    {
        const QString path = m_folder.filePath("doc.zvr");
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // The array was built with an explicit length of 9, so the leading zero bytes are written
        // too. The file is closed when it goes out of scope at the return, which puts the bytes on
        // disk before a program opens it.
        file.write(kEmptyDocument);
        return path;
    }

    // No display and no print server: the spooler's socket leads nowhere.
    Outcome Zorve(const QStringList &arguments)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove("DISPLAY");
        environment.remove("WAYLAND_DISPLAY");
        // A platform chosen for the test runner itself, such as offscreen, must not reach the
        // program, or the run would no longer show that printing works without a display.
        environment.remove("QT_QPA_PLATFORM");
        environment.insert("HOME", m_folder.path());
        // XDG_CONFIG_HOME takes precedence over HOME when it is set, so replacing HOME alone could
        // still lead the program to the user's real settings.
        environment.insert("XDG_CONFIG_HOME", m_folder.filePath("config"));
        environment.insert("XDG_DATA_HOME", m_folder.filePath("data"));
        // With the real print server reachable, the printers of the machine would decide the
        // outcome, and "No printer is installed." would hold on some machines and not on others.
        environment.insert("CUPS_SERVER", m_folder.filePath("no-cupsd.sock"));
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(ZORVE_EXECUTABLE, arguments);
        // This is false after a minute without an end and also when the program could not be
        // started. ASSERT cannot stand here because the function returns a value.
        EXPECT_TRUE(process.waitForFinished(60000));
        // QProcess gives a meaningful exit code only after a normal exit, so a crash is mapped to
        // -1.
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                QString::fromLocal8Bit(process.readAllStandardError())};
    }

    QTemporaryDir m_folder;
};

TEST_F(PrintCommand, FailuresAreNamedOnStandardErrorWithANonZeroExit)
{
    const QString document = Document();
    struct Case
    {
        QStringList arguments;
        const char *message;
    };
    const Case cases[] = {
        {{"--print", document}, "No printer is installed."},
        {{"--print-to", "NoSuchPrinter", document}, "There is no printer named \"NoSuchPrinter\"."},
        {{"--print-to=NoSuchPrinter", document}, "There is no printer named \"NoSuchPrinter\"."},
        {{"--print", m_folder.filePath("missing.zvr")}, "Cannot open the document"},
    };
    for (const Case &c : cases) {
        const Outcome run = Zorve(c.arguments);
        // Exit code 1 means the arguments were accepted and the work failed. Arguments that are
        // refused end with 2, as the next test expects.
        EXPECT_EQ(run.exitCode, 1) << c.arguments.join(' ').toStdString();
        EXPECT_TRUE(run.standardError.contains(QString::fromUtf8(c.message)))
            << c.arguments.join(' ').toStdString() << ": " << run.standardError.toStdString();
        // One report per failure.
        EXPECT_EQ(run.standardError.count(QString::fromUtf8(c.message)), 1)
            << run.standardError.toStdString();
    }
}

// Arguments are judged before any document is opened: a.zvr does not exist, yet the run ends with
// 2 and not with the 1 of a missing document. In the second row ZorvePDF is taken as the printer,
// which leaves no document.
TEST_F(PrintCommand, NeedsADocumentAndAPrinterName)
{
    for (const QStringList &arguments :
         {QStringList {"--print"}, QStringList {"--print-to", "ZorvePDF"},
          QStringList {"--print", "a.zvr", "--render", "out.png"}}) {
        const Outcome run = Zorve(arguments);
        EXPECT_EQ(run.exitCode, 2) << arguments.join(' ').toStdString();
        EXPECT_TRUE(run.standardError.startsWith("zorve: ")) << run.standardError.toStdString();
    }
}

// A run that did not print still ends as the program ends: the view writes its
// location, and the frame, which was never closed, writes no placement.
TEST_F(PrintCommand, TheRunWritesTheViewsSettingsAndNoPlacement)
{
    const QString document = Document();
    // This is the file that the program's own QSettings uses under the XDG_CONFIG_HOME set by the
    // fixture. It has to be opened by path because the test process keeps its own environment.
    QSettings settings(m_folder.filePath("config/Orlent Software/Zorve.conf"),
                       QSettings::IniFormat);
    settings.setValue("Initial/x", "-0.5");
    settings.setValue("Initial/scale", "4");
    // The values must be on disk before the program starts; until a sync they may exist in this
    // process alone.
    settings.sync();
    Zorve({"--print", document});
    // The second sync reads in what the program wrote. Without it the object could answer with the
    // values set above.
    settings.sync();
    // The value went in as "-0.5" and comes back with 13 decimals, which proves that the program
    // rewrote it. The scale changes from "4" to "4.000" in the same way. Padding blanks are
    // trimmed before comparing.
    EXPECT_EQ(settings.value("Initial/x").toString().trimmed(), "-0.5000000000000");
    EXPECT_EQ(settings.value("Initial/scale").toString().trimmed(), "4.000");
    EXPECT_EQ(settings.value("Initial/pathname").toString(), document);
    // The folder is new for this test and the key was never set here, so finding it would mean
    // that the run had written a placement.
    EXPECT_FALSE(settings.contains("Framesize/x1"));
}

} // namespace
