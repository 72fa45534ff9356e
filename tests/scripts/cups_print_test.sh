#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Printing through the real print system: `zorve --print-to ZorvePDF doc.zvr`, with
# no display, puts one page through CUPS and its cups-pdf printer; the PDF that
# lands holds exactly one picture, of the page's width and the view's proportions; a
# job the printer refuses is reported once and exits 1.
# Usage: cups_print_test.sh ZORVE_BINARY. Installs cups, cups-pdf and poppler-utils
# when missing, starts cupsd when none runs, stops what it started. Exits 77
# (skipped) with a message only where they cannot be had or cupsd cannot start.
set -uo pipefail
zorve=$1
here=$(cd "$(dirname "$0")" && pwd)
skip() { echo "SKIPPED: $*"; exit 77; }
fail() { echo "FAIL: $*"; exit 1; }

"$here/../support/install_packages.sh" cups printer-driver-cups-pdf poppler-utils
status=$?
[ $status -eq 0 ] || exit $status
[ "$(id -u)" -eq 0 ] || skip "starting cupsd and adding a printer needs root"

scratch=$(mktemp -d)
cupsd_pid=""
printer_added=""
cleanup() {
    [ -n "$printer_added" ] && lpadmin -x ZorvePDF 2>/dev/null
    if [ -n "$cupsd_pid" ]; then
        kill "$cupsd_pid" 2>/dev/null
        wait "$cupsd_pid" 2>/dev/null
    fi
    rm -rf "$scratch"
}
trap cleanup EXIT

# cups-pdf lets Ghostscript downsample pictures to about 300 ppi unless told not to.
conf=/etc/cups/cups-pdf.conf
if ! grep -q '^GSCall .*-dDownsampleColorImages=false' "$conf"; then
    gscall=$(sed -n 's/^#GSCall \(.*-dPDFSETTINGS=\/prepress\) \(-c -f %s\)$/\1 -dDownsampleColorImages=false \2/p' "$conf" | head -1)
    [ -n "$gscall" ] || fail "no GSCall line to extend in $conf"
    sed -i '/^GSCall /d' "$conf"
    echo "GSCall $gscall" >>"$conf"
fi

if ! lpstat -r 2>/dev/null | grep -q "is running"; then
    cupsd -f >"$scratch/cupsd.log" 2>&1 &
    cupsd_pid=$!
    for _ in $(seq 100); do lpstat -r 2>/dev/null | grep -q "is running" && break; sleep 0.1; done
    lpstat -r 2>/dev/null | grep -q "is running" || skip "cupsd cannot start here: $(tail -3 "$scratch/cupsd.log")"
fi
if ! lpstat -p ZorvePDF >/dev/null 2>&1; then
    lpadmin -p ZorvePDF -v cups-pdf:/ -P /usr/share/ppd/cups-pdf/CUPS-PDF_noopt.ppd -E \
        || fail "could not add the printer ZorvePDF"
    printer_added=1
fi

# An empty favourites document, under a name of its own so that its PDF is found.
name="zorve-print-$$"
printf '\x00\x00\x00\x00\x00\x00\xf0\x3f\x23' >"$scratch/$name.zvr"
export HOME=$scratch/home XDG_CONFIG_HOME=$scratch/config
mkdir -p "$HOME" "$XDG_CONFIG_HOME"
out_folder=$(getent passwd "$(id -un)" | cut -d: -f6)/PDF
touch "$scratch/started"

env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM \
    "$zorve" --print-to ZorvePDF "$scratch/$name.zvr" >"$scratch/out" 2>"$scratch/err"
status=$?
[ $status -eq 0 ] || fail "zorve --print-to exited with $status: $(cat "$scratch/err")"
grep -v -e '^QStandardPaths' -e 'propagateSizeHints' "$scratch/err" | grep -q . \
    && fail "zorve --print-to wrote to stderr: $(cat "$scratch/err")"

# The spooler and cups-pdf take a few seconds.
pdf=""
for _ in $(seq 600); do
    pdf=$(find "$out_folder" -maxdepth 1 -name "*$name*.pdf" -newer "$scratch/started" 2>/dev/null | head -1)
    if [ -n "$pdf" ] && ! lpstat -o ZorvePDF 2>/dev/null | grep -q .; then break; fi
    sleep 0.2
done
[ -n "$pdf" ] || fail "no PDF of $name arrived in $out_folder ($(lpstat -o 2>&1))"
trap 'rm -f "$pdf"; cleanup' EXIT

pages=$(pdfinfo "$pdf" | sed -n 's/^Pages: *//p')
[ "$pages" = 1 ] || fail "$pdf has ${pages:-no} pages, not 1"
mapfile -t images < <(pdfimages -list "$pdf" | tail -n +3)
[ ${#images[@]} -eq 1 ] || fail "$pdf holds ${#images[@]} pictures, not 1"
read -r _ _ _ width height _ _ _ _ _ _ _ ppi _ <<<"${images[0]}"
# A 640 x 480 view (no stored frame size): the height is the width's three quarters,
# truncated; the width is the printable width at the printer's resolution.
expected=$((width * 480 / 640))
[ "$height" -eq "$expected" ] || fail "picture ${width}x${height}, expected ${width}x${expected}"
inches=$((width * 100 / ppi))
[ "$inches" -ge 700 ] && [ "$inches" -le 900 ] \
    || fail "picture ${width} pixels at ${ppi} ppi is not a page's printable width"
echo "PASS: one page, one picture of ${width}x${height} at ${ppi} ppi"

# A printer that refuses jobs: reported once on stderr, exit 1.
cupsreject ZorvePDF || fail "could not make ZorvePDF refuse jobs"
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM \
    "$zorve" --print-to ZorvePDF "$scratch/$name.zvr" >"$scratch/out" 2>"$scratch/err"
status=$?
cupsaccept ZorvePDF
[ $status -eq 1 ] || fail "a refused job exited with $status: $(cat "$scratch/err")"
[ "$(grep -c 'refused the job' "$scratch/err")" -eq 1 ] \
    || fail "a refused job was not reported once: $(cat "$scratch/err")"
echo "PASS: a refused job: $(grep 'refused the job' "$scratch/err")"
