#!/usr/bin/env bash
# The whole program under a virtual X server, closed as a user closes it.
# First a start in an empty program folder: the window keeps its own page
# shape, converts the sample (the title turns into the seconds it took) and
# shows no message box; Esc then closes the window, and the settings file
# must hold the built-in borders, the page shape and the window's size, and
# the draft the sample. Then a start with a stored page shape, border and
# option: the title must turn into the seconds of the start-up conversion,
# and after Esc, pressed in the web view this time, the stored values must
# be as they were.
# Usage: run_program.sh <calvane binary> [<ui_tests binary>]
set -euo pipefail
calvane="$(realpath "$1")"
command -v xdotool >/dev/null ||
  { echo "run_program.sh: xdotool is missing (tools/setup-debian.sh)" >&2; exit 1; }

source "$(dirname "$0")/lib/scratch_program.bash"

xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" \
  bash -s "$scratch" <<'INNER'
set -euo pipefail
scratch="$1"
program="$scratch/program"
settings="$program/Calvane配置.ini"
export QT_QPA_PLATFORM=xcb

fail() { echo "run_program.sh: $*" >&2; cat "$scratch/log" >&2 || true; exit 1; }

# The id of the first window whose title matches the pattern, waiting for it
# (Chromium's first start in a fresh profile can take a while). A search
# that meets a window closing under it dies of an X error (BadWindow), so
# each try is a fresh search and a failed one is tried again.
window_named() {
  local id=""
  for _ in $(seq 1 600); do
    id="$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1)" ||
      true
    [ -n "$id" ] && break
    sleep 0.2
  done
  echo "$id"
}
# Gives the window the keyboard and presses key in it.
press() {
  timeout 30 xdotool windowfocus --sync "$1"
  xdotool key --clearmodifiers "$2"
}
# Waits for the program to end; fails unless it ended of itself with 0.
expect_exit() {
  for _ in $(seq 1 600); do
    kill -0 "$1" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$1" 2>/dev/null; then
    kill "$1"
    fail "the program did not end after Esc"
  fi
  wait "$1" || fail "the program ended with status $?"
}
# The settings file as UTF-8 lines without CR.
settings_text() { iconv -f GBK -t UTF-8 "$settings" | tr -d '\r'; }
expect_line() {
  settings_text | grep -qxF -- "$1" || fail "no line '$1' in the settings file"
}

# First start, empty folder: pages, and no message box.
"$program/calvane" >"$scratch/log" 2>&1 &
pid=$!
main="$(window_named '^[0-9.]+秒$')"
[ -n "$main" ] || fail "the first start did not convert the sample"
sleep 1
if xdotool search --onlyvisible --name '^信息：$' >/dev/null 2>&1; then
  fail "a message box came up at the first start"
fi
press "$main" Escape
expect_exit "$pid"
for line in '[系统边框]' '行=10' '字=10' '所选=0' '选=假' '宽=826' '高=583' \
            '最大化=假'; do
  expect_line "$line"
done
settings_text | grep -q '^默认1=' || fail "the built-in borders were not written"
grep -q '春江花月夜' "$program/草稿.txt" || fail "the draft does not hold the sample"

# Second start with a stored page shape, border and option.
printf '[行列]\r\n行=3\r\n字=5\r\n[边框]\r\n所选=2\r\n[文字]\r\n选=真\r\n' |
  iconv -f UTF-8 -t GBK >"$settings"
"$program/calvane" >"$scratch/log" 2>&1 &
pid=$!
main="$(window_named '^[0-9.]+秒$')"
[ -n "$main" ] || fail "the start-up conversion did not finish"
# This time Esc is pressed with the keyboard in the web view (the guide),
# which takes the keys its page does not use.
timeout 30 xdotool windowfocus --sync "$main"
xdotool mousemove --window "$main" 400 520 click 1
sleep 1
xdotool key --clearmodifiers Escape
expect_exit "$pid"
for line in '行=3' '字=5' '所选=2' '选=真'; do expect_line "$line"; done
echo "run_program.sh: both runs started, converted, closed and saved"
INNER
