// SPDX-License-Identifier: MIT
// CHistory: the locations shown, for Undo and Redo.
#pragma once

#include "engine/location.h"

#include <cstddef>
#include <optional>
#include <vector>

// The locations shown, for Undo and Redo: the undo stack, whose top is the location
// on screen, and the redo stack of locations stepped back over, most recently undone
// on top. No length limit. It makes no sound: a step that is not possible changes
// nothing and returns no location, and its caller decides how to say so.
class CHistory
{
public:
    // Discards the redo stack and records the location on top of the undo stack.
    // Nothing compares it with the top: an equal location is another entry. When
    // the memory for it cannot be had, the history stays as it was.
    void Push(const Location &location);
    // Steps back to the location below the top and returns it; with fewer than two
    // entries, nothing.
    std::optional<Location> Undo();
    // Steps forward to the location last undone and returns it; with an empty redo
    // stack, nothing.
    std::optional<Location> Redo();

    bool CanUndo() const { return m_undo.size() >= 2; }
    bool CanRedo() const { return !m_redo.empty(); }
    // The top of the undo stack; nullptr while nothing was pushed.
    const Location *Top() const { return m_undo.empty() ? nullptr : &m_undo.back(); }
    // Gives the top entry another location, as when one step goes on moving.
    void ReplaceTop(const Location &location);

    // Bottom first: back() is the top of each stack.
    const std::vector<Location> &UndoStack() const { return m_undo; }
    const std::vector<Location> &RedoStack() const { return m_redo; }

private:
    std::vector<Location> m_undo;
    std::vector<Location> m_redo;
};
