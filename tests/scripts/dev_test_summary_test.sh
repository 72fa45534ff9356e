#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# ./dev.sh test sums up each run: counts, every skipped test with its reason (Google Test's
# own and a script's "SKIPPED:" line), every failure with its cause, and names its log.
# cmake, ninja, ctest, clang-format and dpkg-query are stand-ins: nothing is built or run.
set -euo pipefail
checkout=$(cd "$(dirname "$0")/../.." && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/bin"
cat >"$scratch/bin/cmake" <<'STUB'
#!/bin/sh
echo "cmake $*" >>"$CALLS"
case "$*" in
    --build*) printf '[1/2] Building CXX object a.o\n[2/2] Linking CXX executable a\n' ;;
esac
while [ $# -gt 1 ]; do
    [ "$1" = -B ] && mkdir -p "$2"
    shift
done
STUB
cat >"$scratch/bin/ninja" <<'STUB'
#!/bin/sh
printf 'zorve_engine_tests: phony\nzorve_view_tests: phony\nzorve_app_tests: phony\n'
STUB
cat >"$scratch/bin/clang-format" <<'STUB'
#!/bin/sh
STUB
cat >"$scratch/bin/dpkg-query" <<'STUB'
#!/bin/sh
printf 'install ok installed'
STUB
# Five cases: one passes, one fails, one skips in Google Test, two scripts skip (77), one
# of them without saying why.
cat >"$scratch/bin/ctest" <<'STUB'
#!/bin/sh
echo "ctest $* in $(basename "$PWD") TSAN_OPTIONS=${TSAN_OPTIONS:-}" >>"$CALLS"
mkdir -p Testing/Temporary
cat >Testing/Temporary/LastTest.log <<'LOG'
1/5 Testing: Suite.Passes
1/5 Test: Suite.Passes
Output:
----------------------------------------------------------
[       OK ] Suite.Passes (0 ms)
<end of output>
2/5 Test: Suite.Fails
Output:
----------------------------------------------------------
[ RUN      ] Suite.Fails
/x/a_test.cpp:12: Failure
Expected equality of these values:
  1
  2
[  FAILED  ] Suite.Fails (0 ms)
<end of output>
3/5 Test: Suite.Skips
Output:
----------------------------------------------------------
[ RUN      ] Suite.Skips
/x/a_test.cpp:20: Skipped
no printer
here
[  SKIPPED ] Suite.Skips (0 ms)
<end of output>
4/5 Test: window_script
Output:
----------------------------------------------------------
SKIPPED: no window manager
<end of output>
5/5 Test: quiet_script
Output:
----------------------------------------------------------
<end of output>
LOG
cat <<'OUT'
    Start 1: Suite.Passes
1/5 Test #1: Suite.Passes .....   Passed    0.01 sec
2/5 Test #2: Suite.Fails ......***Failed    0.01 sec
3/5 Test #3: Suite.Skips ......***Skipped   0.01 sec
4/5 Test #4: window_script ....***Skipped   0.01 sec
5/5 Test #5: quiet_script .....***Skipped   0.01 sec
OUT
exit 8
STUB
chmod +x "$scratch/bin/"*

fail() { echo "FAIL: $*" >&2; exit 1; }
set +e
output=$(env -u ZORVE_TEST_LOG PATH="$scratch/bin:$PATH" CALLS="$scratch/calls" ZORVE_BUILD_DIR="$scratch/build" \
    "$checkout/dev.sh" test 2>&1)
status=$?
set -e
expect() { grep -qF -- "$1" <<<"$output" || fail "no '$1' in:"$'\n'"$output"; }

[ "$status" -ne 0 ] || fail "a failed test left dev.sh test at exit 0"
for run in "tests" "ASan+UBSan tests" "TSan tests"; do
    expect "  $run: 5 tests in 0m 0"
done
expect ", 1 passed, 1 failed, 3 skipped"
expect "  skipped: Suite.Skips: no printer here"
expect "  skipped: window_script: no window manager"
expect "  skipped: quiet_script: (its output gives no reason)"
expect "  FAILED: Suite.Fails:"
expect "    | /x/a_test.cpp:12: Failure"
expect "    |   2"
expect "the full log is $scratch/build/test.log"
grep -qF "2/5 Test #2: Suite.Fails" "$scratch/build/test.log" || fail "the log lacks ctest's lines"
grep -qF "Linking CXX executable a" "$scratch/build/test.log" || fail "the log lacks the build's lines"

# The ThreadSanitizer run builds and runs only the layers it names that have tests.
grep -q -- "--build $scratch/build-tsan .*--target zorve_engine_tests --target zorve_view_tests\$" \
    "$scratch/calls" || fail "TSan build: $(cat "$scratch/calls")"
grep -qF -- "-L ^(engine|picture|view)\$ in build-tsan TSAN_OPTIONS=ignore_noninstrumented_modules=1" \
    "$scratch/calls" || fail "TSan tests: $(cat "$scratch/calls")"
echo "dev.sh test summary: ok"
