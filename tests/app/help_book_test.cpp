// SPDX-License-Identifier: MIT
// The help book as built: routing of help requests, the loader's latch, the context
// map against the command table, and every link and anchor of the pages.
#include "app/help_context_map.h"
#include "app/zorve_help.h"
#include "framework/base/help_loader.h"
#include "framework/ui/help_window.h"
#include "res/command_ids.h"
#include "res/commands.h"
#include "res/resources.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QResource>
#include <QUrl>
#include <gtest/gtest.h>
#include <set>

namespace {

// Checks RouteHelpRequest(), CHelpBookLoader and SearchHelpPages() on small inputs made up here,
// and the built help book through the HelpBook fixture. The fixture registers the book as a Qt
// resource once for its suite; its static helpers then read the pages below :/help/. Problem() is
// the check its tests share: topics from the context map, from the contents list and from the
// links in the pages go through it, and an empty answer means that the topic resolves. The loader
// and search tests need no book, because callbacks supply the load results and the page texts.
TEST(HelpRouting, ContextOpensItsTopicFinderTheDefaultOthersNothing)
{
    struct Case
    {
        DWORD data;
        UINT command;
        // nullopt means the request opens nothing. An unknown context is a different case: it
        // still opens the default topic.
        std::optional<QString> topic;
    };
    const Case cases[] = {
        {HID_BASE_COMMAND + ID_HOME, HELP_CONTEXT, QStringLiteral("view_menu.html#home")},
        {HID_BASE_COMMAND + ID_EDIT_UNDO, HELP_CONTEXT, QStringLiteral("edit_menu.html#undo")},
        {HID_BASE_RESOURCE + IDD_FAVORITES, HELP_CONTEXT, QStringLiteral("favorites.html#dialog")},
        {HID_BASE_RESOURCE + IDR_MAINFRAME, HELP_CONTEXT, QStringLiteral("getting_started.html")},
        // A context without a topic of its own, and none at all: the default topic.
        {0x7777, HELP_CONTEXT, QStringLiteral("getting_started.html")},
        {0, HELP_CONTEXT, QStringLiteral("getting_started.html")},
        // HELP_FINDER ignores its datum.
        {0, HELP_FINDER, QStringLiteral("getting_started.html")},
        {HID_BASE_COMMAND + ID_HOME, HELP_FINDER, QStringLiteral("getting_started.html")},
        {HID_BASE_COMMAND + ID_HOME, HELP_QUIT, std::nullopt},
        {HID_BASE_COMMAND + ID_HOME, 0x0003, std::nullopt}, // HELP_INDEX and the like
        {0, 0, std::nullopt},
    };
    for (const Case &test : cases)
        EXPECT_EQ(RouteHelpRequest(test.data, test.command), test.topic)
            << "data " << std::hex << test.data << " command " << test.command;
}

TEST(HelpBookLoader, MissingBookFailsOnceAndIsNeverLookedForAgain)
{
    int attempts = 0;
    int reports = 0;
    QStringList reported;
    // The first callback tries one path and tells whether it loaded; the second gets the list of
    // tried paths once all of them have failed.
    CHelpBookLoader loader(
        {QStringLiteral("/nowhere/Zorve.rcc"), QStringLiteral("/nowhere/share/zorve/Zorve.rcc")},
        [&](const QString &) {
            ++attempts;
            return false;
        },
        [&](const QStringList &tried) {
            ++reports;
            reported = tried;
        });
    EXPECT_FALSE(loader.Load());
    EXPECT_EQ(attempts, 2); // both places, in the first request only
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(reported.size(), 2);
    EXPECT_TRUE(loader.HasFailed());
    // The failure is remembered, so five more requests must leave both counters where the first
    // one put them.
    for (int request = 0; request < 5; ++request)
        EXPECT_FALSE(loader.Load());
    EXPECT_EQ(attempts, 2);
    EXPECT_EQ(reports, 1);
}

TEST(HelpBookLoader, StopsAtTheFirstPlaceThatWorksAndLoadsOnce)
{
    QStringList tried;
    CHelpBookLoader loader(
        {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")},
        [&](const QString &path) {
            tried.append(path);
            return path == QLatin1String("b");
        },
        [](const QStringList &) { FAIL() << "nothing to report"; });
    // The second Load() answers from the remembered success. Were the places walked again, tried
    // would hold a, b, a, b; as b works, c must not turn up either.
    EXPECT_TRUE(loader.Load());
    EXPECT_TRUE(loader.Load());
    EXPECT_EQ(tried, (QStringList {QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_EQ(loader.LoadedPath(), QStringLiteral("b"));
}

// The built book, registered as the program registers it.
class HelpBook : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // This loader is gone when the function returns, yet the tests read :/help/ afterwards, so
        // they rely on the registration outlasting it.
        CHelpBookLoader loader({QStringLiteral(ZORVE_HELP_BOOK_FILE)},
                               QLatin1String(kHelpBookResourceRoot));
        ASSERT_TRUE(loader.Load()) << ZORVE_HELP_BOOK_FILE;
    }

    static QString Read(const QString &page)
    {
        // A page that cannot be opened reads as empty text, so callers notice it by what they fail
        // to find in it, not by an error.
        QFile file(QStringLiteral(":/help/") + page);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    static QStringList Pages()
    {
        // The listing does not go into subfolders, and the filter keeps contents.txt out, so only
        // files that must appear in the contents come back.
        return QDir(QStringLiteral(":/help")).entryList({QStringLiteral("*.html")}, QDir::Files);
    }

    static std::set<QString> AnchorsOf(const QString &page)
    {
        // Group 1 takes the name of an <a> element, group 2 the id of any element: <a name="home">
        // gives home in group 1, <h2 id="undo"> gives undo in group 2. Only values in double
        // quotes are seen.
        static const QRegularExpression anchor(
            QStringLiteral("<a\\s[^>]*name=\"([^\"]+)\"|\\sid=\"([^\"]+)\""));
        std::set<QString> names;
        for (auto match = anchor.globalMatch(Read(page)); match.hasNext();) {
            const auto found = match.next();
            // One group takes part in each match and the other reads as empty. Both patterns want
            // at least one character, so an empty group 1 can only mean that the id matched.
            names.insert(found.captured(1).isEmpty() ? found.captured(2) : found.captured(1));
        }
        return names;
    }

    // Empty when topic ("page.html#anchor") names an existing page and anchor.
    static QString Problem(const QString &topic)
    {
        // "edit_menu.html#undo" splits into edit_menu.html and undo. Without a # the anchor is
        // empty and only the page has to exist, which also lets pictures and style sheets pass
        // through here.
        const QString page = topic.section(QLatin1Char('#'), 0, 0);
        const QString anchor = topic.section(QLatin1Char('#'), 1);
        if (!QFile::exists(QStringLiteral(":/help/") + page))
            return QStringLiteral("no page ") + page;
        if (!anchor.isEmpty() && AnchorsOf(page).count(anchor) == 0)
            return QStringLiteral("no anchor ") + anchor + QStringLiteral(" in ") + page;
        return QString();
    }
};

TEST_F(HelpBook, EveryCommandFrameViewBarAndDialogHasATopicOfItsOwnThatExists)
{
    // Collects the contexts of the map for the lookups below; insert() reports a context that is
    // entered twice.
    std::set<DWORD> mapped;
    for (const HelpContextTopic &entry : HelpContextTopics()) {
        EXPECT_TRUE(mapped.insert(entry.context).second) << "twice: " << std::hex << entry.context;
        EXPECT_EQ(Problem(QLatin1String(entry.topic)), QString()) << std::hex << entry.context;
    }
    // Gathers the ids from the command table, menus, tool bar, accelerators, recent files and
    // status bar indicators. A command found in several of them is checked once, and one found in
    // a single source is not missed.
    std::set<UINT> commands;
    for (const CommandEntry &command : ZorveCommands())
        commands.insert(command.id);
    for (const PopupResource &popup : ZorveMenu())
        for (const MenuItemResource &item : popup.items)
            if (item.id != ID_SEPARATOR)
                commands.insert(item.id);
    for (const UINT id : ZorveToolBar().buttons)
        if (id != ID_SEPARATOR)
            commands.insert(id);
    for (const AcceleratorResource &accelerator : ZorveAccelerators())
        commands.insert(accelerator.command);
    // The range includes ID_FILE_MRU_LAST, so every recent file slot needs an entry of its own in
    // the map.
    for (UINT id = ID_FILE_MRU_FILE1; id <= ID_FILE_MRU_LAST; ++id)
        commands.insert(id);
    for (const UINT indicator : {ID_INDICATOR_SCALE, ID_INDICATOR_POSITION, ID_INDICATOR_CAPS,
                                 ID_INDICATOR_NUM, ID_INDICATOR_SCRL, ID_INDICATOR_LIMIT})
        commands.insert(indicator);
    // The map itself is asked, not RouteHelpRequest(), which answers an unknown context with the
    // default topic and would hide a gap. Commands count from HID_BASE_COMMAND, the windows below
    // from HID_BASE_RESOURCE.
    for (const UINT id : commands)
        EXPECT_EQ(mapped.count(HID_BASE_COMMAND + id), 1u) << "command " << id;
    for (const UINT window :
         {IDR_MAINFRAME, AFX_IDW_PANE_FIRST, AFX_IDW_TOOLBAR, AFX_IDW_STATUS_BAR, IDD_ABOUTBOX,
          IDD_FAVORITES, IDD_ITERATION_LIMIT, IDD_GO_TO_LOCATION, IDD_COLOURS})
        EXPECT_EQ(mapped.count(HID_BASE_RESOURCE + window), 1u) << "window " << window;
}

TEST_F(HelpBook, TheMainWindowAndThePictureOpenGettingStarted)
{
    EXPECT_EQ(HelpTopicForContext(HID_BASE_RESOURCE + IDR_MAINFRAME), kDefaultHelpTopic);
    EXPECT_EQ(HelpTopicForContext(HID_BASE_RESOURCE + AFX_IDW_PANE_FIRST), kDefaultHelpTopic);
    EXPECT_NE(
        Read(QLatin1String(kDefaultHelpTopic)).indexOf(QLatin1String("<h1>Getting Started</h1>")),
        -1);
}

TEST_F(HelpBook, ContentsStartWithGettingStartedAndListEveryPageThatExists)
{
    const auto contents = ParseHelpContents(Read(QStringLiteral("contents.txt")));
    // Has to be fatal, because front() on an empty vector is undefined.
    ASSERT_FALSE(contents.empty());
    EXPECT_EQ(contents.front().title, QStringLiteral("Getting Started"));
    EXPECT_EQ(contents.front().topic, QLatin1String(kDefaultHelpTopic));
    std::set<QString> listed;
    for (const HelpContentsEntry &entry : contents) {
        EXPECT_EQ(Problem(entry.topic), QString()) << qPrintable(entry.title);
        // The anchor is cut off, so a page counts as listed through any entry that leads into it.
        listed.insert(entry.topic.section(QLatin1Char('#'), 0, 0));
    }
    // The opposite direction of the loop above: that one finds entries without a page, this one
    // pages without an entry.
    for (const QString &page : Pages())
        EXPECT_EQ(listed.count(page), 1u) << qPrintable(page) << " is not in the contents";
}

TEST_F(HelpBook, EveryLinkPictureAndStyleSheetResolves)
{
    static const QRegularExpression reference(QStringLiteral("(href|src)=\"([^\"]*)\""));
    const QStringList pages = Pages();
    // Without a lower bound an empty listing would skip the loop and pass its checks unseen.
    ASSERT_GE(pages.size(), 15);
    int links = 0;
    for (const QString &page : pages) {
        const QString text = Read(page);
        EXPECT_NE(text.indexOf(QLatin1String("<title>")), -1) << qPrintable(page);
        for (auto match = reference.globalMatch(text); match.hasNext();) {
            const QString target = match.next().captured(2);
            ++links;
            const QUrl url(target);
            EXPECT_TRUE(url.isRelative() && url.scheme().isEmpty())
                << qPrintable(page) << ": no links out of the book: " << qPrintable(target);
            // A bare anchor belongs to the page it stands on: #slider in mouse.html is checked as
            // mouse.html#slider. Other targets already begin with their file.
            const QString topic = target.startsWith(QLatin1Char('#')) ? page + target : target;
            EXPECT_EQ(Problem(topic), QString())
                << qPrintable(page) << " links " << qPrintable(target);
        }
    }
    EXPECT_GT(links, 50); // the pattern does find the links
}

TEST_F(HelpBook, PicturesAreRealScreenshots)
{
    for (const char *picture : {"main_window.png", "zoom_slider.png", "favorites_dialog.png"}) {
        QFile file(QStringLiteral(":/help/images/") + QLatin1String(picture));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << picture;
        EXPECT_GT(file.size(), 2000) << picture << " looks like a placeholder";
    }
}

TEST(HelpSearch, FindsThePagesHoldingEveryWordOnceEach)
{
    // Two entries lead to one.html, so a search that counted entries instead of pages would show
    // in the results.
    const std::vector<HelpContentsEntry> contents = {
        {0, QStringLiteral("One"), QStringLiteral("one.html")},
        {1, QStringLiteral("One, part"), QStringLiteral("one.html#part")},
        {0, QStringLiteral("Two"), QStringLiteral("two.html")},
    };
    const auto text = [](const QString &page) {
        return page == QLatin1String("one.html") ? QStringLiteral("The Zoom slider and the band")
                                                 : QStringLiteral("the band alone");
    };
    // All three entries lead to a page with this word, but one.html counts once, which makes two
    // results.
    EXPECT_EQ(SearchHelpPages(contents, QStringLiteral("band"), text).size(), 2u);
    // Outer blanks and letter case do not matter, but both words must be there: two.html has the
    // band and no zoom, so only one.html is left.
    const auto both = SearchHelpPages(contents, QStringLiteral("  zoom BAND "), text);
    ASSERT_EQ(both.size(), 1u);
    EXPECT_EQ(both[0].topic, QStringLiteral("one.html"));
    EXPECT_TRUE(SearchHelpPages(contents, QStringLiteral("zoom printer"), text).empty());
    // A query of blanks holds no word and finds nothing, although every page would satisfy an
    // empty list of words.
    EXPECT_TRUE(SearchHelpPages(contents, QStringLiteral("  "), text).empty());
}

} // namespace
