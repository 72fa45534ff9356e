#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# debian_package_test.sh BUILD_FOLDER VERSION: makes the Debian package from the build,
# installs it, runs the installed program and removes the package again. It changes the
# machine, so it runs only as root (CI's machine is thrown away after the run).
set -euo pipefail
build=$1
version=$2
if [ "$(id -u)" -ne 0 ]; then
    echo "SKIPPED: installing the package needs root"
    exit 77
fi
if dpkg-query -W -f='${Status}' zorve 2>/dev/null | grep -q 'install ok installed'; then
    echo "SKIPPED: a zorve package is installed already and is left as it is"
    exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
apt=(env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=300 -y -qq)

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 \
    || { cat "$work/cpack.log"; exit 1; }
package="$work/zorve_${version}_amd64.deb"
[ -f "$package" ] || { echo "no $package"; ls "$work"; exit 1; }
dpkg-deb -f "$package" Package Version Depends
depends=$(dpkg-deb -f "$package" Depends)
for needed in libqt6widgets6 libqt6network6 qt6-qpa-plugins; do
    grep -q "$needed" <<<"$depends" || { echo "Depends lacks $needed"; exit 1; }
done

removed=no
remove() { [ $removed = yes ] || "${apt[@]}" remove zorve >/dev/null; removed=yes; }
trap 'remove; rm -rf "$work"' EXIT
"${apt[@]}" install "$package" >/dev/null
for file in /usr/bin/zorve /usr/share/applications/zorve.desktop /usr/share/mime/packages/zorve.xml \
    /usr/share/metainfo/org.zorve.zorve.metainfo.xml /usr/share/doc/zorve/copyright \
    /usr/share/icons/hicolor/{16x16,32x32,48x48,64x64,128x128,256x256}/apps/zorve.png \
    /usr/share/icons/hicolor/256x256/mimetypes/application-x-zorve-document.png; do
    [ -f "$file" ] || { echo "not installed: $file"; exit 1; }
done
shown=$(/usr/bin/zorve --version)
echo "installed zorve --version: $shown"
[ "$shown" = "Zorve $version" ] || { echo "expected Zorve $version"; exit 1; }
# The window and printing are a module the installed program must find.
dpkg -L zorve | grep -q '/zorve/zorve_window.so$' || { echo "the window module is not installed"; exit 1; }
# So are the pictures made whole in memory (.bmp, .ppm, .jpg), which need Qt Gui.
dpkg -L zorve | grep -q '/zorve/zorve_whole_pictures.so$' || { echo "the whole-pictures module is not installed"; exit 1; }
HOME="$work" XDG_CONFIG_HOME="$work/config" /usr/bin/zorve --render "$work/whole.bmp" --size 16x16 --quiet \
    || { echo "the installed program cannot make a picture whole"; exit 1; }
# And TIFF files, which need libtiff.
dpkg -L zorve | grep -q '/zorve/zorve_tiff_pictures.so$' || { echo "the TIFF module is not installed"; exit 1; }
HOME="$work" XDG_CONFIG_HOME="$work/config" /usr/bin/zorve --render "$work/tiles.tif" --size 300x300 --quiet \
    || { echo "the installed program cannot write a TIFF file"; exit 1; }
printed=$(QT_QPA_PLATFORM=offscreen /usr/bin/zorve --print-to zorve-no-such-printer "$work/none.zvr" 2>&1) || true
if grep -q "window's library" <<<"$printed"; then
    echo "the installed program cannot load its window: $printed"
    exit 1
fi

remove
[ ! -e /usr/bin/zorve ] || { echo "/usr/bin/zorve left after removal"; exit 1; }
[ ! -e /usr/share/applications/zorve.desktop ] || { echo "desktop entry left after removal"; exit 1; }
echo "package built, installed, run and removed"
