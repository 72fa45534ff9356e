#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Test set-up: installs the Debian packages named on the command line that are missing.
# Exits 0 when all are there, 77 (shown by ctest as skipped) with a message when they
# cannot be installed; the tests that need them then skip with a message of their own.
set -uo pipefail

missing=()
for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' \
        || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
if [ "$(id -u)" -ne 0 ]; then
    if ! sudo -n true 2>/dev/null; then
        echo "SKIPPED: cannot install ${missing[*]} (not root, no password-less sudo)"
        exit 77
    fi
    sudo=(sudo -n)
fi
echo "Installing: ${missing[*]}"
# Other set-ups may be installing at the same moment: wait for the package lock.
apt=("${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=300 -qq)
if ! "${apt[@]}" install -y --no-install-recommends "${missing[@]}" >/dev/null 2>&1; then
    "${apt[@]}" update >/dev/null 2>&1
    if ! "${apt[@]}" install -y --no-install-recommends "${missing[@]}"; then
        echo "SKIPPED: could not install ${missing[*]}"
        exit 77
    fi
fi
exit 0
