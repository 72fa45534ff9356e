// SPDX-License-Identifier: MIT
// Tests of the program's menu, keys, toolbar and strings.
#include "res/command_ids.h"
#include "res/commands.h"
#include "res/resources.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

// Checks the menu, accelerator, string and toolbar resources against values written out here. One
// table of expected commands is looked up by id in the menu and the accelerators through two
// helpers, and in the string table directly. The other tests pin what that table cannot show: the
// order of popups and items, whole strings, and the toolbar with its images.
struct CommandRow
{
    UINT id;
    // Compared literally, mnemonic mark and key hint included: Redo shows Ctrl-Y with a hyphen
    // here although its accelerator reads Ctrl+Y in keys. Null means the command has no menu item.
    const char *menuText;
    const char *keys; // portable text of the accelerators, in table order, "; " between
    // Second line of the command's string, empty when the string has only one line.
    const char *tooltip;
};

// The command table as the user sees it.
const CommandRow kRows[] = {
    {ID_FILE_NEW, "&New\tCtrl+N", "Ctrl+N", "New"},
    {ID_FILE_OPEN, "&Open...\tCtrl+O", "Ctrl+O", "Open"},
    {ID_FILE_SAVE, "&Save\tCtrl+S", "Ctrl+S", "Save"},
    {ID_FILE_SAVE_AS, "Save &As...", "", "Save As"},
    {ID_FILE_EXPORT_PICTURE, "&Export Picture...", "", "Export Picture"},
    {ID_FILE_PRINT, "&Print...\tCtrl+P", "Ctrl+P", "Print"},
    {ID_FILE_PRINT_PREVIEW, "Print Pre&view", "", "Print Preview"},
    {ID_FILE_PRINT_SETUP, "P&rint Setup...", "", "Print Setup"},
    {ID_FILE_MRU_FILE1, "Recent File", "", ""},
    {ID_APP_EXIT, "E&xit", "", "Exit"},
    {ID_EDIT_UNDO, "&Undo\tCtrl+Z", "Alt+Backspace; Ctrl+Z", "Undo"},
    {ID_EDIT_REDO, "&Redo\tCtrl-Y", "Ctrl+Y", "Redo"},
    {ID_EDIT_COPY, "&Copy\tCtrl+C", "Ctrl+C; Ctrl+Ins", "Copy to Clipboard"},
    {ID_COPY_LOCATION, "Copy &Location", "", "Copy Location"},
    {ID_GO_TO_LOCATION, "&Go To Location...", "", "Go To Location"},
    {ID_FAVORITE, "&Favorite", "", "Favorite"},
    {ID_VIEW_TOOLBAR, "&Toolbar", "", "Toggle ToolBar"},
    {ID_VIEW_STATUS_BAR, "&Status Bar", "", "Toggle StatusBar"},
    {ID_SMALL_WINDOW, "&640 x 480", "", "Set small"},
    {ID_BOUNDED, "&Bounded", "", "Bound set"},
    {ID_ITERATION_LIMIT, "&Iteration Limit...", "", "Iteration Limit"},
    {ID_CROSSHAIR, "&Cross hair", "", "Cross hair"},
    {ID_HOME, "&Home", "", "Home"},
    {ID_HELP_FINDER, "&Help Topics", "", "Help Topics"},
    {ID_APP_ABOUT, "&About Zorve...", "", "About"},
    {ID_CONTEXT_HELP, nullptr, "Shift+F1", "Help"},
    {ID_HELP, nullptr, "F1", "Help"},
    {ID_EDIT_CUT, nullptr, "Shift+Del; Ctrl+X", "Cut"},
    {ID_EDIT_PASTE, nullptr, "Ctrl+V; Shift+Ins", "Paste"},
    {ID_NEXT_PANE, nullptr, "F6", "Next Pane"},
    {ID_PREV_PANE, nullptr, "Shift+F6", "Previous Pane"},
};

// Returns the first match among the popups' items; an id in no popup gives an empty string, which
// is what rows with a null menuText expect.
QString MenuTextOf(UINT id)
{
    for (const PopupResource &popup : ZorveMenu())
        for (const MenuItemResource &item : popup.items)
            if (item.id == id)
                return item.text;
    return QString();
}

// Collects every accelerator of the command instead of stopping at the first, so table order
// counts: Undo must give Alt+Backspace before Ctrl+Z. A command without accelerators gives an
// empty string.
QString KeysOf(UINT id)
{
    QStringList keys;
    for (const AcceleratorResource &accelerator : ZorveAccelerators())
        if (accelerator.command == id)
            keys.append(accelerator.keys.toString(QKeySequence::PortableText));
    return keys.join(QStringLiteral("; "));
}

TEST(Resources, MenuTextsKeysAndTooltipsMatchTheCommandTable)
{
    const StringTable strings = ZorveStringTable();
    for (const CommandRow &row : kRows) {
        SCOPED_TRACE(row.id);
        if (row.menuText != nullptr)
            EXPECT_EQ(MenuTextOf(row.id), QString::fromLatin1(row.menuText));
        else
            EXPECT_TRUE(MenuTextOf(row.id).isEmpty());
        EXPECT_EQ(KeysOf(row.id), QString::fromLatin1(row.keys));
        // Ends the test if the string is absent, because at() on the next line needs the entry.
        ASSERT_EQ(strings.count(row.id), 1u);
        // Index 1 is the text after the first newline: Copy's string yields "Copy to Clipboard",
        // while the recent file's "Open this document" has no newline and yields the expected
        // empty tooltip.
        EXPECT_EQ(AfxExtractSubString(strings.at(row.id), 1), QString::fromLatin1(row.tooltip));
    }
    // The rows list 17 keys in all, so after the checks above this total catches an accelerator on
    // a command outside the table.
    EXPECT_EQ(ZorveAccelerators().size(), 17u);
}

TEST(Resources, MenuHasFourPopupsInOrder)
{
    const auto menu = ZorveMenu();
    ASSERT_EQ(menu.size(), 4u);
    EXPECT_EQ(menu[0].text, "&File");
    EXPECT_EQ(menu[1].text, "&Edit");
    EXPECT_EQ(menu[2].text, "&View");
    EXPECT_EQ(menu[3].text, "&Help");
    EXPECT_EQ(menu[0].items.size(), 13u);
    EXPECT_EQ(menu[0].items[3].id, ID_FILE_SAVE_AS);
    EXPECT_EQ(menu[0].items[4].id, ID_FILE_EXPORT_PICTURE);
    EXPECT_EQ(menu[0].items[10].id, ID_FILE_MRU_FILE1);
    // Edit: Undo, Redo, then the picture's and the location's copies and Go To Location.
    ASSERT_EQ(menu[1].items.size(), 8u);
    // Index 3, not 2: one more entry sits between Redo and Copy and counts in the positions.
    EXPECT_EQ(menu[1].items[3].id, ID_EDIT_COPY);
    EXPECT_EQ(menu[1].items[4].id, ID_COPY_LOCATION);
    EXPECT_EQ(menu[1].items[5].id, ID_GO_TO_LOCATION);
    EXPECT_EQ(menu[3].items.back().id, ID_APP_ABOUT);
}

TEST(Resources, StringsTheFrameworkAndTheBarsNeed)
{
    const StringTable strings = ZorveStringTable();
    // The main frame string packs seven newline-separated fields, and the empty second one counts:
    // without it the .zvr extension would move from index 4 to 3.
    const std::pair<UINT, const char *> expected[] = {
        {IDR_MAINFRAME,
         "Zorve\n\nZorve\nZorve Files (*.zvr)\n.zvr\nZorve.Document\nZorve Document"},
        {AFX_IDS_APP_TITLE, "Zorve"},
        {AFX_IDS_IDLEMESSAGE, "For Help, press F1"},
        {AFX_IDS_HELPMODEMESSAGE, "Select an object on which to get Help"},
        {ID_INDICATOR_SCALE, "scale = 1.00e+004"},
        {ID_INDICATOR_POSITION, "x=1.0000000000, y=1.000000000000"},
        {ID_INDICATOR_LIMIT, "limit = 1000000000"},
        {ID_INDICATOR_CAPS, "CAP"},
        {ID_INDICATOR_NUM, "NUM"},
        {ID_INDICATOR_SCRL, "SCRL"},
        {ID_FILE_MRU_FILE1, "Open this document"},
        {ID_EDIT_COPY, "Copy the selection and put it on the Clipboard\nCopy to Clipboard"},
    };
    for (const auto &[id, text] : expected) {
        ASSERT_EQ(strings.count(id), 1u) << id;
        EXPECT_EQ(strings.at(id), QString::fromLatin1(text)) << id;
    }
    for (const UINT id : {AFX_IDP_ASK_TO_SAVE, AFX_IDP_FAILED_TO_OPEN, AFX_IDP_FAILED_TO_SAVE})
        EXPECT_TRUE(strings.at(id).contains(QStringLiteral("%1"))) << id;
}

TEST(Resources, ToolbarHasFifteenEntriesOverTwelvePictures)
{
    const ToolBarResource bar = ZorveToolBar();
    // Separators take a place in the list but no picture: 15 entries less 3 separators leave the
    // 12 pictures measured below.
    const std::vector<UINT> expected
        = {ID_FILE_NEW,  ID_FILE_OPEN, ID_FILE_SAVE, ID_EDIT_COPY, ID_FILE_PRINT,
           ID_SEPARATOR, ID_FAVORITE,  ID_CROSSHAIR, ID_HOME,      ID_SEPARATOR,
           ID_EDIT_UNDO, ID_EDIT_REDO, ID_SEPARATOR, ID_APP_ABOUT, ID_CONTEXT_HELP};
    EXPECT_EQ(bar.buttons, expected);
    RegisterZorveResources();
    const QImage bitmap(bar.bitmapPath);
    ASSERT_FALSE(bitmap.isNull());
    EXPECT_EQ(bitmap.size(), QSize(192, 15));
    // 192 pixels over 12 pictures makes each button 16 wide.
    EXPECT_EQ(bitmap.size().width(), 12 * bar.buttonSize.width());
    for (const char *path : kIcon128Paths)
        EXPECT_FALSE(QImage(QString::fromLatin1(path)).isNull()) << path;
    for (const char *path : kIcon129Paths)
        EXPECT_FALSE(QImage(QString::fromLatin1(path)).isNull()) << path;
}

} // namespace
