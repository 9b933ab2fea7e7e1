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
# the marks set as reading marks (--punctuation judou). Between them, the
# plain text again as a whole book: front matter with its table of contents
# (the text laid out twice) and a seal on three leaves. Then the text with
# every kind of markup on about a tenth of its characters (names, titles,
# circles, dots, side and head comments, notes, raised columns, new
# half-leaves; as bench/book_layout_bench.cc makes it) against the same
# text with the markup taken out, both with reading marks.
#
# Usage: bench/book_bench.sh [build folder]   (default: build)
# Needs hyperfine, GNU time, python3, poppler-utils and fortunes-zh.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="$(realpath "${1:-$here/build}")"
convert="$build/calvane-convert"
[ -x "$convert" ] || { echo "book_bench.sh: no $convert" >&2; exit 1; }

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
python3 "$here/bench/million_book.py" "$scratch/book.txt"
python3 - "$scratch" <<'PY'
import sys
folder = sys.argv[1]
out = open(folder + "/book.txt", encoding="utf-8").read().split("\n")[:-1]
noted = []
for i, line in enumerate(out):
    if i % 3 == 0 and not line.startswith("#") and len(line) > 4:
        half = len(line) // 2
        line = line[:half] + "【" + line[half:].replace("【", "").replace("】", "") + "】"
    noted.append(line)
open(folder + "/noted.txt", "w", encoding="utf-8").write("\n".join(noted) + "\n")
# One line in six or so with a markup, a few of them kinds that add characters
# (comments): in all about a tenth of the characters stand in markup.
marked, unmarked = [], []
for n, line in enumerate(out):
    third = len(line) // 3
    if line.startswith("#") or third < 2:
        marked.append(line)
        unmarked.append(line)
        continue
    a, b, c = line[:third], line[third:2 * third], line[2 * third:]
    if n % 25 == 1:
        marked.append(f"〖专：{a[:2]}〗{a[2:]}{b}〖批：{a}〗{c}")
        unmarked.append(a + b + c)
    elif n % 25 == 7:
        marked.append(f"〖圈：{a}〗{b}{c}〖眉：{a}〗")
        unmarked.append(a + b + c)
    elif n % 25 == 13:
        marked.append(f"〖点：{a}〗《{b}》{c}")
        unmarked.append(a + b + c)
    elif n % 25 == 19:
        marked.append(f"{a}【{b}{c}】")
        unmarked.append(f"{a}【{b}{c}】")
    elif n % 64 == 0:
        marked.append("〖抬〗" + line)
        unmarked.append(line)
    elif n % 256 == 2:
        marked.append("〖换半叶〗" + line)
        unmarked.append(line)
    else:
        marked.append(line)
        unmarked.append(line)
open(folder + "/marked.txt", "w", encoding="utf-8").write("\n".join(marked) + "\n")
open(folder + "/unmarked.txt", "w", encoding="utf-8").write("\n".join(unmarked) + "\n")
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

echo "== the same with a whole book's front matter (title leaf, colophon, contents) and seals on the title leaf, the first and the last leaf (load average: $(cut -d' ' -f1-3 /proc/loadavg))"
cat > "$scratch/seal.svg" <<'SVG'
<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 100"><rect x="3" y="3" width="94" height="94" rx="4" fill="#b8231c"/><g fill="#fff8f0" font-size="40" text-anchor="middle"><text x="72" y="45">古</text><text x="72" y="88">籍</text><text x="28" y="45">藏</text><text x="28" y="88">书</text></g></svg>
SVG
whole="--front full --author 某 --publisher 某某堂藏板 --colophon 某某堂刊 --leaf-numbers book --seal $scratch/seal.svg --seal $scratch/seal.svg@title --seal $scratch/seal.svg@last"
hyperfine --warmup 1 --runs 5 --export-markdown "$scratch/whole.md" \
  "$convert --style book --title 书 $whole -o $scratch/whole.pdf $scratch/book.txt" >/dev/null
cat "$scratch/whole.md"
# shellcheck disable=SC2086
/usr/bin/time -f "peak memory: %M KB, %e s" \
  "$convert" --style book --title 书 $whole -o "$scratch/whole.pdf" "$scratch/book.txt"
echo "leaves: $(grep -ao '/Type /Pages /Count [0-9]*' "$scratch/whole.pdf" | grep -o '[0-9]*$'),"\
     "size: $(stat -c %s "$scratch/whole.pdf") bytes, images: $(pdfimages -list "$scratch/whole.pdf" | awk 'NR > 2 { print $11 }' | sort -u | wc -l)"

echo "== the same with notes and --punctuation judou (load average: $(cut -d' ' -f1-3 /proc/loadavg))"
hyperfine --warmup 1 --runs 5 --export-markdown "$scratch/noted.md" \
  "$convert --style book --title 书 --punctuation judou -o $scratch/noted.pdf $scratch/noted.txt" >/dev/null
cat "$scratch/noted.md"
/usr/bin/time -f "peak memory: %M KB, %e s" \
  "$convert" --style book --title 书 --punctuation judou -o "$scratch/noted.pdf" "$scratch/noted.txt"
echo "leaves: $(grep -ao '/Type /Pages /Count [0-9]*' "$scratch/noted.pdf" | grep -o '[0-9]*$'),"\
     "size: $(stat -c %s "$scratch/noted.pdf") bytes"

echo "== markup on a tenth of the characters against none, --punctuation judou (load average: $(cut -d' ' -f1-3 /proc/loadavg))"
hyperfine --warmup 1 --runs 5 --export-markdown "$scratch/marked.md" \
  -n unmarked "$convert --style book --title 书 --punctuation judou -o $scratch/unmarked.pdf $scratch/unmarked.txt" \
  -n marked "$convert --style book --title 书 --punctuation judou -o $scratch/marked.pdf $scratch/marked.txt" >/dev/null
cat "$scratch/marked.md"
for name in unmarked marked; do
  /usr/bin/time -f "$name: peak memory %M KB, %e s wall, %U s user" \
    "$convert" --style book --title 书 --punctuation judou -o "$scratch/$name.pdf" "$scratch/$name.txt"
  echo "$name: leaves: $(grep -ao '/Type /Pages /Count [0-9]*' "$scratch/$name.pdf" | grep -o '[0-9]*$'),"\
       "size: $(stat -c %s "$scratch/$name.pdf") bytes"
done

echo "== calvane-convert --style book --format png --dpi 150, about 100 leaves (load average: $(cut -d' ' -f1-3 /proc/loadavg))"
mkdir -p "$scratch/png"
start=$(date +%s.%N)
/usr/bin/time -f "peak memory: %M KB, %e s wall, %U s user" \
  "$convert" --style book --dpi 150 -o "$scratch/png/p.png" "$scratch/100.txt"
end=$(date +%s.%N)
leaves=$(ls "$scratch/png" | wc -l)
python3 -c "print(f'leaves: $leaves, {${leaves} / ($end - $start):.0f} leaves a second,'
            f' {$(du -sb "$scratch/png" | cut -f1) / $leaves / 1024:.0f} KB a leaf')"
