#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Printing through the real print system: `zorve --print-to ZorvePDF doc.zvr`, with
# no display, puts one page through CUPS and its cups-pdf printer; the PDF that
# lands holds exactly one picture, of the page's width and the view's proportions,
# whose pixels are the engine's picture of that size.
# A queue whose default paper is A5 gets an A5 page; File > Print (run by the print
# test program) after Print Setup chose A3 gets an A3 page; a queue that rejects jobs
# is reported once, exits 1 and is asked before the page is computed.
# Usage: cups_print_test.sh ZORVE_BINARY PRINT_GUI_TEST_BINARY. Installs cups,
# cups-pdf, poppler-utils and time when missing, starts cupsd when none runs, stops
# what it started. Exits 77 (skipped) with a message only where they cannot be had or
# cupsd cannot start.
set -uo pipefail
zorve=$1
print_gui_test=$2
here=$(cd "$(dirname "$0")" && pwd)
skip() { echo "SKIPPED: $*"; exit 77; }
fail() { echo "FAIL: $*"; exit 1; }

"$here/../support/install_packages.sh" cups printer-driver-cups-pdf poppler-utils time
status=$?
[ $status -eq 0 ] || exit $status
[ "$(id -u)" -eq 0 ] || skip "starting cupsd and adding a printer needs root"

scratch=$(mktemp -d)
cupsd_pid=""
printer_added=""
a5_queue="ZorveA5_$$"
a5_added=""
cleanup() {
    [ -n "$printer_added" ] && lpadmin -x ZorvePDF 2>/dev/null
    [ -n "$a5_added" ] && lpadmin -x "$a5_queue" 2>/dev/null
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

lpadmin -p "$a5_queue" -v cups-pdf:/ -P /usr/share/ppd/cups-pdf/CUPS-PDF_noopt.ppd -E \
    -o media-default=iso_a5_148x210mm 2>/dev/null || fail "could not add the printer $a5_queue"
a5_added=1

# Empty favourites documents, under names of their own so that their PDFs are found.
document() {
    printf '\x00\x00\x00\x00\x00\x00\xf0\x3f\x23' >"$scratch/$1.zvr"
    echo "$scratch/$1.zvr"
}
name="zorve-print-$$"
document "$name" >/dev/null
export HOME=$scratch/home XDG_CONFIG_HOME=$scratch/config
mkdir -p "$HOME" "$XDG_CONFIG_HOME"
out_folder=$(getent passwd "$(id -un)" | cut -d: -f6)/PDF
pdfs=()
trap 'rm -f "${pdfs[@]}"; cleanup' EXIT

# zorve_print QUEUE DOCUMENT: --print-to without a display; the output in $scratch/out
# and $scratch/err, and the peak memory in kB in $scratch/memory.
zorve_print() {
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM /usr/bin/time -o "$scratch/memory" -f %M \
        "$zorve" --print-to "$1" "$2" >"$scratch/out" 2>"$scratch/err"
}

# arrived_pdf NAME QUEUE: sets pdf to the PDF of the document NAME that cups-pdf
# wrote after the file $scratch/started, once QUEUE is idle; the spooler and cups-pdf
# take a few seconds.
arrived_pdf() {
    pdf=""
    for _ in $(seq 600); do
        pdf=$(find "$out_folder" -maxdepth 1 -name "*$1*.pdf" -newer "$scratch/started" 2>/dev/null | head -1)
        if [ -n "$pdf" ] && ! lpstat -o "$2" 2>/dev/null | grep -q .; then break; fi
        sleep 0.2
    done
    [ -n "$pdf" ] || fail "no PDF of $1 arrived in $out_folder ($(lpstat -o 2>&1))"
    pdfs+=("$pdf")
    sleep 0.5 # cups-pdf may still be closing it
}

# page_and_picture: sets width, height and ppi to those of the one picture on the one
# page of $pdf, and page to the page's size in points (WIDTHxHEIGHT).
page_and_picture() {
    local pages images
    pages=$(pdfinfo "$pdf" | sed -n 's/^Pages: *//p')
    [ "$pages" = 1 ] || fail "$pdf has ${pages:-no} pages, not 1"
    mapfile -t images < <(pdfimages -list "$pdf" | tail -n +3)
    [ ${#images[@]} -eq 1 ] || fail "$pdf holds ${#images[@]} pictures, not 1"
    read -r _ _ _ width height _ _ _ _ _ _ _ ppi _ <<<"${images[0]}"
    page=$(pdfinfo "$pdf" | sed -n 's/^Page size: *\([0-9.]*\) x \([0-9.]*\) pts.*/\1x\2/p')
}

touch "$scratch/started"
zorve_print ZorvePDF "$scratch/$name.zvr"
status=$?
[ $status -eq 0 ] || fail "zorve --print-to exited with $status: $(cat "$scratch/err")"
grep -v -e '^QStandardPaths' -e 'propagateSizeHints' "$scratch/err" | grep -q . \
    && fail "zorve --print-to wrote to stderr: $(cat "$scratch/err")"
arrived_pdf "$name" ZorvePDF
page_and_picture
# A 640 x 480 view (no stored frame size): the height is the width's three quarters,
# truncated; the width is the printable width at the printer's resolution.
expected=$((width * 480 / 640))
[ "$height" -eq "$expected" ] || fail "picture ${width}x${height}, expected ${width}x${expected}"
inches=$((width * 100 / ppi))
[ "$inches" -ge 700 ] && [ "$inches" -le 900 ] \
    || fail "picture ${width} pixels at ${ppi} ppi is not a page's printable width"
printed_memory=$(tail -1 "$scratch/memory")
echo "PASS: one page, one picture of ${width}x${height} at ${ppi} ppi, in $printed_memory kB"

# The picture that arrived is the engine's picture of that size, pixel for pixel: the
# location is the same default for --render (the same fresh settings).
pdfimages "$pdf" "$scratch/arrived" || fail "pdfimages could not read $pdf"
arrived="$scratch/arrived-000.ppm"
[ -f "$arrived" ] || fail "pdfimages wrote no PPM picture of $pdf ($(ls "$scratch"))"
env -u DISPLAY -u WAYLAND_DISPLAY "$zorve" --render "$scratch/engine.ppm" --size "${width}x${height}" --quiet \
    || fail "zorve --render of ${width}x${height} failed"
pixels() { tail -c $((width * height * 3)) "$1" | md5sum; }
[ "$(pixels "$arrived")" = "$(pixels "$scratch/engine.ppm")" ] \
    || fail "the printed picture's pixels differ from the engine's ${width}x${height} picture"
rm -f "$scratch"/arrived-* "$scratch/engine.ppm"
echo "PASS: the printed picture is the engine's picture, pixel for pixel"

# A queue whose default paper is A5 (421 x 595 points): the page is A5 and the
# picture is as wide as A5's printable width.
touch "$scratch/started"
a5_name="zorve-a5-$$"
zorve_print "$a5_queue" "$(document "$a5_name")" \
    || fail "printing to $a5_queue failed: $(cat "$scratch/err")"
arrived_pdf "$a5_name" "$a5_queue"
page_and_picture
inches=$((width * 100 / ppi))
[ "$page" = 421x595 ] && [ "$inches" -ge 500 ] && [ "$inches" -le 583 ] \
    || fail "the A5 queue printed a $page-point page with a ${width}x$height picture at $ppi ppi"
echo "PASS: the A5 queue's page is $page points, its picture ${width}x$height at $ppi ppi"

# File > Print through the print dialog, after Print Setup chose that queue and A3
# (842 x 1191 points): the page is A3.
touch "$scratch/started"
a3_name="zorve-a3-$$"
QT_QPA_PLATFORM=offscreen ZORVE_TEST_PRINT_QUEUE=$a5_queue \
    ZORVE_TEST_PRINT_DOCUMENT=$(document "$a3_name") \
    "$print_gui_test" --gtest_filter=QueuePrinting.ThePrintDialogKeepsThePaperOfPrintSetup \
    >"$scratch/gui" 2>&1 || fail "File > Print on $a5_queue: $(cat "$scratch/gui")"
grep -q '^\[  PASSED  \] 1 test' "$scratch/gui" || fail "File > Print did not run: $(cat "$scratch/gui")"
arrived_pdf "$a3_name" "$a5_queue"
page_and_picture
[ "$page" = 842x1191 ] || fail "File > Print with A3 chosen printed a $page-point page"
echo "PASS: File > Print with A3 chosen: a $page-point page, its picture ${width}x$height at $ppi ppi"

# A printer that refuses jobs: reported once on stderr, exit 1, and asked before the
# page is computed: an A4 page at 1200 dpi needs its indices, a byte a pixel (69 MB),
# the program alone about 40 MB.
# File > Print to it names it the same way, in the print test program's case.
cupsreject -r "Out of paper" ZorvePDF || fail "could not make ZorvePDF refuse jobs"
zorve_print ZorvePDF "$scratch/$name.zvr"
status=$?
QT_QPA_PLATFORM=offscreen ZORVE_TEST_REJECTING_QUEUE=ZorvePDF \
    ZORVE_TEST_PRINT_DOCUMENT=$scratch/$name.zvr "$print_gui_test" \
    --gtest_filter=QueuePrinting.AQueueThatRejectsJobsIsNamedBeforeThePageIsComputed \
    >"$scratch/gui" 2>&1
gui_status=$?
cupsaccept ZorvePDF
[ $status -eq 1 ] || fail "a refused job exited with $status: $(cat "$scratch/err")"
refusal="The printer ZorvePDF is not accepting jobs: Out of paper"
[ "$(grep -c "$refusal" "$scratch/err")" -eq 1 ] \
    || fail "a refused job was not reported once as \"$refusal\": $(cat "$scratch/err")"
memory=$(tail -1 "$scratch/memory")
# The printed page's indices alone are half the printed job's growth: a refused job that
# computed its page would come close to the printed job (the sanitizers' own memory sits
# in both, so the bound is a difference, not a figure).
[ "$memory" -lt $((printed_memory - 35000)) ] \
    || fail "a refused job took $memory kB against $printed_memory kB printed: the page was computed"
echo "PASS: a refused job, in $memory kB: $(grep "$refusal" "$scratch/err")"
[ $gui_status -eq 0 ] && grep -q '^\[  PASSED  \] 1 test' "$scratch/gui" \
    || fail "File > Print to a queue that rejects jobs: $(cat "$scratch/gui")"
echo "PASS: File > Print to a queue that rejects jobs names it before computing the page"
