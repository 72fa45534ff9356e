// SPDX-License-Identifier: MIT
// Menu 128: four popups; ID_SEPARATOR marks a separator.
#include "res/command_ids.h"
#include "res/commands.h"
#include "res/resources.h"

namespace {

// Builds the menu from lists of command ids, one list per popup. Popup looks each id up in the
// command table and takes its menu text from there, so this code decides only the order and the
// grouping.
PopupResource Popup(const char *text, std::initializer_list<UINT> ids)
{
    PopupResource popup {QString::fromLatin1(text), {}};
    for (const UINT id : ids) {
        // An id without a row gives an item with an empty text. That is meant for ID_SEPARATOR,
        // but a command left out of the table would turn blank in the same silent way.
        const CommandEntry *entry = FindCommand(id);
        popup.items.push_back(
            {id, entry != nullptr ? QString::fromLatin1(entry->menuText) : QString()});
    }
    return popup;
}

} // namespace

std::vector<PopupResource> ZorveMenu()
{
    return {
        Popup("&File",
              {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, ID_FILE_SAVE_AS, ID_FILE_EXPORT_PICTURE,
               ID_SEPARATOR, ID_FILE_PRINT, ID_FILE_PRINT_PREVIEW, ID_FILE_PRINT_SETUP,
               ID_SEPARATOR, ID_FILE_MRU_FILE1, ID_SEPARATOR, ID_APP_EXIT}),
        Popup("&Edit",
              {ID_EDIT_UNDO, ID_EDIT_REDO, ID_SEPARATOR, ID_EDIT_COPY, ID_COPY_LOCATION,
               ID_GO_TO_LOCATION, ID_SEPARATOR, ID_FAVORITE}),
        Popup("&View",
              {ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR, ID_SEPARATOR, ID_SMALL_WINDOW, ID_BOUNDED,
               ID_ITERATION_LIMIT, ID_COLOURS, ID_CROSSHAIR, ID_HOME}),
        Popup("&Help", {ID_HELP_FINDER, ID_SEPARATOR, ID_APP_ABOUT}),
    };
}
