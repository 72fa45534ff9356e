#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Saves interrupted on a file system without unnamed temporary files (a FUSE mount, as
# network shares and FAT sticks are): SIGINT and SIGTERM during `--render` or `--merge`
# end the program by that signal with the old file kept and no temporary left; after
# SIGKILL the temporary stays, and the next save to that target removes it (and no file
# that merely looks like one).
# Usage: interrupted_save_test.sh ZORVE_BINARY. Installs bindfs and fuse3 when missing.
# Exits 77 (skipped) with a message where FUSE cannot be mounted here.
set -uo pipefail
zorve=$1
here=$(cd "$(dirname "$0")" && pwd)
skip() { echo "SKIPPED: $*"; exit 77; }
fail() { echo "FAIL: $*"; exit 1; }

"$here/../support/install_packages.sh" bindfs fuse3
status=$?
[ $status -eq 0 ] || exit $status
[ -c /dev/fuse ] || skip "no /dev/fuse on this machine"

scratch=$(mktemp -d)
mounted=""
cleanup() {
    [ -n "$mounted" ] && fusermount3 -u "$scratch/mount" 2>/dev/null
    rm -rf "$scratch"
}
trap cleanup EXIT
mkdir -p "$scratch/backing" "$scratch/mount" "$scratch/tiles" "$scratch/config"
bindfs "$scratch/backing" "$scratch/mount" 2>"$scratch/bindfs.log" \
    || skip "bindfs cannot mount here: $(head -1 "$scratch/bindfs.log")"
mounted=yes
export XDG_CONFIG_HOME="$scratch/config"
folder="$scratch/mount"

# Inside the set, so that every pixel runs to the limit and a render takes seconds.
slow=(--location -0.1,0,1e3 --quiet)

# Job control, so that background jobs take SIGINT as a terminal's Ctrl+C would give it.
set -m

# Starts zorve with the arguments, waits for its temporary beside target to appear,
# sends the signal and leaves the exit status in $status.
interrupt() {
    local signal=$1 target=$2
    shift 2
    "$zorve" "$@" 2>"$scratch/stderr" &
    local pid=$!
    local seen=""
    for _ in $(seq 600); do
        if compgen -G "$target.??????" >/dev/null; then seen=yes; break; fi
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.05
    done
    [ -n "$seen" ] || { kill -KILL "$pid" 2>/dev/null; wait "$pid"; fail "no temporary of $target appeared: $(cat "$scratch/stderr")"; }
    kill "-$signal" "$pid"
    wait "$pid"
    status=$?
}

leftovers() { ls -A "$folder" | grep -v -x -F -e old.png -e old.tif -e poster.png -e decoy; }

printf 'previous' >"$folder/old.png"
printf 'previous' >"$folder/old.tif"
for signal in INT TERM; do
    number=$(kill -l "$signal")
    for target in old.png old.tif; do
        interrupt "$signal" "$folder/$target" --render "$folder/$target" --size 40000x40000 "${slow[@]}"
        [ "$status" -eq $((128 + number)) ] || fail "--render $target on SIG$signal exited $status, not by the signal"
        grep -q "interrupted; nothing was written" "$scratch/stderr" || fail "no word of the interruption: $(cat "$scratch/stderr")"
        [ "$(cat "$folder/$target")" = previous ] || fail "--render $target on SIG$signal did not keep the old file"
        [ -z "$(leftovers)" ] || fail "--render $target on SIG$signal left $(leftovers)"
    done
done

for k in 1 2; do
    "$zorve" --render "$scratch/tiles/tile-$k.png" --size 30000x30000 --tile "$k/2" "${slow[@]}" \
        || fail "tile $k could not be rendered"
done
for signal in INT TERM; do
    number=$(kill -l "$signal")
    interrupt "$signal" "$folder/old.png" --merge "$folder/old.png" "$scratch/tiles/tile-1.png" "$scratch/tiles/tile-2.png" --quiet
    [ "$status" -eq $((128 + number)) ] || fail "--merge on SIG$signal exited $status, not by the signal"
    [ "$(cat "$folder/old.png")" = previous ] || fail "--merge on SIG$signal did not keep the old file"
    [ -z "$(leftovers)" ] || fail "--merge on SIG$signal left $(leftovers)"
done

# A killed save cannot clean up; the next one to the same target does, and leaves a
# file of the same pattern that it did not write.
interrupt KILL "$folder/poster.png" --render "$folder/poster.png" --size 40000x40000 "${slow[@]}"
printf 'mine' >"$folder/poster.png.backup"
stale=$(cd "$folder" && ls -A | grep -E '^poster\.png\.[A-Za-z0-9]{6}$' | grep -v -x poster.png.backup)
[ -n "$stale" ] || fail "SIGKILL left no temporary: the file system has unnamed temporaries after all"
"$zorve" --render "$folder/poster.png" --size 64x48 --quiet || fail "the save after SIGKILL failed"
[ ! -e "$folder/$stale" ] || fail "the stale temporary $stale was not removed by the next save"
[ "$(cat "$folder/poster.png.backup")" = mine ] || fail "a file that only looks like a temporary was removed"
[ -s "$folder/poster.png" ] || fail "the save after SIGKILL wrote nothing"
if command -v python3 >/dev/null; then
    marks=$(python3 -c 'import os, sys; print(" ".join(os.listxattr(sys.argv[1])))' "$folder/poster.png")
    [ -z "$marks" ] || fail "the finished file still carries $marks"
fi
echo "PASS: interrupted saves leave the old file and no temporary; stale ones are removed"
