// SPDX-License-Identifier: MIT
// The string table: the program's entries, the commands' prompts and tooltips, and
// the framework's own texts.
#include "res/command_ids.h"
#include "res/commands.h"
#include "res/resources.h"

namespace {

// Makes the table from which texts are looked up by id. The fixed part is a static table with the
// program's own entries, the system menu's prompts and the framework's messages. ZorveStringTable
// copies it and adds one string per command, made from the rows of ZorveCommands, so a command's
// prompt is edited there and not here.
const StringTable &OwnAndFrameworkStrings()
{
    // The string of IDR_MAINFRAME is read by position, its parts divided by \n: the file filter is
    // the fourth and the extension the fifth. The empty second part must stay, or those after it
    // move up by one. The three indicator strings from ID_INDICATOR_POSITION on are sample texts,
    // so a shorter one makes a narrower pane.
    static const StringTable table = {
        // clang-format off
        {IDR_MAINFRAME, "Zorve\n\nZorve\nZorve Files (*.zvr)\n.zvr\nZorve.Document\nZorve Document"},
        {AFX_IDS_APP_TITLE, "Zorve"},
        {ID_INDICATOR_POSITION, "x=1.0000000000, y=1.000000000000"},
        {ID_INDICATOR_SCALE, "scale = 1.00e+004"},
        {ID_INDICATOR_LIMIT, "limit = 1000000000"},

        {AFX_IDS_IDLEMESSAGE, "For Help, press F1"},
        {AFX_IDS_HELPMODEMESSAGE, "Select an object on which to get Help"},
        {ID_INDICATOR_EXT, "EXT"},
        {ID_INDICATOR_CAPS, "CAP"},
        {ID_INDICATOR_NUM, "NUM"},
        {ID_INDICATOR_SCRL, "SCRL"},
        {ID_INDICATOR_OVR, "OVR"},
        {ID_INDICATOR_REC, "REC"},
        // The system menu's prompts.
        {0xEF00, "Change the window size"},
        {0xEF01, "Change the window position"},
        {0xEF02, "Reduce the window to an icon"},
        {0xEF03, "Enlarge the window to full size"},
        {0xEF04, "Switch to the next document window"},
        {0xEF05, "Switch to the previous document window"},
        {0xEF06, "Close the active window and prompts to save the documents"},
        {0xEF12, "Restore the window to normal size"},
        {0xEF13, "Activate Task List"},
        {AFX_IDS_PREVIEW_CLOSE, "Close print preview mode\nCancel Preview"},
        // Standard prompts of commands the program does not offer.
        {ID_FILE_CLOSE, "Close the active document\nClose"},
        {ID_FILE_PAGE_SETUP, "Change the printing options\nPage Setup"},
        {ID_EDIT_CLEAR, "Erase the selection\nErase"},
        {ID_EDIT_CLEAR_ALL, "Erase everything\nErase All"},
        {ID_EDIT_FIND, "Find the specified text\nFind"},
        {ID_EDIT_REPEAT, "Repeat the last action\nRepeat"},
        {ID_EDIT_REPLACE, "Replace specific text with different text\nReplace"},
        {ID_EDIT_SELECT_ALL, "Select the entire document\nSelect All"},
        {ID_WINDOW_SPLIT, "Split the active window into panes\nSplit"},
        {ID_HELP_INDEX, "Opens Help\nHelp Topics"},
        {ID_HELP_USING, "Display instructions about how to use help\nHelp"},
        // The framework's messages; %1 is the document's name or path.
        {AFX_IDS_UNTITLED, "Untitled"},
        {AFX_IDP_ASK_TO_SAVE, "Save changes to %1?"},
        {AFX_IDP_FAILED_TO_OPEN, "Cannot open the document %1."},
        {AFX_IDP_FAILED_TO_SAVE, "Cannot save the document %1. The file on disk is unchanged."},
        {AFX_IDS_ALL_FILES, "All Files (*)"},
        {AFX_IDP_FAILED_TO_PRINT, "The page was not printed."},
        // clang-format on
    };
    return table;
}

} // namespace

StringTable ZorveStringTable()
{
    // A copy, so that adding the commands leaves the static table as it was.
    StringTable table = OwnAndFrameworkStrings();
    for (const CommandEntry &entry : ZorveCommands()) {
        const QString prompt = QString::fromLatin1(entry.prompt);
        const QString tooltip = QString::fromLatin1(entry.tooltip);
        // ID_FILE_NEW becomes "Create a new document\nNew". ID_FILE_MRU_FILE1 has no tooltip and
        // gets its prompt without a line break. A row with neither is skipped, so its id stays out
        // of the table instead of having an empty string. The assignment replaces an entry already
        // there under the same id.
        if (!prompt.isEmpty() || !tooltip.isEmpty())
            table[entry.id] = tooltip.isEmpty() ? prompt : prompt + QLatin1Char('\n') + tooltip;
    }
    return table;
}
