#!/usr/bin/env bash
# Sets up, builds and runs Zorve on Debian 12.
#   ./dev.sh start [ARGS...]   install what is missing, build, start Zorve
#   ./dev.sh test              install what is missing, build, run every test
#   ./dev.sh bench             install what is missing, build, run the benchmark
set -euo pipefail
cd "$(dirname "$0")"

build_dir=${ZORVE_BUILD_DIR:-build}
packages=(build-essential cmake ninja-build pkg-config qt6-base-dev libgl-dev libx11-dev
          libpng-dev libtiff-dev libgtest-dev libgmock-dev libbenchmark-dev)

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
        build
        cd "$build_dir"
        status=0
        ctest --output-on-failure --parallel "$(nproc)" "$@" || status=$?
        # ctest hides a skipped test's output; its reason belongs in sight.
        grep -h '^SKIPPED: ' Testing/Temporary/LastTest.log 2>/dev/null | sort -u || true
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
