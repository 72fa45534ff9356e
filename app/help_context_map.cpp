// SPDX-License-Identifier: MIT
// The help context map: command, window and dialog contexts to pages of the help book.
#include "app/help_context_map.h"

#include "framework/base/framework_ids.h"
#include "res/command_ids.h"

namespace {

// Turns a help context number into the page of the help book to show, often with an anchor in it.
// Command and Window add a base to an id, so that one table can hold both kinds. BuildTable fills
// the table, HelpContextTopics keeps it, and HelpTopicForContext searches it from the top.
// Commands must get the same base here as in HelpContextOfAction, or the search misses and the
// default page comes up.
constexpr DWORD Command(UINT id)
{
    return HID_BASE_COMMAND + id;
}

// With a base of its own, a window or dialog whose id equals a command's can still have a
// different page.
constexpr DWORD Window(UINT id)
{
    return HID_BASE_RESOURCE + id;
}

// Several contexts may share a topic, but a context should stand here only once: the search stops
// at the first match, so a second entry for it would have no effect. A command left out causes no
// error and opens the default page.
std::vector<HelpContextTopic> BuildTable()
{
    std::vector<HelpContextTopic> table = {
        // clang-format off
        {Command(ID_FILE_NEW), "file_menu.html#new"},
        {Command(ID_FILE_OPEN), "file_menu.html#open"},
        {Command(ID_FILE_SAVE), "file_menu.html#save"},
        {Command(ID_FILE_SAVE_AS), "file_menu.html#save-as"},
        {Command(ID_FILE_EXPORT_PICTURE), "file_menu.html#export-picture"},
        {Command(ID_FILE_PRINT), "printing.html#print"},
        {Command(ID_FILE_PRINT_DIRECT), "printing.html#print"},
        {Command(ID_FILE_PRINT_PREVIEW), "printing.html#preview"},
        {Command(ID_FILE_PRINT_SETUP), "printing.html#setup"},
        {Command(ID_APP_EXIT), "file_menu.html#exit"},
        {Command(ID_EDIT_UNDO), "edit_menu.html#undo"},
        {Command(ID_EDIT_REDO), "edit_menu.html#redo"},
        {Command(ID_EDIT_COPY), "edit_menu.html#copy"},
        {Command(ID_COPY_LOCATION), "edit_menu.html#copy-location"},
        {Command(ID_GO_TO_LOCATION), "edit_menu.html#go-to-location"},
        {Command(ID_FAVORITE), "favorites.html#dialog"},
        {Command(ID_VIEW_TOOLBAR), "view_menu.html#toolbar"},
        {Command(ID_VIEW_STATUS_BAR), "view_menu.html#status-bar"},
        {Command(ID_SMALL_WINDOW), "view_menu.html#small-window"},
        {Command(ID_BOUNDED), "view_menu.html#bounded"},
        {Command(ID_ITERATION_LIMIT), "view_menu.html#iteration-limit"},
        {Command(ID_COLOURS), "colours.html#dialog"},
        {Command(ID_CROSSHAIR), "view_menu.html#cross-hair"},
        {Command(ID_HOME), "view_menu.html#home"},
        {Command(ID_HELP_FINDER), "help_menu.html#help-topics"},
        {Command(ID_APP_ABOUT), "help_menu.html#about"},
        {Command(ID_CONTEXT_HELP), "help_menu.html#context-help"},
        {Command(ID_HELP), "help_menu.html#f1"},
        {Command(ID_DEFAULT_HELP), "help_menu.html#f1"},
        {Command(ID_EDIT_CUT), "keyboard.html#no-effect"},
        {Command(ID_EDIT_PASTE), "keyboard.html#no-effect"},
        {Command(ID_NEXT_PANE), "keyboard.html#no-effect"},
        {Command(ID_PREV_PANE), "keyboard.html#no-effect"},

        // The status bar's panes.
        {Command(ID_INDICATOR_SCALE), "status_bar.html#scale"},
        {Command(ID_INDICATOR_POSITION), "status_bar.html#position"},
        {Command(ID_INDICATOR_LIMIT), "status_bar.html#limit"},
        {Command(ID_INDICATOR_CAPS), "status_bar.html#keys"},
        {Command(ID_INDICATOR_NUM), "status_bar.html#keys"},
        {Command(ID_INDICATOR_SCRL), "status_bar.html#keys"},

        // Windows and dialogs. F1 anywhere over the main window, the picture included,
        // opens Getting Started, as the About box tells the user.
        {Window(IDR_MAINFRAME), "getting_started.html"},
        {Window(AFX_IDW_PANE_FIRST), "getting_started.html"},
        {Window(AFX_IDW_TOOLBAR), "toolbar.html"},
        {Window(AFX_IDW_STATUS_BAR), "status_bar.html#message"},
        {Window(IDD_ABOUTBOX), "help_menu.html#about"},
        {Window(IDD_FAVORITES), "favorites.html#dialog"},
        {Window(IDD_ITERATION_LIMIT), "view_menu.html#iteration-limit"},
        {Window(IDD_GO_TO_LOCATION), "edit_menu.html#go-to-location"},
        {Window(IDD_COLOURS), "colours.html#dialog"},
        // clang-format on
    };
    // The recent files take a run of consecutive ids, the last one included, and share one topic.
    // The loop follows the two end ids, so a longer or shorter list needs no change here.
    for (UINT id = ID_FILE_MRU_FILE1; id <= ID_FILE_MRU_LAST; ++id)
        table.push_back({Command(id), "file_menu.html#recent"});
    return table;
}

} // namespace

const std::vector<HelpContextTopic> &HelpContextTopics()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid and later calls only read it.
    static const std::vector<HelpContextTopic> table = BuildTable();
    return table;
}

QString HelpTopicForContext(DWORD context)
{
    for (const HelpContextTopic &entry : HelpContextTopics())
        if (entry.context == context)
            return QString::fromLatin1(entry.topic);
    // An unknown context gives the default topic with no sign of failure, so the caller cannot
    // tell it from a match.
    return QString::fromLatin1(kDefaultHelpTopic);
}
