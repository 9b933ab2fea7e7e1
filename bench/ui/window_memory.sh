#!/usr/bin/env bash
# The whole program's memory with a book of a million characters open
# (bench/million_book.py, about 3,000 leaves) in the book style, under a
# virtual X server at 1280 x 720: once with the web panel folded away (the
# embedded browser never starts) and once with it shown (the guide in the
# browser). The book is the draft, so it is in the source box at the start,
# converted into text pages as well, and its first leaf in the preview.
# Once the start-up conversion is done and the leaves are counted, the
# proportional set size (PSS, each shared page counted once among the
# processes sharing it) of calvane and of every process it started is
# summed; the resident size of calvane alone is given beside it.
#
# Usage: bench/ui/window_memory.sh [build folder]   (default: build)
# Needs xvfb-run, xdotool and fortunes-zh.
set -euo pipefail
here="$(cd "$(dirname "$0")/../.." && pwd)"
build="$(realpath "${1:-$here/build}")"
calvane="$build/calvane"
[ -x "$calvane" ] || { echo "window_memory.sh: no $calvane" >&2; exit 1; }
source "$here/tests/xvfb/lib/scratch_program.bash"
python3 "$here/bench/million_book.py" "$scratch/program/草稿.txt"

xvfb-run -a -s "-screen 0 1280x720x24 -nolisten tcp" bash -s "$scratch" <<'INNER'
set -euo pipefail
scratch="$1"
program="$scratch/program"
export QT_QPA_PLATFORM=xcb
# The kilobytes of a field of smaps_rollup summed over pid and every
# process under it.
sum_of() {
  local field="$1" total=0 p
  for p in $(pstree -pT "$2" | grep -o '([0-9]*)' | tr -d '()'); do
    total=$((total + $(awk -v f="$field:" '$1 == f { print $2 }' \
      "/proc/$p/smaps_rollup" 2>/dev/null || echo 0)))
  done
  echo "$total"
}
for folded in 真 假; do
  printf '[导出]\r\n式样=book\r\n[窗口]\r\n左=0\r\n上=0\r\n宽=1280\r\n高=720\r\n网页收起=%s\r\n' \
    "$folded" | iconv -f UTF-8 -t GBK >"$program/Calvane配置.ini"
  "$program/calvane" >"$scratch/log" 2>&1 &
  pid=$!
  main=""
  for _ in $(seq 1 900); do
    main="$(xdotool search --onlyvisible --name '^[0-9.]+秒$' 2>/dev/null | head -n 1)" || true
    [ -n "$main" ] && break
    sleep 0.2
  done
  [ -n "$main" ] || { cat "$scratch/log" >&2; exit 1; }
  sleep 15  # the leaves counted, the guide loaded
  processes=$(pstree -pT "$pid" | grep -o '([0-9]*)' | wc -l)
  echo "web panel $([ "$folded" = 真 ] && echo folded || echo shown):" \
    "$processes processes, PSS $(($(sum_of Pss "$pid") / 1024)) MB in all;" \
    "calvane alone $(( $(awk '$1 == "Rss:" { print $2 }' /proc/$pid/smaps_rollup) / 1024 )) MB RSS," \
    "$(( $(awk '$1 == "Pss:" { print $2 }' /proc/$pid/smaps_rollup) / 1024 )) MB PSS"
  timeout 30 xdotool windowfocus --sync "$main" || true
  xdotool key --clearmodifiers Escape
  wait "$pid" || true
done
INNER
