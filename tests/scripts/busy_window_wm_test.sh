#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The window answers while its picture computes, under a real window manager (Xvfb +
# openbox): with a picture of several seconds on the screen (a large frame over a
# spiral, every row on one thread) the File menu opens and File > Export Picture shows
# its dialog at once, and Alt+F4 closes the program promptly with its settings written.
# Usage: busy_window_wm_test.sh ZORVE_BINARY. Exits 77 (skipped) where the X server or
# the window manager cannot be had.
set -uo pipefail
zorve=$1

export XVFB_SCREEN=8192x6144x24
. "$(dirname "$0")/x_session.sh" # X server, window manager, home; skip, fail

settings="$XDG_CONFIG_HOME/Orlent Software/Zorve.conf"
printf '[Framesize]\nx1=0\ny1=0\nx2=8000\ny2=6000\n[Initial]\nx=-0.7436438870\ny=0.1318259042\nscale=400.0\nlimit=100000\n' \
    >"$settings"

wait_window() { # name pattern, tenths of a second; prints the id
    local window=""
    for _ in $(seq "$2"); do
        window=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1)
        [ -n "$window" ] && break
        sleep 0.1
    done
    echo "$window"
}

# About 48 million pixels near the boundary on one thread: seconds of work (a higher
# limit makes it longer where the kernels honour it).
ZORVE_THREADS=1 "$zorve" >"$scratch/out" 2>&1 &
pid=$!
pids+=($pid)
frame=$(wait_window ' - Zorve$' 300)
[ -n "$frame" ] || { cat "$scratch/out"; fail "the frame did not show"; exit 1; }

# Asked at once, while the first picture computes; the synchronous window would show
# the dialog only once the picture is done.
dialog=""
for attempt in 1 2 3; do
    xdotool windowactivate --sync "$frame" >/dev/null 2>&1
    xdotool key alt+f
    sleep 0.3
    xdotool key e
    dialog=$(wait_window '^Export Picture$' 10)
    [ -n "$dialog" ] && break
    echo "File > Export Picture attempt $attempt showed no dialog within a second" >&2
    xdotool key Escape Escape
done
[ -n "$dialog" ] || fail "File > Export Picture showed no dialog within a second while the picture computed"
xdotool windowactivate --sync "$dialog" key Escape >/dev/null 2>&1
sleep 0.3

# Closing abandons the picture in progress: the program ends within two seconds.
xdotool windowactivate --sync "$frame" key alt+F4 >/dev/null 2>&1
for _ in $(seq 20); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
if kill -0 $pid 2>/dev/null; then
    fail "Alt+F4 during the picture did not end the program within two seconds"
    kill $pid
fi
wait $pid 2>/dev/null
grep -q '^x2=' "$settings" || fail "the window place was not written"
grep -q '^x=-0.743643887' "$settings" || fail "the location was not written: $(cat "$settings")"

[ $failed -eq 0 ] && echo "a window that answers while it computes, under openbox: ok"
exit $failed
