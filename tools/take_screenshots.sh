#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Takes the help book's pictures (res/help/images) from the program as it is built
# now, so that they stay current: ./tools/take_screenshots.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build}
cmake --build "$build_dir" --target zorve_take_screenshots
"$build_dir/tools/zorve_take_screenshots" res/help/images
