#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs the start-up test program on Xvfb with openbox, on the xcb platform.
# Usage: window_manager_startup_test.sh TEST_BINARY. Exits 77 (skipped) where the X
# server or the window manager cannot be had.
set -uo pipefail
test_binary=$1

. "$(dirname "$0")/x_session.sh" # X server, window manager, home; skip, fail

QT_QPA_PLATFORM=xcb "$test_binary"
