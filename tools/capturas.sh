#!/bin/sh
# Screenshots of every import page after a load, in the real main window at 1366×768, under a
# virtual X server (Xvfb): one PNG per page in the folder given (default: build/capturas).
#
#   tools/capturas.sh [folder]
#
# The pages load the small workbooks of the test that drives them (test_app,
# Paginas.EveryPageAfterALoadShowsItsRowsTheirCountAndItsButtons), on a copy of the test database.
set -eu
raiz=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$raiz/build}
salida=${1:-$build/capturas}

command -v xvfb-run >/dev/null 2>&1 || {
    echo "capturas.sh: xvfb-run is missing (Debian/Ubuntu: apt-get install xvfb)" >&2
    exit 1
}
[ -f "$build/build.ninja" ] || [ -f "$build/Makefile" ] || {
    echo "capturas.sh: no build in $build (scripts/build.sh makes one)" >&2
    exit 1
}
nice cmake --build "$build" --target test_app
mkdir -p "$salida"
salida=$(cd "$salida" && pwd)
rm -f "$salida"/*.png
QD_CAPTURAS=$salida QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1366x768x24" \
    "$build/bin/test_app" --gtest_filter='Paginas.EveryPageAfterALoad*'
echo "Capturas en $salida:"
ls "$salida"
