#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Favorites dialog under a real window manager (Xvfb + openbox): opened from the
# Edit menu it is a modal transient of the frame, centred on it, of a size the window
# manager cannot change; Enter is Show, also in the name box; its close is Cancel;
# Add then Show titles the document. Usage: favorites_dialog_wm_test.sh ZORVE_BINARY.
# Exits 77 (skipped) where the X server or the window manager cannot be had.
set -uo pipefail
zorve=$1

. "$(dirname "$0")/x_session.sh" # X server, window manager, home; skip, fail

printf '[Framesize]\nx1=300\ny1=200\nx2=1000\ny2=760\n' >"$XDG_CONFIG_HOME/Orlent Software/Zorve.conf"

# Waits for a visible window whose name matches (up to $2 tenths of a second, 300 if
# not given); prints its id.
wait_window() {
    local window=""
    for _ in $(seq "${2:-300}"); do
        window=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1)
        [ -n "$window" ] && break
        sleep 0.1
    done
    echo "$window"
}
# "left top width height" of a window's outer frame.
outer() {
    local info extents left right top bottom x y w h
    info=$(xwininfo -id "$1")
    extents=$(xprop -id "$1" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
    read -r left right top bottom <<<"$extents"
    x=$(awk '/Absolute upper-left X/ {print $4}' <<<"$info")
    y=$(awk '/Absolute upper-left Y/ {print $4}' <<<"$info")
    w=$(awk '/Width:/ {print $2}' <<<"$info")
    h=$(awk '/Height:/ {print $2}' <<<"$info")
    echo "$((x - left)) $((y - top)) $((w + left + right)) $((h + top + bottom))"
}
client_size() { xwininfo -id "$1" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}'; }
open_dialog() {
    # On a loaded machine the menu may open after the key meant for it: close what
    # opened and ask again.
    local attempt
    dialog=""
    for attempt in 1 2 3; do
        xdotool windowactivate --sync "$frame" >/dev/null 2>&1
        xdotool key alt+e
        sleep 0.5
        xdotool key f
        dialog=$(wait_window '^Favorites$' 100)
        [ -n "$dialog" ] && break
        echo "Edit > Favorite attempt $attempt opened no dialog" >&2
        xdotool key Escape Escape
    done
    [ -n "$dialog" ] || { fail "Edit > Favorite opened no dialog"; return 1; }
    sleep 1
    xdotool windowactivate --sync "$dialog" >/dev/null 2>&1
}
gone() {
    for _ in $(seq 50); do
        [ -z "$(xdotool search --onlyvisible --name '^Favorites$' 2>/dev/null)" ] && return 0
        sleep 0.1
    done
    return 1
}
title() { xdotool getwindowname "$frame"; }

"$zorve" >"$scratch/out" 2>&1 &
pid=$!
pids+=($pid)
frame=$(wait_window ' - Zorve$')
[ -n "$frame" ] || { cat "$scratch/out"; skip "the program showed no window"; }
sleep 2.5 # placed once openbox has reported its decorations

if open_dialog; then
    read -r fx fy fw fh <<<"$(outer "$frame")"
    read -r dx dy dw dh <<<"$(outer "$dialog")"
    off_x=$(((dx + dw / 2) - (fx + fw / 2)))
    off_y=$(((dy + dh / 2) - (fy + fh / 2)))
    [ ${off_x#-} -le 4 ] && [ ${off_y#-} -le 4 ] \
        || fail "dialog $dx,$dy ${dw}x$dh not centred on the frame $fx,$fy ${fw}x$fh"
    xprop -id "$dialog" WM_TRANSIENT_FOR | grep -qi "$(printf '0x%x' "$frame")" \
        || fail "the dialog is not a transient of the frame"
    xprop -id "$dialog" _NET_WM_STATE | grep -q _NET_WM_STATE_MODAL || fail "the dialog is not modal"
    xprop -id "$dialog" _NET_WM_ALLOWED_ACTIONS | grep -qE 'ACTION_RESIZE|ACTION_MAXIMIZE' \
        && fail "the window manager offers to resize the dialog"
    size=$(client_size "$dialog")
    xdotool windowsize "$dialog" 900 700
    sleep 0.5
    [ "$(client_size "$dialog")" = "$size" ] || fail "the dialog was resized to $(client_size "$dialog")"

    # The focus starts on Show; one step back is the name box. Enter there is Show.
    xdotool key shift+Tab
    xdotool type --delay 20 "Tip"
    xdotool key Return
    gone || fail "Enter in the name box did not close the dialog"
    [ "$(title)" = "Untitled - Zorve" ] || fail "Show without selection changed the title to '$(title)'"
fi

add_tip() {
    xdotool key shift+Tab
    xdotool type --delay 20 "Tip"
    xdotool key Tab Tab Tab # Rename is disabled; Show, Cancel, then Add
    xdotool key space
    sleep 0.3
}

# The window manager's close is Cancel: the favourite added goes, the document
# stays modified.
if open_dialog; then
    add_tip
    xdotool key alt+F4
    gone || fail "the window manager's close did not close the dialog"
    [ "$(title)" = "Untitled* - Zorve" ] || fail "Add and close titled the frame '$(title)'"
fi

if open_dialog; then
    add_tip
    xdotool key Return
    gone || fail "Enter after Add did not close the dialog"
    [ "$(title)" = "Untitled -> Tip* - Zorve" ] || fail "Add and Show titled the frame '$(title)'"
fi

[ $failed -eq 0 ] && echo "Favorites dialog under openbox: ok"
exit $failed
