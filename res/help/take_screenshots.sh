#!/usr/bin/env bash
# Takes the help book's pictures (res/help/images) from the program as it is built
# now, so that they stay current: ./res/help/take_screenshots.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/../.."
build_dir=${1:-build}
cmake --build "$build_dir" --target zorve_take_screenshots
"$build_dir/app/zorve_take_screenshots" res/help/images
