#!/usr/bin/env bash
# A window closed maximised comes back maximised under a real window manager
# (openbox), which ignores a window maximised before it is shown: the
# window asks again once it is on the screen. Closed with Esc, it keeps its
# normal size for restoring down.
# Usage: maximised.sh <calvane binary> [<ui_tests binary>]
# Exits 77 (skipped) when openbox is missing.
set -euo pipefail
calvane="$(realpath "$1")"
for tool in xdotool xprop openbox; do
  command -v "$tool" >/dev/null ||
    { echo "maximised.sh: $tool is missing (tools/setup-debian.sh)" >&2; exit 77; }
done

source "$(dirname "$0")/lib/scratch_program.bash"
printf '[行列]\r\n行=3\r\n字=5\r\n[窗口]\r\n左=60\r\n上=50\r\n宽=900\r\n高=600\r\n最大化=真\r\n' |
  iconv -f UTF-8 -t GBK >"$scratch/program/Calvane配置.ini"

xvfb-run -a -s "-screen 0 1280x800x24 -nolisten tcp" \
  bash -s "$scratch" <<'INNER'
set -euo pipefail
scratch="$1"
program="$scratch/program"
settings="$program/Calvane配置.ini"
export QT_QPA_PLATFORM=xcb

fail() { echo "maximised.sh: $*" >&2; cat "$scratch/log" >&2 || true; exit 1; }

openbox >"$scratch/wm.log" 2>&1 &
wm=$!
trap 'kill $wm 2>/dev/null || true' EXIT
sleep 1

"$program/calvane" >"$scratch/log" 2>&1 &
pid=$!
main=""
for _ in $(seq 1 600); do
  main="$(xdotool search --onlyvisible --name '^[0-9.]+秒$' 2>/dev/null |
    head -n 1)" || true
  [ -n "$main" ] && break
  sleep 0.2
done
[ -n "$main" ] || fail "the window did not come up and convert"
state=""
for _ in $(seq 1 50); do
  state="$(xprop -id "$main" _NET_WM_STATE)"
  [[ "$state" == *_NET_WM_STATE_MAXIMIZED_HORZ* ]] && break
  sleep 0.1
done
[[ "$state" == *_NET_WM_STATE_MAXIMIZED_VERT* &&
   "$state" == *_NET_WM_STATE_MAXIMIZED_HORZ* ]] ||
  fail "the window is not maximised: $state"

timeout 30 xdotool windowfocus --sync "$main"
xdotool key --clearmodifiers Escape
for _ in $(seq 1 600); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$pid" 2>/dev/null && { kill "$pid"; fail "the program did not end"; }
wait "$pid" || fail "the program ended with status $?"
text="$(iconv -f GBK -t UTF-8 "$settings" | tr -d '\r')"
for line in '最大化=真' '宽=900' '高=600'; do
  grep -qxF -- "$line" <<<"$text" || fail "no line '$line' in the settings file"
done
echo "maximised.sh: maximised again, its normal size kept"
INNER
