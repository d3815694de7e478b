#!/usr/bin/env bash
# The dialogs' tests of the Windows test program at one DPI (the prefix's LogPixels, set for the
# session by tests/run_wine.sh and taken away again) on a display large enough for the dialogs
# at 192 DPI; the screenshots the tests take are kept in OUTPUT_DIR as PNG files.
# Usage: dialog_dpi.sh WAVELLE_TESTS_EXE DPI OUTPUT_DIR
set -uo pipefail
[ $# -eq 3 ] || { echo "usage: $0 WAVELLE_TESTS_EXE DPI OUTPUT_DIR" >&2; exit 2; }
exe=$1 dpi=$2 out=$(realpath -m "$3")
rm -rf "$out" && mkdir -p "$out" || exit 1
WAVELLE_WINE_DPI=$dpi WAVELLE_WINE_SCREEN=1600x1200 WAVELLE_TEST_OUTPUT=$out \
    bash "$(dirname "$0")/../../run_wine.sh" "$exe" '--gtest_filter=BothLanguages/DialogDpi.*:DialogTexts.*'
status=$?
shots=0
for bmp in "$out"/*.bmp; do
    [ -f "$bmp" ] || continue
    convert "$bmp" "${bmp%.bmp}.png" && rm -f "$bmp" && shots=$((shots + 1)) || status=1
done
# Three pages and the about box in each language.
if [ "$shots" -ne 8 ]; then
    echo "dialog_dpi: $shots screenshots in $out, expected 8" >&2
    status=1
fi
exit "$status"
