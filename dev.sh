#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Sets up, builds and runs Zorve on Debian 12.
#   ./dev.sh start [ARGS...]   install what is missing, build, start Zorve
#   ./dev.sh test [CTEST ARGS] install what is missing, check the format, build, run every
#                              test, build with ASan and UBSan and run every test again, then
#                              build the engine, picture and view tests with TSan and run them;
#                              the console shows progress and a summary of each run, the log
#                              (build/test.log) everything
#   ./dev.sh bench             install what is missing, build, run the benchmark
set -euo pipefail
cd "$(dirname "$0")"

build_dir=${ZORVE_BUILD_DIR:-build}
packages=(build-essential cmake ninja-build pkg-config qt6-base-dev libgl-dev libx11-dev
          libpng-dev libtiff-dev libdeflate-dev zlib1g-dev libgtest-dev libgmock-dev
          libbenchmark-dev clang-format
          poppler-utils libmpfr-dev libgmp-dev)

install_missing() {
    local missing=()
    for package in "${packages[@]}"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' \
            || missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing ${missing[*]} ..."
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# build [TARGET...]: everything, or only the targets named.
build() {
    cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
    local targets=()
    for target in "$@"; do targets+=(--target "$target"); done
    cmake --build "$build_dir" --parallel "$(nproc)" "${targets[@]}"
}

# Every tracked C++ file as .clang-format wants it; nothing is changed.
check_format() {
    git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror
}

# ---- ./dev.sh test: every line goes to the log; the console gets progress and summaries.
log_file=${ZORVE_TEST_LOG:-$build_dir/test.log}
summaries=()

# say TEXT...: a line on the console and in the log.
say() {
    printf '%s\n' "$*"
    printf '%s\n' "$*" >>"$log_file"
}

# Seconds as "4m 07s".
duration() { printf '%dm %02ds' $(($1 / 60)) $(($1 % 60)); }

# logged COMMAND...: runs it with its output in the log only.
logged() {
    printf '$ %s\n' "$*" >>"$log_file"
    "$@" >>"$log_file" 2>&1
}

# show_progress LABEL: reads ninja's "[done/total]" or ctest's "done/total Test" lines and
# shows the count: on one changing line on a terminal, else a line at every tenth. A test
# that fails is named at once.
show_progress() {
    local tty=0
    [ -t 1 ] && tty=1
    awk -v label="$1" -v tty="$tty" '
        function show(done, total,    tenth) {
            if (total <= 0) return
            if (tty) { printf "\r  %s: %d/%d", label, done, total; shown = 1 }
            else if ((tenth = int(done * 10 / total)) > last) {
                printf "  %s: %d%% (%d/%d)\n", label, tenth * 10, done, total; last = tenth
            }
            fflush()
        }
        /^\[[0-9]+\/[0-9]+\] / { split(substr($1, 2), n, /[\/\]]/); show(n[1], n[2]); next }
        /^ *[0-9]+\/[0-9]+ Test +#/ {
            if ($0 ~ /\*\*\*/ && $0 !~ /\*\*\*Skipped/) {
                line = $0; sub(/^ *[0-9]+\/[0-9]+ Test +#[0-9]+: /, "", line); gsub(/ \.+\*\*\*/, " ", line)
                printf "%s  failed: %s\n", (tty && shown ? "\n" : ""), line; shown = 0; fflush()
            }
            split($1, n, "/"); show(n[1], n[2])
        }
        END { if (tty && shown) printf "\n" }'
}

# with_status FILE COMMAND...: runs it and writes its exit status to FILE (for pipelines).
with_status() {
    local file=$1 status=0
    shift
    "$@" 2>&1 || status=$?
    echo "$status" >"$file"
}

# build_logged LABEL DIR [TARGET...]: a build with progress; when it fails, the compiler's
# messages too.
build_logged() {
    local label=$1 dir=$2 status_file output status targets=() started=$SECONDS
    shift 2
    for target in "$@"; do targets+=(--target "$target"); done
    status_file=$(mktemp)
    output=$(mktemp)
    printf '$ cmake --build %s %s\n' "$dir" "${targets[*]}" >>"$log_file"
    with_status "$status_file" cmake --build "$dir" --parallel "$(nproc)" "${targets[@]}" \
        | tee -a "$log_file" "$output" | show_progress "$label"
    status=$(cat "$status_file" 2>/dev/null || echo 1)
    if [ "$status" -ne 0 ]; then
        say "  $label FAILED:"
        grep -v '^\[[0-9]*/[0-9]*\] ' "$output" | tail -n 60 | sed 's/^/    /'
        summaries+=("$label: FAILED, so its tests did not run")
    else
        summaries+=("$label: $(duration $((SECONDS - started)))")
    fi
    rm -f "$status_file" "$output"
    return "$status"
}

# skip_reasons LOG: why each skipped test of a run was skipped, as "name: reason", from
# ctest's LastTest.log: Google Test's skip message or a test script's "SKIPPED: " line.
skip_reasons() {
    awk '
        /^ *[0-9]+\/[0-9]+ Test: / { name = $0; sub(/^ *[0-9]+\/[0-9]+ Test: /, "", name); reading = 0; next }
        /:[0-9]+: Skipped$/ { reading = 1; reason = ""; next }
        reading && /^\[  SKIPPED \]/ {
            print name ": " (reason == "" ? "(no reason given)" : reason); reading = 0; next
        }
        reading && NF { reason = reason (reason == "" ? "" : " ") $0; next }
        /^SKIPPED: / { line = $0; sub(/^SKIPPED: /, "", line); print name ": " line }
    ' "$1" | sort -u
}

# failure_tail LOG NAME: what tells why a test failed, from its output in ctest's
# LastTest.log: Google Test's failures, the sanitizers' summaries and a script's "FAIL:"
# lines, or else the last lines.
failure_tail() {
    awk -v name="$2" '
        /^ *[0-9]+\/[0-9]+ Test: / { current = $0; sub(/^ *[0-9]+\/[0-9]+ Test: /, "", current); next }
        current == name && /^Output:$/ { reading = 1; getline; next }
        reading && /^<end of output>$/ { reading = 0; next }
        !reading { next }
        { last[++count] = $0 }
        /:[0-9]+: Failure$/ { after = 4 }
        after > 0 || /^SUMMARY: |^FAIL: |^ERROR: |^==[0-9]+==ERROR: / {
            if (telling < 40) told[++telling] = $0
            if (after > 0) after--
        }
        END {
            if (telling) for (i = 1; i <= telling; ++i) print told[i]
            else for (i = (count > 25 ? count - 24 : 1); i <= count; ++i) print last[i]
        }
    ' "$1"
}

# run_suite LABEL DIR [CTEST ARGS...]: the tests of the build in DIR with progress, then a
# summary: the counts, every skipped test with its reason, every failed test with the end
# of its output.
run_suite() {
    local label=$1 dir=$2 status_file listing started status
    shift 2
    status_file=$(mktemp)
    listing=$(mktemp)
    started=$SECONDS
    printf '$ ctest %s (in %s)\n' "$*" "$dir" >>"$log_file"
    (cd "$dir" && with_status "$status_file" ctest --output-on-failure --parallel "$(nproc)" "$@") \
        | tee -a "$log_file" "$listing" | show_progress "$label"
    status=$(cat "$status_file" 2>/dev/null || echo 1)
    local results="$dir/Testing/Temporary/LastTest.log" finished failures
    finished=$(grep -E '^ *[0-9]+/[0-9]+ Test +#' "$listing" || true)
    failures=$(grep '\*\*\*' <<<"$finished" | grep -v '\*\*\*Skipped' \
        | sed -E 's/^ *[0-9]+\/[0-9]+ Test +#[0-9]+: //; s/ \.*\*\*\*.*$//' || true)
    local total skipped failed
    total=$(grep -c . <<<"$finished" || true)
    skipped=$(grep -c '\*\*\*Skipped' <<<"$finished" || true)
    failed=$(grep -c . <<<"$failures" || true)
    local line
    line="$label: $total tests in $(duration $((SECONDS - started))),"
    line="$line $((total - skipped - failed)) passed, $failed failed, $skipped skipped"
    if [ "$status" -ne 0 ] && [ "$failed" -eq 0 ]; then
        line="$line; ctest FAILED ($status): $(grep -m1 -iE 'error|no tests' "$listing" || true)"
    fi
    say "$line"
    summaries+=("$line")
    if [ "$skipped" -gt 0 ]; then
        # Every skipped test, with the reasons its output gives.
        local reasons
        reasons=$(skip_reasons "$results" 2>/dev/null || true)
        grep '\*\*\*Skipped' <<<"$finished" | sed -E 's/^ *[0-9]+\/[0-9]+ Test +#[0-9]+: //; s/ \.*\*\*\*.*$//' \
            | awk -v reasons="$reasons" '
                BEGIN { count = split(reasons, reason, "\n") }
                {
                    found = 0
                    for (i = 1; i <= count; ++i)
                        if (index(reason[i], $0 ": ") == 1) { print "  skipped: " reason[i]; found = 1 }
                    if (!found) print "  skipped: " $0 ": (its output gives no reason)"
                }' | tee -a "$log_file"
    fi
    local name
    while read -r name; do
        [ -n "$name" ] || continue
        say "  FAILED: $name:"
        failure_tail "$results" "$name" | sed 's/^/    | /' | tee -a "$log_file"
    done <<<"$failures"
    rm -f "$status_file" "$listing"
    return "$status"
}

# configure DIR FLAGS [CMAKE ARGS...]: a build of its own, compiled and linked with FLAGS.
configure() {
    local dir=$1 flags=$2
    shift 2
    logged cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZORVE_BUILD_BENCH=OFF \
        -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags" "$@"
}

# AddressSanitizer and UndefinedBehaviorSanitizer over the whole suite, in a build of
# their own; any report fails the test that caused it.
sanitizer_flags="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
test_with_sanitizers() {
    local dir="$build_dir-sanitizers"
    local suppressions="$PWD/tests/sanitizers/lsan.supp"
    say "Building with AddressSanitizer and UndefinedBehaviorSanitizer in $dir ..."
    configure "$dir" "$sanitizer_flags" || { summaries+=("ASan build: cmake FAILED"); return 1; }
    build_logged "ASan build" "$dir" || return
    ASAN_OPTIONS=abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
        LSAN_OPTIONS="suppressions=$suppressions" run_suite "ASan+UBSan tests" "$dir" "$@"
}

# ThreadSanitizer over the layers that compute on several threads: the engine, the
# picture files and the view. Only their test programs are built (the ctest labels and
# the zorve_<folder>_tests targets come from tests/CMakeLists.txt); a layer without
# tests yet is left out. -O1 and line tables only: a quarter less compiling than -O2 -g,
# and the reports still name every function and line.
# Qt is not built with ThreadSanitizer, so its own locks are invisible to it and what
# Qt's threads allocate and free would look racy: calls from Qt into the sanitizer's
# interceptors are ignored (ignore_noninstrumented_modules). Every access of our own
# code is still checked; any report fails the test (exit code 66).
thread_sanitizer_flags="-fsanitize=thread -fno-omit-frame-pointer"
thread_sanitizer_layers=(engine picture view)
test_with_thread_sanitizer() {
    local dir="$build_dir-tsan" layer targets=() labels known
    say "Building the ${thread_sanitizer_layers[*]} tests with ThreadSanitizer in $dir ..."
    configure "$dir" "$thread_sanitizer_flags" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" \
        || { summaries+=("TSan build: cmake FAILED"); return 1; }
    known=$(ninja -C "$dir" -t targets all | cut -d: -f1)
    for layer in "${thread_sanitizer_layers[@]}"; do
        grep -qx "zorve_${layer}_tests" <<<"$known" && targets+=("zorve_${layer}_tests")
    done
    build_logged "TSan build" "$dir" "${targets[@]}" || return
    labels=$(IFS='|' && echo "${thread_sanitizer_layers[*]}")
    TSAN_OPTIONS="ignore_noninstrumented_modules=1 second_deadlock_stack=1" \
        run_suite "TSan tests" "$dir" -L "^($labels)\$" "$@"
}

# ./dev.sh test: every step runs, whatever failed before it; then one summary.
test_everything() {
    mkdir -p "$(dirname "$log_file")"
    : >"$log_file"
    local started=$SECONDS status=0
    say "Testing Zorve; the full log is $log_file"
    install_missing
    say "Checking the format ..."
    if logged check_format; then
        summaries+=("format: every file as .clang-format wants it")
    else
        say "  Not formatted as .clang-format wants (run clang-format -i on them):"
        grep -oE '^[^ :]+:[0-9]+:[0-9]+: error' "$log_file" | cut -d: -f1 | sort -u | sed 's/^/    /' \
            | tee -a "$log_file"
        summaries+=("format: FAILED")
        status=1
    fi
    say "Building everything in $build_dir ..."
    if logged cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release; then
        if build_logged "build" "$build_dir"; then
            run_suite "tests" "$build_dir" "$@" || status=1
        else
            status=1
        fi
    else
        summaries+=("build: cmake FAILED")
        status=1
    fi
    test_with_sanitizers "$@" || status=1
    test_with_thread_sanitizer "$@" || status=1
    say ""
    say "Summary ($(duration $((SECONDS - started))) in all; the full log is $log_file):"
    local line
    for line in "${summaries[@]}"; do say "  $line"; done
    return $status
}

# The window needs a desktop session; --render, --help and --version do not.
needs_display() {
    for argument in "$@"; do
        case "$argument" in
            --render|--render=*|--help|-h|--version|-v) return 1 ;;
        esac
    done
    return 0
}

command=${1:-start}
[ $# -gt 0 ] && shift
case "$command" in
    start)
        install_missing
        echo "Building Zorve ..."
        build zorve
        if needs_display "$@" && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] \
            && [ -z "${QT_QPA_PLATFORM:-}" ]; then
            echo "Zorve is built ($build_dir/app/zorve), but there is no display to show its window." >&2
            echo "Run ./dev.sh start from a desktop session, or write a picture without one:" >&2
            echo "  ./dev.sh start --render out.png" >&2
            exit 1
        fi
        echo "Starting Zorve ..."
        exec "$build_dir/app/zorve" "$@"
        ;;
    test)
        test_everything "$@"
        ;;
    bench)
        install_missing
        build
        exec "$build_dir/bench/zorve_bench" "$@"
        ;;
    *)
        echo "usage: $0 start|test|bench" >&2
        exit 2
        ;;
esac
