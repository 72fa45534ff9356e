#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Sets up, builds and runs Zorve on Debian 12.
#   ./dev.sh start [ARGS...]   install what is missing, build, start Zorve
#   ./dev.sh test              install what is missing, check the format, build, run every
#                              test, then build with the sanitizers and run every test again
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
    echo "Checking the format ..."
    git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror
}

# run_suite DIR [CTEST ARGS...]: every test of the build in DIR.
run_suite() {
    local dir=$1 status=0
    shift
    (cd "$dir" && ctest --output-on-failure --parallel "$(nproc)" "$@") || status=$?
    # ctest hides a skipped test's output; its reason belongs in sight.
    grep -h '^SKIPPED: ' "$dir/Testing/Temporary/LastTest.log" 2>/dev/null | sort -u || true
    return $status
}

# AddressSanitizer and UndefinedBehaviorSanitizer over the whole suite, in a build of
# their own; any report fails the test that caused it.
sanitizer_flags="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
test_with_sanitizers() {
    local dir="$build_dir-sanitizers"
    local suppressions="$PWD/tests/sanitizers/lsan.supp"
    echo "Building with AddressSanitizer and UndefinedBehaviorSanitizer in $dir ..."
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZORVE_BUILD_BENCH=OFF \
        -DCMAKE_CXX_FLAGS="$sanitizer_flags" -DCMAKE_EXE_LINKER_FLAGS="$sanitizer_flags" >/dev/null
    cmake --build "$dir" --parallel "$(nproc)"
    ASAN_OPTIONS=abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
        LSAN_OPTIONS="suppressions=$suppressions" run_suite "$dir" "$@"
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
        install_missing
        check_format
        build
        status=0
        run_suite "$build_dir" "$@" || status=$?
        test_with_sanitizers "$@" || status=$?
        exit $status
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
