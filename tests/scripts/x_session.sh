# SPDX-License-Identifier: MIT
# Sourced by the window-manager tests: installs what is missing (through the shared
# installer), starts Xvfb and openbox, sets DISPLAY, a scratch folder with the
# program's home and settings folder, and pids (killed at exit). Defines skip (exit
# 77, where the X server or the window manager cannot be had) and fail (sets failed).
# XVFB_SCREEN, when set, is the screen as Xvfb takes it (default 1280x1024x24).
skip() { echo "SKIPPED: $*"; exit 77; }
fail() { echo "FAIL: $*"; failed=1; }
failed=0

# Other set-ups may install at the same moment: the shared installer waits for the lock.
"$(dirname "${BASH_SOURCE[0]}")/../support/install_packages.sh" xvfb openbox xdotool x11-utils \
    || skip "needs xvfb, openbox, xdotool and x11-utils, which could not be installed"
for tool in Xvfb openbox xdotool xprop xwininfo; do
    command -v "$tool" >/dev/null || skip "$tool is missing"
done

scratch=$(mktemp -d)
pids=()
cleanup() { for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done; wait 2>/dev/null; rm -rf "$scratch"; }
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 "${XVFB_SCREEN:-1280x1024x24}" -noreset 3>"$scratch/display" >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 300); do [ -s "$scratch/display" ] && break; sleep 0.1; done
[ -s "$scratch/display" ] || skip "Xvfb did not start"
export DISPLAY=:$(cat "$scratch/display")
openbox >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 300); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window && break; sleep 0.1; done
xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window || skip "openbox did not start"
sleep 1 # openbox finishes its start-up after announcing itself

export XDG_CONFIG_HOME=$scratch/config HOME=$scratch/home
mkdir -p "$XDG_CONFIG_HOME/Orlent Software" "$HOME"
unset QT_QPA_PLATFORM
