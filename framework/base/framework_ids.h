// SPDX-License-Identifier: MIT
// The framework's standard command, indicator, string and help ids.
#pragma once

#include "framework/base/framework_types.h"

// The layer's standard command, indicator, string and window ids. A program adds
// its own commands below 0xE000 and hands the layer the texts of these ids in its
// string table.

inline constexpr UINT ID_SEPARATOR = 0;

// File
inline constexpr UINT ID_FILE_NEW = 0xE100;
inline constexpr UINT ID_FILE_OPEN = 0xE101;
inline constexpr UINT ID_FILE_CLOSE = 0xE102;
inline constexpr UINT ID_FILE_SAVE = 0xE103;
inline constexpr UINT ID_FILE_SAVE_AS = 0xE104;
inline constexpr UINT ID_FILE_PAGE_SETUP = 0xE105;
inline constexpr UINT ID_FILE_PRINT_SETUP = 0xE106;
inline constexpr UINT ID_FILE_PRINT = 0xE107;
inline constexpr UINT ID_FILE_PRINT_DIRECT = 0xE108;
inline constexpr UINT ID_FILE_PRINT_PREVIEW = 0xE109;
inline constexpr UINT ID_FILE_MRU_FILE1 = 0xE110;
inline constexpr UINT ID_FILE_MRU_LAST = 0xE11F; // 16 ids are reserved for the recent list

// Edit
inline constexpr UINT ID_EDIT_CLEAR = 0xE120;
inline constexpr UINT ID_EDIT_CLEAR_ALL = 0xE121;
inline constexpr UINT ID_EDIT_COPY = 0xE122;
inline constexpr UINT ID_EDIT_CUT = 0xE123;
inline constexpr UINT ID_EDIT_FIND = 0xE124;
inline constexpr UINT ID_EDIT_PASTE = 0xE125;
inline constexpr UINT ID_EDIT_REPEAT = 0xE128;
inline constexpr UINT ID_EDIT_REPLACE = 0xE129;
inline constexpr UINT ID_EDIT_SELECT_ALL = 0xE12A;
inline constexpr UINT ID_EDIT_UNDO = 0xE12B;
inline constexpr UINT ID_EDIT_REDO = 0xE12C;
inline constexpr UINT ID_WINDOW_SPLIT = 0xE135;

// Application and help
inline constexpr UINT ID_APP_ABOUT = 0xE140;
inline constexpr UINT ID_APP_EXIT = 0xE141;
inline constexpr UINT ID_HELP_INDEX = 0xE142;
inline constexpr UINT ID_HELP_FINDER = 0xE143;
inline constexpr UINT ID_HELP_USING = 0xE144;
inline constexpr UINT ID_CONTEXT_HELP = 0xE145;
inline constexpr UINT ID_HELP = 0xE146;
inline constexpr UINT ID_DEFAULT_HELP = 0xE147;
inline constexpr UINT ID_NEXT_PANE = 0xE150;
inline constexpr UINT ID_PREV_PANE = 0xE151;

// Bars: command ids of the View menu's toggles, which are also the bars' window ids.
inline constexpr UINT ID_VIEW_TOOLBAR = 0xE800;
inline constexpr UINT ID_VIEW_STATUS_BAR = 0xE801;
inline constexpr UINT AFX_IDW_TOOLBAR = 0xE800;
inline constexpr UINT AFX_IDW_STATUS_BAR = 0xE801;
// The view, the frame's client.
inline constexpr UINT AFX_IDW_PANE_FIRST = 0xE900;

// Indicators of the status bar's key-state panes; their strings are the pane texts.
inline constexpr UINT ID_INDICATOR_EXT = 0xE700;
inline constexpr UINT ID_INDICATOR_CAPS = 0xE701;
inline constexpr UINT ID_INDICATOR_NUM = 0xE702;
inline constexpr UINT ID_INDICATOR_SCRL = 0xE703;
inline constexpr UINT ID_INDICATOR_OVR = 0xE704;
inline constexpr UINT ID_INDICATOR_REC = 0xE705;

// Strings the layer shows itself.
inline constexpr UINT AFX_IDS_APP_TITLE = 0xE000;
inline constexpr UINT AFX_IDS_IDLEMESSAGE = 0xE001;
inline constexpr UINT AFX_IDS_HELPMODEMESSAGE = 0xE002;
// The print preview's Close button: prompt and tooltip.
inline constexpr UINT AFX_IDS_PREVIEW_CLOSE = 0xF005;
// Below: the layer's own messages, in a block of ids that no standard string uses.
// %1 stands for a document's name or path.
inline constexpr UINT AFX_IDS_UNTITLED = 0xF100; // "Untitled"
inline constexpr UINT AFX_IDP_ASK_TO_SAVE = 0xF101; // "Save changes to %1?"
inline constexpr UINT AFX_IDP_FAILED_TO_OPEN = 0xF102; // "Cannot open %1." (+ reason)
inline constexpr UINT AFX_IDP_FAILED_TO_SAVE = 0xF103; // "Cannot save %1." (+ reason)
inline constexpr UINT AFX_IDS_ALL_FILES = 0xF104; // "All Files (*)"
inline constexpr UINT AFX_IDP_FAILED_TO_PRINT = 0xF105; // "The page was not printed." (+ reason)

// Help context numbers: a command's is HID_BASE_COMMAND + its id, a window's
// HID_BASE_RESOURCE + its resource id.
inline constexpr DWORD HID_BASE_COMMAND = 0x00010000;
inline constexpr DWORD HID_BASE_RESOURCE = 0x00020000;

// What a help request asks for: the topic of a context number, or the contents.
// HELP_QUIT (closing help) is a request too, one that the program leaves alone.
inline constexpr UINT HELP_CONTEXT = 0x0001;
inline constexpr UINT HELP_QUIT = 0x0002;
inline constexpr UINT HELP_FINDER = 0x000B;

// A dialog's OK and Cancel buttons, and the answers of a message box or a dialog
// that ended through them.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
