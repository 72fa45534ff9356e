#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Renders a small poster with the GNU parallel script over two "hosts" reached through a
# stand-in for ssh (each host a folder of this machine, so tiles really travel back with
# --return and are removed there), and compares it with the picture made here alone.
#   parallel_poster_test.sh ZORVE FARM_SCRIPTS_FOLDER
set -euo pipefail
zorve=$1
scripts=$2

# The farm_tools set-up installs them.
for tool in parallel rsync; do
    command -v "$tool" >/dev/null || { echo "SKIPPED: $tool is not installed"; exit 77; }
done

work=$(mktemp -d /tmp/zorve-parallel.XXXXXX)
trap 'rm -rf "$work"' EXIT
cat >"$work/ssh" <<'SSH'
#!/usr/bin/env bash
# ssh's options, then the host, then the command; the host is a folder of this machine.
while [ $# -gt 0 ]; do
    case "$1" in
        -l | -p | -o | -i | -F) shift 2 ;;
        -*) shift ;;
        *) break ;;
    esac
done
host=$1
shift
[ "${1:-}" = -- ] && shift
mkdir -p "$HOSTS/$host"
echo "$host" >>"$HOSTS/used"
cd "$HOSTS/$host"
exec bash -c "$*"
SSH
chmod +x "$work/ssh"
mkdir "$work/hosts"

picture=(--size 301x203 --location -0.7453,0.1127,650 --limit 1000)
# Without SHELL, as under CI runners and cron: GNU parallel's job wrapper then skipped
# every job and still reported success.
env -u SHELL HOSTS="$work/hosts" PARALLEL_SSH="$work/ssh" ZORVE="$zorve" \
    "$scripts/zorve-parallel-poster" "$work/poster.png" "${picture[@]}" --tiles 6 --hosts alpha,beta
"$zorve" --render "$work/single.png" "${picture[@]}" --quiet
cmp "$work/poster.png" "$work/single.png"
grep -qx alpha "$work/hosts/used" && grep -qx beta "$work/hosts/used" ||
    { echo "the tiles were not spread over both hosts"; exit 1; }
left=$(find "$work/hosts" -name 'tile-*.png')
[ -z "$left" ] || { echo "tiles left on the hosts: $left"; exit 1; }
echo "the poster made over two hosts equals the one made here"
