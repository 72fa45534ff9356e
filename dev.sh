#!/usr/bin/env bash
# Sets up, builds and runs Zorve on Debian 12.
#   ./dev.sh start [ARGS...]   install what is missing, build, start Zorve
#   ./dev.sh test              install what is missing, build, run every test
#   ./dev.sh bench             install what is missing, build, run the benchmark
set -euo pipefail
cd "$(dirname "$0")"

build_dir=${ZORVE_BUILD_DIR:-build}
packages=(build-essential cmake ninja-build pkg-config qt6-base-dev libgl-dev libx11-dev
          libgtest-dev libgmock-dev libbenchmark-dev)

install_missing() {
    local missing=()
    for package in "${packages[@]}"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' \
            || missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

build() {
    cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build "$build_dir" --parallel "$(nproc)"
}

command=${1:-start}
[ $# -gt 0 ] && shift
case "$command" in
    start)
        install_missing
        build
        exec "$build_dir/app/zorve" "$@"
        ;;
    test)
        install_missing
        build
        cd "$build_dir"
        exec ctest --output-on-failure --parallel "$(nproc)" "$@"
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
