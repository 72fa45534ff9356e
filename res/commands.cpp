// SPDX-License-Identifier: MIT
// The table of the program's commands and their texts.
#include "res/commands.h"

#include "res/command_ids.h"

// Holds the texts of the commands in one static list, from which both the menu and the string
// table are built. ZorveMenu asks for single rows through FindCommand and uses their menu texts.
// ZorveStringTable walks the whole list and joins each prompt and tooltip into one string. The
// functions here give out a reference or a pointer into that list and never a copy, so a text
// edited in a row changes everywhere it is used.
const std::vector<CommandEntry> &ZorveCommands()
{
    // Built on the first call and kept until the program ends. In a menu text, & marks the letter
    // to press and the part after \t is the key shown at the right. Both readers convert with
    // fromLatin1, so the texts must stay within Latin-1. A row with no texts, such as
    // ID_FILE_PRINT_DIRECT, makes its id known here but gets no entry in the string table.
    static const std::vector<CommandEntry> table = {
        // clang-format off
        {ID_FILE_NEW, "ID_FILE_NEW", "&New\tCtrl+N", "Create a new document", "New"},
        {ID_FILE_OPEN, "ID_FILE_OPEN", "&Open...\tCtrl+O", "Open an existing document", "Open"},
        {ID_FILE_SAVE, "ID_FILE_SAVE", "&Save\tCtrl+S", "Save the active document", "Save"},
        {ID_FILE_SAVE_AS, "ID_FILE_SAVE_AS", "Save &As...", "Save the active document with a new name", "Save As"},
        {ID_FILE_EXPORT_PICTURE, "ID_FILE_EXPORT_PICTURE", "&Export Picture...", "Export the picture at any size", "Export Picture"},
        {ID_FILE_PRINT, "ID_FILE_PRINT", "&Print...\tCtrl+P", "Print the active document", "Print"},
        {ID_FILE_PRINT_PREVIEW, "ID_FILE_PRINT_PREVIEW", "Print Pre&view", "Display full pages", "Print Preview"},
        {ID_FILE_PRINT_SETUP, "ID_FILE_PRINT_SETUP", "P&rint Setup...", "Change the printer and printing options", "Print Setup"},
        {ID_FILE_PRINT_DIRECT, "ID_FILE_PRINT_DIRECT", "", "", ""},
        {ID_FILE_MRU_FILE1, "ID_FILE_MRU_FILE1", "Recent File", "Open this document", ""},
        {ID_APP_EXIT, "ID_APP_EXIT", "E&xit", "Quit the application; prompts to save documents", "Exit"},
        {ID_EDIT_UNDO, "ID_EDIT_UNDO", "&Undo\tCtrl+Z", "Undo the last action", "Undo"},
        {ID_EDIT_REDO, "ID_EDIT_REDO", "&Redo\tCtrl-Y", "Redo the previously undone action", "Redo"},
        {ID_EDIT_COPY, "ID_EDIT_COPY", "&Copy\tCtrl+C", "Copy the selection and put it on the Clipboard", "Copy to Clipboard"},
        {ID_COPY_LOCATION, "ID_COPY_LOCATION", "Copy &Location", "Copy the location as text X,Y,SCALE and put it on the Clipboard", "Copy Location"},
        {ID_GO_TO_LOCATION, "ID_GO_TO_LOCATION", "&Go To Location...", "Go to a location typed or pasted as X,Y,SCALE", "Go To Location"},
        {ID_FAVORITE, "ID_FAVORITE", "&Favorite", "Favorite locations", "Favorite"},
        {ID_VIEW_TOOLBAR, "ID_VIEW_TOOLBAR", "&Toolbar", "Show or hide the toolbar", "Toggle ToolBar"},
        {ID_VIEW_STATUS_BAR, "ID_VIEW_STATUS_BAR", "&Status Bar", "Show or hide the status bar", "Toggle StatusBar"},
        {ID_SMALL_WINDOW, "ID_SMALL_WINDOW", "&640 x 480", "Set window to 640 x 480 pixels", "Set small"},
        {ID_BOUNDED, "ID_BOUNDED", "&Bounded", "Bound display to Mandelbrot set", "Bound set"},
        {ID_ITERATION_LIMIT, "ID_ITERATION_LIMIT", "&Iteration Limit...", "Set the most iterations a point gets before it counts as in the set", "Iteration Limit"},
        {ID_COLOURS, "ID_COLOURS", "C&olours...", "Choose the palette and how the iterations run through it", "Colours"},
        {ID_CROSSHAIR, "ID_CROSSHAIR", "&Cross hair", "Show the cross hairs", "Cross hair"},
        {ID_HOME, "ID_HOME", "&Home", "Go to home location and scale", "Home"},
        {ID_HELP_FINDER, "ID_HELP_FINDER", "&Help Topics", "List Help topics", "Help Topics"},
        {ID_APP_ABOUT, "ID_APP_ABOUT", "&About Zorve...", "Display program information, version number and copyright", "About"},
        {ID_CONTEXT_HELP, "ID_CONTEXT_HELP", "", "Display help for clicked on buttons, menus and windows", "Help"},
        {ID_HELP, "ID_HELP", "", "Display help for current task or command", "Help"},
        {ID_DEFAULT_HELP, "ID_DEFAULT_HELP", "", "", ""},
        {ID_EDIT_CUT, "ID_EDIT_CUT", "", "Cut the selection and put it on the Clipboard", "Cut"},
        {ID_EDIT_PASTE, "ID_EDIT_PASTE", "", "Insert Clipboard contents", "Paste"},
        {ID_NEXT_PANE, "ID_NEXT_PANE", "", "Switch to the next window pane", "Next Pane"},
        {ID_PREV_PANE, "ID_PREV_PANE", "", "Switch back to the previous window pane", "Previous Pane"},
        // clang-format on
    };
    return table;
}

// The pointer leads into the static table: it stays valid until the program ends and the caller
// must not delete it.
const CommandEntry *FindCommand(UINT id)
{
    // The first row with the id wins, so ids should stay unique: with a repeated id the menu would
    // take the first row's text, while ZorveStringTable would keep the string of the last row that
    // has one.
    for (const CommandEntry &entry : ZorveCommands())
        if (entry.id == id)
            return &entry;
    // Popup relies on this for ID_SEPARATOR, which has no row, and gives that item an empty text.
    return nullptr;
}
