#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# ./dev.sh start builds only the program, says what it does, and explains a missing display.
# cmake and dpkg-query are stand-ins that record their calls, so nothing is built or installed.
set -euo pipefail
checkout=$(cd "$(dirname "$0")/../.." && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/bin" "$scratch/build/app"
cat >"$scratch/bin/cmake" <<STUB
#!/bin/sh
echo "cmake \$*" >>"$scratch/calls"
STUB
cat >"$scratch/bin/dpkg-query" <<'STUB'
#!/bin/sh
printf 'install ok installed'
STUB
printf '#!/bin/sh\necho "zorve $*"\n' >"$scratch/build/app/zorve"
chmod +x "$scratch/bin/"* "$scratch/build/app/zorve"

fail() { echo "FAIL: $*" >&2; exit 1; }
run() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM PATH="$scratch/bin:$PATH" \
        ZORVE_BUILD_DIR="$scratch/build" "$checkout/dev.sh" "$@"; }

# No display: built, not started, and told why.
set +e
output=$(run start 2>&1); status=$?
set -e
[ "$status" -ne 0 ] || fail "start without a display exited 0"
grep -q "Building Zorve" <<<"$output" || fail "no 'Building Zorve' in: $output"
grep -q "no display" <<<"$output" || fail "no display message in: $output"
grep -q "^zorve" <<<"$output" && fail "the program was started without a display"
grep -q -- "--build .* --target zorve" "$scratch/calls" || fail "not only the program built: $(cat "$scratch/calls")"

# --render needs no display: it starts.
output=$(run start --render out.png 2>&1)
grep -q "Starting Zorve" <<<"$output" || fail "no 'Starting Zorve' in: $output"
grep -q "^zorve --render out.png" <<<"$output" || fail "the program did not start: $output"
echo "dev.sh start: ok"
