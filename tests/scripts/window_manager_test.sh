#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The main window under a real window manager (Xvfb + openbox): the stored outer
# rectangle is restored to the pixel, the first start shows the title bar, and
# placements that are off every screen or overflow come up visible; a frame closed
# maximised comes back maximised over its normal rectangle, one closed minimised normal.
# Usage: window_manager_test.sh ZORVE_BINARY. Exits 77 (skipped) where the X server
# or the window manager cannot be had.
set -uo pipefail
zorve=$1

. "$(dirname "$0")/x_session.sh" # X server, window manager, home; skip, fail

settings="$XDG_CONFIG_HOME/Orlent Software/Zorve.conf"

stored() { sed -n '/^\[Framesize\]/,/^\[/p' "$settings" | grep -E '^[xy][12]=' | sort | tr '\n' ' '; }

# Starts Zorve, waits for its frame to settle, prints "left top width height" of the
# outer frame (client geometry minus _NET_FRAME_EXTENTS), closes it through the window manager.
run_once() {
    "$zorve" >"$scratch/out" 2>&1 &
    local pid=$! window=""
    # The first start in a new home also builds the font cache: allow it time.
    for _ in $(seq 300); do
        window=$(xdotool search --onlyvisible --name ' - Zorve$' 2>/dev/null | head -1)
        [ -n "$window" ] && break
        sleep 0.1
    done
    [ -n "$window" ] || { kill $pid; echo "none"; cat "$scratch/out" >&2; xdotool search --name Zorve getwindowname %@ >&2; return; }
    sleep 2.5 # the frame is placed once openbox has reported its decorations
    local info extents
    info=$(xwininfo -id "$window")
    extents=$(xprop -id "$window" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
    read -r left right top bottom <<<"$extents"
    local x y w h
    x=$(awk '/Absolute upper-left X/ {print $4}' <<<"$info")
    y=$(awk '/Absolute upper-left Y/ {print $4}' <<<"$info")
    w=$(awk '/Width:/ {print $2}' <<<"$info")
    h=$(awk '/Height:/ {print $2}' <<<"$info")
    echo "$((x - left)) $((y - top)) $((w + left + right)) $((h + top + bottom))"
    # On a loaded machine a key can go to the window before openbox has made it active
    # and be lost: ask again rather than kill the program before it stores its place.
    local attempt
    for attempt in 1 2 3; do
        xdotool windowactivate --sync "$window" key alt+F4 >/dev/null 2>&1
        for _ in $(seq 100); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
        kill -0 $pid 2>/dev/null || break
        echo "alt+F4 attempt $attempt did not close the frame" >&2
    done
    kill $pid 2>/dev/null && echo "the frame did not close: killed" >&2
    wait $pid 2>/dev/null
}

# First start: the outer frame at 0, 0, 639 x 479, title bar on the screen.
first=$(run_once)
[ "$first" = "0 0 639 479" ] || fail "first start: outer frame '$first', wanted '0 0 639 479'"
after_first=$(stored)
[ "$after_first" = "x1=0 x2=639 y1=0 y2=479 " ] || fail "first close stored '$after_first'"
# Three restarts leave it where it was, to the pixel.
for i in 1 2 3; do
    again=$(run_once)
    [ "$again" = "$first" ] || fail "restart $i: outer frame '$again', wanted '$first'"
    [ "$(stored)" = "$after_first" ] || fail "restart $i stored '$(stored)'"
done
# A placement moved elsewhere comes back there.
printf '[Framesize]\nx1=100\ny1=50\nx2=900\ny2=650\n' >"$settings"
moved=$(run_once)
[ "$moved" = "100 50 800 600" ] || fail "stored 100,50 800 x 600 came up as '$moved'"

visible() { # left top width height -> whole frame on the 1280 x 1024 screen
    read -r x y w h <<<"$1"
    [ "$1" != none ] && [ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + w)) -le 1280 ] && [ $((y + h)) -le 1024 ] && [ "$w" -gt 0 ]
}
for placement in "5000 5000 5639 5479" "-2147483648 -2147483648 2147483647 2147483647" "2147483647 0 -2147483648 479"; do
    read -r x1 y1 x2 y2 <<<"$placement"
    printf '[Framesize]\nx1=%s\ny1=%s\nx2=%s\ny2=%s\n' "$x1" "$y1" "$x2" "$y2" >"$settings"
    shown=$(run_once)
    visible "$shown" || fail "placement '$placement' came up as '$shown', not wholly on the screen"
done

# Maximised and minimised frames: the normal rectangle is stored beside the state, and
# a frame closed maximised comes back maximised over that rectangle. wmctrl asks the
# window manager for the states (and closes a minimised frame) as its own buttons would.
if "$(dirname "$0")/../support/install_packages.sh" wmctrl && command -v wmctrl >/dev/null; then
    state_of() { xprop -id "$1" _NET_WM_STATE; }
    maximized() { state_of "$1" | grep -q _NET_WM_STATE_MAXIMIZED_VERT && state_of "$1" | grep -q _NET_WM_STATE_MAXIMIZED_HORZ; }
    # Starts Zorve, applies the actions given (maximise, restore, minimise), closes it
    # through the window manager. Writes how it came up ("maximised", "normal") to
    # $scratch/came and its outer frame after a restore to $scratch/restored.
    run_with() {
        "$zorve" >"$scratch/out" 2>&1 &
        local pid=$! window="" came=normal
        for _ in $(seq 300); do
            window=$(xdotool search --onlyvisible --name ' - Zorve$' 2>/dev/null | head -1)
            [ -n "$window" ] && break
            sleep 0.1
        done
        : >"$scratch/restored"
        [ -n "$window" ] || { kill $pid; echo none >"$scratch/came"; return; }
        sleep 3 # placed, then maximised once openbox has reported its decorations
        for _ in $(seq 30); do maximized "$window" && break; sleep 0.1; done
        maximized "$window" && came=maximised
        echo "$came" >"$scratch/came"
        for action in "$@"; do
            case $action in
            maximise) wmctrl -i -r "$window" -b add,maximized_vert,maximized_horz ;;
            restore) wmctrl -i -r "$window" -b remove,maximized_vert,maximized_horz ;;
            minimise) xdotool windowminimize "$window" ;;
            esac
            # Until the window manager reports the new state; then a moment for the
            # configure that goes with it.
            for _ in $(seq 50); do
                case $action in
                maximise) maximized "$window" && break ;;
                restore) maximized "$window" || break ;;
                minimise) state_of "$window" | grep -q _NET_WM_STATE_HIDDEN && break ;;
                esac
                sleep 0.1
            done
            sleep 1
            [ "$action" = restore ] && outer_of "$window" >"$scratch/restored"
        done
        wmctrl -i -c "$window"
        for _ in $(seq 100); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
        kill $pid 2>/dev/null && echo "the frame did not close: killed" >&2
        wait $pid 2>/dev/null
    }
    came() { cat "$scratch/came"; }
    outer_of() {
        local info extents left right top bottom
        info=$(xwininfo -id "$1")
        extents=$(xprop -id "$1" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
        read -r left right top bottom <<<"$extents"
        echo "$(($(awk '/Absolute upper-left X/ {print $4}' <<<"$info") - left))" \
            "$(($(awk '/Absolute upper-left Y/ {print $4}' <<<"$info") - top))" \
            "$(($(awk '/Width:/ {print $2}' <<<"$info") + left + right))" \
            "$(($(awk '/Height:/ {print $2}' <<<"$info") + top + bottom))"
    }
    normal="x1=100 x2=900 y1=50 y2=650 "
    printf '[Framesize]\nx1=100\ny1=50\nx2=900\ny2=650\n' >"$settings"
    run_with maximise
    [ "$(came)" = normal ] || fail "a frame stored normal came up '$(came)'"
    [ "$(stored)" = "$normal" ] || fail "closed maximised it stored '$(stored)', wanted '$normal'"
    grep -qx 'maximized=1' "$settings" || fail "closed maximised, the state was not stored"
    run_with restore
    [ "$(came)" = maximised ] || fail "a frame closed maximised came back '$(came)'"
    [ "$(cat "$scratch/restored")" = "100 50 800 600" ] \
        || fail "restored from maximised it stood at '$(cat "$scratch/restored")'"
    grep -qx 'maximized=0' "$settings" || fail "closed restored, the state still says maximised"
    # Minimised from maximised: back normal, at the rectangle from before.
    run_with maximise minimise
    [ "$(stored)" = "$normal" ] || fail "closed minimised it stored '$(stored)', wanted '$normal'"
    grep -qx 'maximized=0' "$settings" || fail "closed minimised, the state says maximised"
    run_with
    [ "$(came)" = normal ] || fail "a frame closed minimised came back '$(came)'"
    [ "$(stored)" = "$normal" ] || fail "after a minimised close the frame moved to '$(stored)'"
else
    echo "SKIPPED: the maximised and minimised cases need wmctrl, which could not be installed"
fi

[ $failed -eq 0 ] && echo "window placement under openbox: ok"
exit $failed
