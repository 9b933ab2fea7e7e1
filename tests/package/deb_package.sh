#!/usr/bin/env bash
# The Debian package: cpack -G DEB builds calvane_<version>_<arch>.deb with
# the dependencies worked out from the binaries plus the CJK font, lintian
# finds no error in it, and calvane-convert runs from the package unpacked
# into a temporary folder (dpkg-deb -x), converting the sample text exactly
# as the build's own converter does, and making a PDF, with no path of the
# build compiled in.
# Usage: deb_package.sh <build folder> <source folder> <version>
set -euo pipefail
build="$(realpath "$1")"
source="$(realpath "$2")"
version="$3"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
fail() { echo "deb_package.sh: $*" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$scratch" \
  >"$scratch/log" 2>&1 || { cat "$scratch/log" >&2; fail "cpack failed"; }
deb="$scratch/calvane_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || fail "no $(basename "$deb"): $(ls "$scratch")"

depends="$(dpkg-deb -f "$deb" Depends)"
for needed in fonts-noto-cjk libc6 libstdc++6; do
  grep -q "\b$needed\b" <<<"$depends" || fail "Depends lacks $needed: $depends"
done

# Errors fail the test; warnings are shown. (Lintian's advice against
# running as root is no finding about the package.)
status=0
lintian --fail-on error "$deb" >"$scratch/lintian" 2>&1 || status=$?
grep -v '^running with root privileges' "$scratch/lintian" >&2 || true
[ "$status" -eq 0 ] || fail "lintian reports errors"

dpkg-deb -x "$deb" "$scratch/root"
# Nothing of the build or the source tree is compiled in: what the program
# ships, it finds from where it was installed.
if grep -rlF -e "$build" -e "$source" "$scratch/root"; then
  fail "the files above name the build or source folder"
fi
sample="$source/tests/data/sample.txt"
"$scratch/root/usr/bin/calvane-convert" --columns 5 --chars 8 "$sample" \
  >"$scratch/pages.txt" || fail "the packaged calvane-convert failed"
"$build/calvane-convert" --columns 5 --chars 8 "$sample" >"$scratch/want.txt"
cmp "$scratch/pages.txt" "$scratch/want.txt" ||
  fail "the packaged calvane-convert converts differently"

# Pictures too, drawn by the companion program found in the unpacked tree:
# a PDF of as many pages as the build's own converter makes.
"$scratch/root/usr/bin/calvane-convert" --columns 5 --chars 8 \
  -o "$scratch/pages.pdf" "$sample" ||
  fail "the packaged calvane-convert made no PDF"
"$build/calvane-convert" --columns 5 --chars 8 -o "$scratch/want.pdf" "$sample"
pages() { pdfinfo "$1" | sed -n 's/^Pages: *//p'; }
[ -n "$(pages "$scratch/pages.pdf")" ] &&
  [ "$(pages "$scratch/pages.pdf")" = "$(pages "$scratch/want.pdf")" ] ||
  fail "the packaged PDF has $(pages "$scratch/pages.pdf") pages, not $(pages "$scratch/want.pdf")"
