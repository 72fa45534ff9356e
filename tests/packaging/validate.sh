#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# validate.sh TOOL ARGS... FILE|FOLDER: runs a desktop validator on a file or on every file
# of a folder; fails on an error, a warning, a hint or a non-zero exit. update-mime-database stands
# for the MIME package: the file is built into a database of its own in a temporary folder.
set -uo pipefail
tool=$1
shift
if ! command -v "$tool" >/dev/null; then
    echo "SKIPPED: $tool is not installed"
    exit 77
fi
target=${*: -1}
arguments=("${@:1:$#-1}")
files=("$target")
[ -d "$target" ] && mapfile -t files < <(find "$target" -type f | sort)
[ ${#files[@]} -gt 0 ] || { echo "nothing to validate in $target"; exit 1; }
status=0
for file in "${files[@]}"; do
    if [ "$tool" = update-mime-database ]; then
        folder=$(mktemp -d)
        mkdir -p "$folder/packages" && cp "$file" "$folder/packages/"
        output=$(update-mime-database "$folder" 2>&1)
        code=$?
        grep -q 'x-zorve-document' "$folder/types" || { output+=" (type missing from the database)"; code=1; }
        rm -rf "$folder"
    else
        output=$("$tool" "${arguments[@]}" "$file" 2>&1)
        code=$?
    fi
    echo "$tool $file: exit $code"
    [ -n "$output" ] && echo "$output"
    if [ $code -ne 0 ] || grep -qiE '(^|[^a-z])(error|warning|hint)s?:|^[EWI]: ' <<<"$output"; then
        status=1
    fi
done
exit $status
