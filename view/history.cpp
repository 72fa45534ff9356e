// SPDX-License-Identifier: MIT
// The history's two stacks and their steps.
#include "view/history.h"

#include <algorithm>

void CHistory::Push(const Location &location)
{
    // The room is had first, so that a failed allocation leaves both stacks as they were.
    if (m_undo.size() == m_undo.capacity())
        m_undo.reserve(std::max<std::size_t>(16, 2 * m_undo.capacity()));
    m_redo.clear();
    m_undo.push_back(location);
}

std::optional<Location> CHistory::Undo()
{
    if (!CanUndo())
        return std::nullopt;
    // A failed push_back changes nothing, and it comes before the pop.
    m_redo.push_back(m_undo.back());
    m_undo.pop_back();
    return m_undo.back();
}

std::optional<Location> CHistory::Redo()
{
    if (!CanRedo())
        return std::nullopt;
    m_undo.push_back(m_redo.back());
    m_redo.pop_back();
    return m_undo.back();
}

void CHistory::ReplaceTop(const Location &location)
{
    if (!m_undo.empty())
        m_undo.back() = location;
}
