#!/usr/bin/env bash
# `calvane FILE` as a file manager's "Open with" runs it, under a virtual X
# server: a book file's settings go into the window (the style and the
# book's panel) and its text into the source box; after Esc the settings
# file holds the book's look and the draft the book, its settings block in
# front. An unknown option is refused before any window opens, and
# changes nothing.
# Usage: open_book_file.sh <calvane binary> [<ui_tests binary>]
set -euo pipefail
calvane="$(realpath "$1")"
command -v xdotool >/dev/null ||
  { echo "open_book_file.sh: xdotool is missing (tools/setup-debian.sh)" >&2; exit 1; }

source "$(dirname "$0")/lib/scratch_program.bash"

fail() { echo "open_book_file.sh: $*" >&2; cat "$scratch/log" >&2 || true; exit 1; }

mkdir "$scratch/books"
printf -- '---\nstyle: book\ntitle: 论语\ncolumns: 2\nchars: 3\n---\n子曰：学而时习之。\n' \
  >"$scratch/books/论语.txt"

xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" \
  bash -s "$scratch" <<'INNER'
set -euo pipefail
scratch="$1"
program="$scratch/program"
export QT_QPA_PLATFORM=xcb
fail() { echo "open_book_file.sh: $*" >&2; cat "$scratch/log" >&2 || true; exit 1; }

status=0
"$program/calvane" --no-such-option >"$scratch/log" 2>&1 || status=$?
[ "$status" -eq 2 ] || fail "an unknown option ended with $status, not 2"
grep -q '未知的选项“--no-such-option”' "$scratch/log" ||
  fail "an unknown option was not named"
[ ! -e "$program/Calvane配置.ini" ] || fail "an unknown option wrote settings"

# Started from the book's folder with a relative name, as a shell would.
(cd "$scratch/books" && exec "$program/calvane" 论语.txt) >"$scratch/log" 2>&1 &
pid=$!
main=""
for _ in $(seq 1 600); do
  main="$(xdotool search --onlyvisible --name '^[0-9.]+秒$' 2>/dev/null | head -n 1)" || true
  [ -n "$main" ] && break
  sleep 0.2
done
[ -n "$main" ] || fail "the window did not start up"
sleep 1
if xdotool search --onlyvisible --name '^信息：$' >/dev/null 2>&1; then
  fail "a message box came up"
fi
timeout 30 xdotool windowfocus --sync "$main"
xdotool key --clearmodifiers Escape
for _ in $(seq 1 600); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$pid" 2>/dev/null; then kill "$pid"; fail "Esc did not close the window"; fi
wait "$pid" || fail "the program ended with status $?"

settings="$(iconv -f GBK -t UTF-8 "$program/Calvane配置.ini" | tr -d '\r')"
for line in '式样=book' '书名=论语' '每半叶行数=2' '每行字数=3'; do
  grep -qxF -- "$line" <<<"$settings" || fail "no line '$line' in the settings file"
done
expected="$(printf -- '---\ncolumns: 2\nchars: 3\nstyle: book\ntitle: 论语\n---\n子曰：学而时习之。\n')"
[ "$(cat "$program/草稿.txt")" = "$expected" ] ||
  fail "the draft is not the book: $(cat "$program/草稿.txt")"
echo "open_book_file.sh: the book file opened into the window and was kept"
INNER
