#!/usr/bin/env bash
# The install into a temporary prefix (DESTDIR), every installed file checked
# by the validator of its kind: programs run, desktop entry and AppStream
# metadata validated, manual pages formatted without a warning, icons of the
# size their folder names, the Debian changelog parsed. A file of a kind
# without a check fails the test, so a new installed file brings its check.
# The installed program, run as the user running the test (root too), keeps
# its settings in the per-user folder, not beside the executable.
# Usage: install_check.sh <build folder> <source folder> <version>
set -euo pipefail
build="$(realpath "$1")"
source="$(realpath "$2")"
version="$3"
scratch="$(mktemp -d)"
calvane_pid=""
cleanup() {
  [ -z "$calvane_pid" ] || kill "$calvane_pid" 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT
fail() { echo "install_check.sh: $*" >&2; exit 1; }

DESTDIR="$scratch/root" cmake --install "$build" --prefix /usr >/dev/null
prefix="$scratch/root/usr"
[ -x "$prefix/bin/calvane-convert" ] || fail "bin/calvane-convert missing"

# The committed PNG sizes are what tools/make-icons.sh makes of the drawing.
mkdir "$scratch/icons"
"$source/tools/make-icons.sh" "$scratch/icons"
for f in "$scratch"/icons/*.png; do
  cmp -s "$f" "$source/data/icons/$(basename "$f")" ||
    fail "data/icons/$(basename "$f") is out of date: run tools/make-icons.sh"
done

png_size() {  # width x height from the PNG header
  python3 -c 'import struct,sys; d=open(sys.argv[1],"rb").read(24); assert d[:8]==b"\x89PNG\r\n\x1a\n"; print("%dx%d" % struct.unpack(">II", d[16:24]))' "$1"
}

checked=0
while IFS= read -r -d '' file; do
  rel="${file#"$scratch/root"}"
  case "$rel" in
    /usr/bin/* | /usr/lib/* | /usr/libexec/*)
      [ -x "$file" ] && file -b "$file" | grep -q '^ELF' ||
        fail "$rel is not an executable program"
      ! ldd "$file" | grep 'not found' || fail "$rel misses libraries" ;;
    /usr/share/applications/*.desktop)
      desktop-file-validate "$file" || fail "$rel does not validate"
      grep -qx 'Exec=calvane %F' "$file" || fail "$rel does not start calvane" ;;
    /usr/share/metainfo/*.metainfo.xml)
      appstreamcli validate --no-net --pedantic "$file" ||
        fail "$rel does not validate"
      id="$(basename "$rel" .metainfo.xml)"
      [ -f "$prefix/share/applications/$id.desktop" ] ||
        fail "$rel launches $id.desktop, which is not installed" ;;
    /usr/share/icons/hicolor/scalable/apps/*.svg)
      rsvg-convert -w 64 "$file" -o "$scratch/svg.png" ||
        fail "$rel does not render" ;;
    /usr/share/icons/hicolor/*/apps/*.png)
      size="$(basename "$(dirname "$(dirname "$rel")")")"
      [ "$(png_size "$file")" = "$size" ] ||
        fail "$rel is $(png_size "$file"), not $size" ;;
    /usr/share/man/man1/*.1.gz)
      warnings="$(zcat "$file" | groff -k -man -Tutf8 -ww -z 2>&1)"
      warnings+="$(LC_ALL=C.UTF-8 MANROFFSEQ='' man --warnings -E UTF-8 -l \
                   -Tutf8 -Z "$file" 2>&1 >/dev/null)"
      [ -z "$warnings" ] || fail "$rel: $warnings"
      zcat "$file" | grep -q "^\.TH .* \"Calvane $version\"" ||
        fail "$rel does not name version $version" ;;
    /usr/share/bash-completion/completions/calvane-convert)
      # Options from --help, the words of an option, and a bare
      # --traditional that takes no way (an empty folder: no file names).
      mkdir -p "$scratch/empty"
      got="$(cd "$scratch/empty" && bash -c '
        source "$1"
        for line in "--col" "--encoding gb" "--encoding gbk" "--traditional = w" \
            "--traditional w"; do
          read -ra COMP_WORDS <<<"$2 $line"
          COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
          _calvane_convert
          echo "${COMPREPLY[*]}"
        done' _ "$file" "$prefix/bin/calvane-convert" 2>&1)"
      [ "$got" = $'--columns\ngb18030 gbk\ngbk\nwords' ] ||
        fail "$rel completes wrongly: $got" ;;
    /usr/share/doc/calvane/changelog.gz)
      [ "$(dpkg-parsechangelog -l "$file" -S Version)" = "$version" ] ||
        fail "$rel is not the changelog of $version" ;;
    /usr/share/doc/calvane/copyright)
      grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
        "$file" || fail "$rel is not a machine-readable copyright file" ;;
    *) fail "no check for the installed file $rel" ;;
  esac
  checked=$((checked + 1))
done < <(find "$scratch/root" -type f -print0)
echo "install_check.sh: $checked installed files checked"

# The converter runs from the installed tree.
"$prefix/bin/calvane-convert" --columns 5 --chars 8 \
  "$source/tests/data/sample.txt" >"$scratch/pages.txt"
cmp -s "$scratch/pages.txt" <("$build/calvane-convert" --columns 5 --chars 8 \
  "$source/tests/data/sample.txt") || fail "installed calvane-convert differs"

# The installed programs keep their settings in the per-user folder even
# where they could write beside themselves: the converter finds a custom
# border stored there (and its completion offers it), and the window writes
# its settings there.
export HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/config"
mkdir -p "$XDG_CONFIG_HOME/calvane"
printf '[书框]\r\n自定义=┌ ─ ┐ │ │ │ └ ─ ┘ ┬ ┴\r\n' | iconv -f UTF-8 -t GBK \
  >"$XDG_CONFIG_HOME/calvane/自定义配置.ini"
"$prefix/bin/calvane-convert" --list-borders | grep -qx '书框' ||
  fail "the installed calvane-convert does not list the user's border"
got="$(source "$prefix/share/bash-completion/completions/calvane-convert"
       COMP_WORDS=("$prefix/bin/calvane-convert" --border 书) COMP_CWORD=2
       _calvane_convert; echo "${COMPREPLY[*]}")"
[ "$got" = 书框 ] || fail "--border 书 completes to \"$got\", not 书框"

[ -x "$prefix/bin/calvane" ] || exit 0
export XDG_RUNTIME_DIR="$scratch/run" QT_QPA_PLATFORM=offscreen
export QTWEBENGINE_CHROMIUM_FLAGS="--disable-gpu --disable-background-networking"
mkdir -p "$HOME" && mkdir -m 700 "$XDG_RUNTIME_DIR"
"$prefix/bin/calvane" >"$scratch/log" 2>&1 &
calvane_pid=$!
settings="$XDG_CONFIG_HOME/calvane/Calvane配置.ini"
for _ in $(seq 240); do
  [ -s "$settings" ] && break
  kill -0 "$calvane_pid" 2>/dev/null || { cat "$scratch/log" >&2; fail "calvane ended"; }
  sleep 0.25
done
[ -s "$settings" ] || { cat "$scratch/log" >&2; fail "no settings in $settings"; }
kill "$calvane_pid" && wait "$calvane_pid" 2>/dev/null || true
calvane_pid=""
[ -z "$(find "$prefix/bin" -name '*.ini')" ] ||
  fail "the installed program wrote beside itself: $(ls "$prefix/bin")"
