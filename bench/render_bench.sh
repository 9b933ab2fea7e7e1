#!/usr/bin/env bash
# Pictures from the command line, timed as whole processes: calvane-convert
# --format pdf of 1 MB of real Chinese text (about 8,600 pages of 10 x 10),
# with its peak memory, and --format png at 150 dpi of the first 100 KB
# (about 860 pages), in pages a second. The text is that of the layout
# benchmark: the Tang and Song poems and the Chinese fortunes of fortunes-zh,
# repeated and cut to 1,048,576 bytes of GBK.
#
# Usage: bench/render_bench.sh [build folder]   (default: build)
# Needs hyperfine, GNU time, python3 and fortunes-zh.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="$(realpath "${1:-$here/build}")"
convert="$build/calvane-convert"
[ -x "$convert" ] || { echo "render_bench.sh: no $convert" >&2; exit 1; }
[ -x "$build/calvane-render-pages" ] ||
  { echo "render_bench.sh: no $build/calvane-render-pages" >&2; exit 1; }

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
python3 - "$scratch" <<'PY'
import sys
folder = sys.argv[1]
text = "".join(open("/usr/share/games/fortunes/" + name, encoding="utf-8").read()
               for name in ("tang300", "song100", "chinese"))
for size, name in ((1 << 20, "1mb.txt"), (100 << 10, "100kb.txt")):
    out = ""
    while len(out.encode("gbk", "replace")) < size:
        out += text
    gbk = out.encode("gbk", "replace")[:size]
    open(folder + "/" + name, "w", encoding="utf-8").write(gbk.decode("gbk", "ignore"))
PY

echo "== calvane-convert --format pdf, 1 MB (load average: $(cut -d' ' -f1-3 /proc/loadavg))"
hyperfine --warmup 1 --runs 5 --export-markdown "$scratch/pdf.md" \
  "$convert --format pdf -o $scratch/out.pdf $scratch/1mb.txt" >/dev/null
cat "$scratch/pdf.md"
/usr/bin/time -f "peak memory: %M KB, %e s" \
  "$convert" --format pdf -o "$scratch/out.pdf" "$scratch/1mb.txt"
echo "pages: $(grep -ao '/Type /Pages /Count [0-9]*' "$scratch/out.pdf" | grep -o '[0-9]*$'),"\
     "size: $(stat -c %s "$scratch/out.pdf") bytes"
echo "== the same text as text, for comparison"
hyperfine --warmup 1 --runs 5 "$convert -o $scratch/out.txt $scratch/1mb.txt" |
  grep -E "Time|Range"

echo "== calvane-convert --format png --dpi 150, 100 KB (load average: $(cut -d' ' -f1-3 /proc/loadavg))"
mkdir -p "$scratch/png"
start=$(date +%s.%N)
/usr/bin/time -f "peak memory: %M KB, %e s wall, %U s user" \
  "$convert" --dpi 150 -o "$scratch/png/p.png" "$scratch/100kb.txt"
end=$(date +%s.%N)
pages=$(ls "$scratch/png" | wc -l)
python3 -c "print(f'pages: $pages, {${pages} / ($end - $start):.0f} pages a second,'
            f' {$(du -sb "$scratch/png" | cut -f1) / $pages / 1024:.0f} KB a page')"
