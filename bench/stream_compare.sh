#!/usr/bin/env bash
# calvane-convert as a whole process against iconv on the same bytes, side
# by side in one run, and its peak memory on a large input through a pipe.
#
#   bench/stream_compare.sh [build folder] [gigabytes through the pipe]
#
# The text: fortunes-zh's tang300, song100 and chinese, as GBK with CR LF
# line ends (what a Windows editor saves), repeated to 15 MB, and the same
# text as UTF-8 with LF. Each command reads the file and writes to
# /dev/null; hyperfine runs each 3 times to warm up, then 15 times.
#   calvane-convert --encoding gbk   beside   iconv -f GBK -t UTF-8
#   calvane-convert (UTF-8)          beside   iconv -f UTF-8 -t GBK
#   calvane-convert --kinsoku (UTF-8), the same with the break rules
#   calvane-convert on the UTF-8 text with 1% of its characters beyond GBK
#   (every hundredth ideograph one of Extension B), and its GB18030 form
# Then the UTF-8 text is fed through a pipe until the given number of
# gigabytes (default 1) has gone through, and GNU time reports
# calvane-convert's peak resident memory.
# Needs hyperfine, time (GNU time) and fortunes-zh.
set -euo pipefail
build="${1:-build}"
gigabytes="${2:-1}"
convert="$(realpath "$build/calvane-convert")"
for tool in hyperfine /usr/bin/time iconv; do
  command -v "$tool" >/dev/null ||
    { echo "stream_compare.sh: $tool is missing" >&2; exit 1; }
done
fortunes=/usr/share/games/fortunes
[ -f "$fortunes/tang300" ] ||
  { echo "stream_compare.sh: fortunes-zh is not installed" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cat "$fortunes/tang300" "$fortunes/song100" "$fortunes/chinese" |
  iconv -c -f UTF-8 -t GBK | sed 's/$/\r/' >"$work/one.gbk"
: >"$work/in.gbk"
while [ "$(stat -c %s "$work/in.gbk")" -lt 15000000 ]; do
  cat "$work/one.gbk" >>"$work/in.gbk"
done
head -c 15000000 "$work/in.gbk" >"$work/cut.gbk"
# End at the last whole line, so no character is cut.
python3 - "$work/cut.gbk" "$work/in.gbk" <<'PY'
import sys
data = open(sys.argv[1], 'rb').read()
open(sys.argv[2], 'wb').write(data[:data.rfind(b'\r\n') + 2])
PY
iconv -f GBK -t UTF-8 "$work/in.gbk" | tr -d '\r' >"$work/in.utf8"
# The same UTF-8 text with one character in a hundred one that GBK cannot
# hold: every hundredth ideograph becomes one of 5,000 of Extension B.
python3 - "$work/in.utf8" "$work/rare.utf8" <<'PY'
import sys
text = open(sys.argv[1], encoding='utf-8').read()
out, n = [], 0
for c in text:
    if '\u4e00' <= c <= '\u9fff':
        n += 1
        if n % 100 == 0:
            c = chr(0x20000 + n // 100 % 5000)
    out.append(c)
open(sys.argv[2], 'w', encoding='utf-8').write(''.join(out))
PY
iconv -f UTF-8 -t GB18030 "$work/rare.utf8" >"$work/rare.gb18030"
echo "GBK text: $(stat -c %s "$work/in.gbk") bytes;" \
  "UTF-8 text: $(stat -c %s "$work/in.utf8") bytes;" \
  "load average: $(cut -d' ' -f1-3 /proc/loadavg)"

hyperfine -N -w 3 -r 15 --export-markdown "$work/times.md" \
  -n 'calvane-convert --encoding gbk' "$convert --encoding gbk $work/in.gbk" \
  -n 'iconv -f GBK -t UTF-8' "iconv -f GBK -t UTF-8 $work/in.gbk" \
  -n 'calvane-convert (UTF-8)' "$convert $work/in.utf8" \
  -n 'iconv -f UTF-8 -t GBK' "iconv -f UTF-8 -t GBK $work/in.utf8" \
  -n 'calvane-convert --kinsoku (UTF-8)' "$convert --kinsoku $work/in.utf8" \
  -n 'calvane-convert (UTF-8, 1% beyond GBK)' "$convert $work/rare.utf8" \
  -n 'calvane-convert --encoding gb18030 (1% beyond GBK)' \
  "$convert --encoding gb18030 $work/rare.gb18030"
cat "$work/times.md"

# Peak memory through a pipe: the UTF-8 text over and over.
size="$(stat -c %s "$work/in.utf8")"
repeats=$(( gigabytes * 1000000000 / size + 1 ))
for encoding in utf-8 gbk; do
  file="$work/in.utf8"
  [ "$encoding" = gbk ] && file="$work/in.gbk"
  peak="$( { for ((i = 0; i < repeats; i++)); do cat "$file"; done |
             /usr/bin/time -f '%M %e' "$convert" --encoding "$encoding" \
               >/dev/null; } 2>&1 | tail -n 1)"
  echo "--encoding $encoding, $repeats copies through a pipe" \
    "($(( repeats * $(stat -c %s "$file") / 1000000 )) MB):" \
    "peak ${peak%% *} KiB, ${peak##* } s"
done
