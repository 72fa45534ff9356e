// SPDX-License-Identifier: MIT
// Command handler tables and their lookup.
#include "framework/base/cmd_target.h"

// Keeps handlers in tables keyed by command id and answers two questions about an id: what state
// its user interface has, and what to run for it. Entries for a single id are looked up before
// ranges, so a single entry overrides a range that covers the same id. A FALSE result means that
// no table here knows the id.
CCmdTarget::~CCmdTarget() = default;

void CCmdTarget::OnCommand(UINT id, CommandHandler handler)
{
    m_commands[id] = std::move(handler);
}

void CCmdTarget::OnCommandRange(UINT first, UINT last, RangeHandler handler)
{
    // The key is the first id alone: a second range with the same first replaces the earlier one
    // even if its last id differs.
    m_commandRanges[first] = Range {last, std::move(handler)};
}

void CCmdTarget::OnUpdateCommandUI(UINT id, UpdateHandler handler)
{
    m_updates[id] = std::move(handler);
}

void CCmdTarget::OnUpdateCommandUIRange(UINT first, UINT last, UpdateHandler handler)
{
    m_updateRanges[first] = UpdateRange {last, std::move(handler)};
}

const CCmdTarget::Range *CCmdTarget::FindRange(UINT id) const
{
    // Both ends belong to the range. The map runs in ascending order of first ids, so with 10-20
    // and 15-30 registered, id 17 goes to 10-20.
    for (const auto &[first, range] : m_commandRanges)
        if (id >= first && id <= range.last)
            return &range;
    return nullptr;
}

const CCmdTarget::UpdateRange *CCmdTarget::FindUpdateRange(UINT id) const
{
    for (const auto &[first, range] : m_updateRanges)
        if (id >= first && id <= range.last)
            return &range;
    return nullptr;
}

BOOL CCmdTarget::HandlesCommand(UINT id) const
{
    return m_commands.count(id) != 0 || FindRange(id) != nullptr;
}

BOOL CCmdTarget::UpdateCommand(CCmdUI *ui)
{
    if (const auto found = m_updates.find(ui->m_nID); found != m_updates.end()) {
        found->second(ui);
        return TRUE;
    }
    if (const UpdateRange *range = FindUpdateRange(ui->m_nID)) {
        range->handler(ui);
        return TRUE;
    }
    if (HandlesCommand(ui->m_nID)) {
        ui->Enable(TRUE);
        return TRUE;
    }
    return FALSE;
}

BOOL CCmdTarget::ExecuteCommand(UINT id)
{
    if (const auto found = m_commands.find(id); found != m_commands.end()) {
        // A copy: the handler may replace its own entry.
        const CommandHandler handler = found->second;
        handler();
        return TRUE;
    }
    if (const Range *range = FindRange(id)) {
        // Copied for the same reason as above: the handler may register its own range again.
        const RangeHandler handler = range->handler;
        handler(id);
        return TRUE;
    }
    return FALSE;
}
