#!/usr/bin/env bash
# PNG pictures of the book style from the command line, timed as whole
# processes: calvane-convert --style book --punctuation judou at 300 dpi on
# A4 (a whole leaf on the sheet turned, 3,508 x 2,480 pixels), on about 100
# leaves of real classical text (the Tang and Song poems of fortunes-zh, the
# colour escapes taken out), with the reading marks in red
# (--judou-colour '#c00000') and in black (a grey picture), in leaves a
# second of wall clock and of CPU time, with the files' size; each run three
# times, the best kept. Every file is checked with pngcheck when it is
# installed.
#
# Usage: bench/png_bench.sh [build folder]   (default: build)
# Needs GNU time, python3 and fortunes-zh.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="$(realpath "${1:-$here/build}")"
convert="$build/calvane-convert"
[ -x "$convert" ] || { echo "png_bench.sh: no $convert" >&2; exit 1; }

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
python3 - "$scratch" <<'PY'
import re, sys
text = "".join(open("/usr/share/games/fortunes/" + name, encoding="utf-8").read()
               for name in ("tang300", "song100"))
text = re.sub(r"\x1b\[[0-9;]*m", "", text)
lines = [l for l in text.split("\n") if l.strip()]
out, size = [], 0
for line in lines:  # about 100 leaves of 8 x 21 a half-leaf
    out.append(line)
    size += len(line)
    if size > 100 * 336 * 0.75:
        break
open(sys.argv[1] + "/poems.txt", "w", encoding="utf-8").write("\n".join(out) + "\n")
PY

run() {
  local what="$1"
  shift
  local best=""
  for _ in 1 2 3; do
    rm -rf "$scratch/png" && mkdir "$scratch/png"
    /usr/bin/time -o "$scratch/time" -f "%e %U %S" \
      "$convert" --style book --punctuation judou "$@" \
      -o "$scratch/png/leaf.png" "$scratch/poems.txt"
    read -r wall user sys < "$scratch/time"
    if [ -z "$best" ] || python3 -c "import sys; sys.exit(not $wall < ${best%% *})"; then
      best="$wall $user $sys"
    fi
  done
  read -r wall user sys <<< "$best"
  local leaves bytes
  leaves=$(ls "$scratch/png" | wc -l)
  bytes=$(du -sb "$scratch/png" | cut -f1)
  python3 -c "print(f'$what: {$leaves} leaves, {$leaves / $wall:.1f} leaves a second'
              f' ({$wall:.2f} s wall), {$leaves / ($user + $sys):.1f} a CPU second'
              f' ({$user:.2f} s user, {$sys:.2f} s system), {$bytes / $leaves / 1024:.0f} KB a leaf')"
  if command -v pngcheck >/dev/null; then
    pngcheck -q "$scratch"/png/*.png >/dev/null || { echo "pngcheck failed" >&2; exit 1; }
  fi
}

echo "== calvane-convert --style book --punctuation judou, PNG at 300 dpi on A4 (load average: $(cut -d' ' -f1-3 /proc/loadavg))"
run "red reading marks" --judou-colour '#c00000'
run "black (grey picture)"
