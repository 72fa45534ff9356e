// SPDX-License-Identifier: MIT
// CCmdTarget and CCmdUI: command handlers and their enable and check rules.
#pragma once

#include "framework/base/framework_types.h"

#include <functional>
#include <map>

// What an update handler sets for one command before its menu item, button or key
// is used. Untouched, a command is enabled and has no check mark.
class CCmdUI
{
public:
    explicit CCmdUI(UINT id)
        : m_nID(id)
    { }
    virtual ~CCmdUI() = default;

    void Enable(BOOL on = TRUE) { m_bEnabled = on != FALSE; }
    // 0 unchecked, 1 checked; any other value counts as checked.
    void SetCheck(int check = 1) { m_nCheck = check; }

    bool IsEnabled() const { return m_bEnabled; }
    bool HasCheck() const { return m_nCheck >= 0; }
    bool IsChecked() const { return m_nCheck > 0; }

    const UINT m_nID;

private:
    bool m_bEnabled = true;
    int m_nCheck = -1; // -1: the handler said nothing about a check mark
};

// An object on the command route with its own table of handlers, filled in its
// constructor: OnCommand(ID_HOME, [this] { OnHome(); });
// A later entry for the same id replaces the earlier one.
class CCmdTarget
{
public:
    using CommandHandler = std::function<void()>;
    using RangeHandler = std::function<void(UINT id)>;
    using UpdateHandler = std::function<void(CCmdUI *)>;

    virtual ~CCmdTarget();

    void OnCommand(UINT id, CommandHandler handler);
    void OnCommandRange(UINT first, UINT last, RangeHandler handler);
    void OnUpdateCommandUI(UINT id, UpdateHandler handler);
    void OnUpdateCommandUIRange(UINT first, UINT last, UpdateHandler handler);

    // Route steps. UpdateCommand returns TRUE when this target decides the command's
    // state: it runs the update handler, or enables a command it handles without one.
    virtual BOOL UpdateCommand(CCmdUI *ui);
    // Runs the handler and returns TRUE when this target has one.
    virtual BOOL ExecuteCommand(UINT id);
    BOOL HandlesCommand(UINT id) const;

private:
    struct Range
    {
        UINT last;
        RangeHandler handler;
    };
    struct UpdateRange
    {
        UINT last;
        UpdateHandler handler;
    };
    const Range *FindRange(UINT id) const;
    const UpdateRange *FindUpdateRange(UINT id) const;

    std::map<UINT, CommandHandler> m_commands;
    std::map<UINT, Range> m_commandRanges; // by first id
    std::map<UINT, UpdateHandler> m_updates;
    std::map<UINT, UpdateRange> m_updateRanges; // by first id
};
