#!/usr/bin/env bash
# The book style (刻本) from the command line, timed as whole processes:
# calvane-convert --style book --format pdf of one million characters of
# real Chinese text with chapter headings (about 3,000 leaves of eight
# columns of twenty-one characters a half-leaf), with its peak memory, and
# --format png at 150 dpi of the first 100 leaves, in leaves a second. The
# text: the Tang and Song poems and the Chinese fortunes of fortunes-zh,
# repeated and cut to 1,000,000 characters, with a line "# 卷N" before every
# 300 of its lines and a line "## N" before every 30. Then the same text
# with every third line's second half an interlinear note ("【...】") and
# the marks set as reading marks (--punctuation judou).
#
# Usage: bench/book_bench.sh [build folder]   (default: build)
# Needs hyperfine, GNU time, python3 and fortunes-zh.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="$(realpath "${1:-$here/build}")"
convert="$build/calvane-convert"
[ -x "$convert" ] || { echo "book_bench.sh: no $convert" >&2; exit 1; }

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
python3 - "$scratch" <<'PY'
import re, sys
folder = sys.argv[1]
text = "".join(open("/usr/share/games/fortunes/" + name, encoding="utf-8").read()
               for name in ("tang300", "song100", "chinese"))
text = re.sub(r"\x1b\[[0-9;]*m", "", text)
lines = [l for l in text.split("\n") if l.strip()]
out, count, n = [], 0, 0
while count < 1_000_000:
    line = lines[n % len(lines)]
    if n % 300 == 0:
        out.append(f"# 卷{n // 300 + 1}")
    elif n % 30 == 0:
        out.append(f"## {n // 30 + 1}")
    line = line[: 1_000_000 - count]
    out.append(line)
    count += len(line)
    n += 1
open(folder + "/book.txt", "w", encoding="utf-8").write("\n".join(out) + "\n")
noted = []
for i, line in enumerate(out):
    if i % 3 == 0 and not line.startswith("#") and len(line) > 4:
        half = len(line) // 2
        line = line[:half] + "【" + line[half:].replace("【", "").replace("】", "") + "】"
    noted.append(line)
open(folder + "/noted.txt", "w", encoding="utf-8").write("\n".join(noted) + "\n")
first = []
size = 0
for line in out:  # about 100 leaves
    first.append(line)
    size += len(line)
    if size > 100 * 336 * 0.8:
        break
open(folder + "/100.txt", "w", encoding="utf-8").write("\n".join(first) + "\n")
PY

echo "== calvane-convert --style book --format pdf, 1,000,000 characters (load average: $(cut -d' ' -f1-3 /proc/loadavg))"
hyperfine --warmup 1 --runs 5 --export-markdown "$scratch/pdf.md" \
  "$convert --style book --title 书 -o $scratch/out.pdf $scratch/book.txt" >/dev/null
cat "$scratch/pdf.md"
/usr/bin/time -f "peak memory: %M KB, %e s" \
  "$convert" --style book --title 书 -o "$scratch/out.pdf" "$scratch/book.txt"
echo "leaves: $(grep -ao '/Type /Pages /Count [0-9]*' "$scratch/out.pdf" | grep -o '[0-9]*$'),"\
     "size: $(stat -c %s "$scratch/out.pdf") bytes"

echo "== the same with notes and --punctuation judou (load average: $(cut -d' ' -f1-3 /proc/loadavg))"
hyperfine --warmup 1 --runs 5 --export-markdown "$scratch/noted.md" \
  "$convert --style book --title 书 --punctuation judou -o $scratch/noted.pdf $scratch/noted.txt" >/dev/null
cat "$scratch/noted.md"
/usr/bin/time -f "peak memory: %M KB, %e s" \
  "$convert" --style book --title 书 --punctuation judou -o "$scratch/noted.pdf" "$scratch/noted.txt"
echo "leaves: $(grep -ao '/Type /Pages /Count [0-9]*' "$scratch/noted.pdf" | grep -o '[0-9]*$'),"\
     "size: $(stat -c %s "$scratch/noted.pdf") bytes"

echo "== calvane-convert --style book --format png --dpi 150, about 100 leaves (load average: $(cut -d' ' -f1-3 /proc/loadavg))"
mkdir -p "$scratch/png"
start=$(date +%s.%N)
/usr/bin/time -f "peak memory: %M KB, %e s wall, %U s user" \
  "$convert" --style book --dpi 150 -o "$scratch/png/p.png" "$scratch/100.txt"
end=$(date +%s.%N)
leaves=$(ls "$scratch/png" | wc -l)
python3 -c "print(f'leaves: $leaves, {${leaves} / ($end - $start):.0f} leaves a second,'
            f' {$(du -sb "$scratch/png" | cut -f1) / $leaves / 1024:.0f} KB a leaf')"
