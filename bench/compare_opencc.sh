#!/usr/bin/env bash
# Simplified-to-traditional conversion beside Debian's opencc (-c s2t.json)
# on the same text, the sample BM_ToTraditional converts: the lines of
# fortunes-zh's "chinese" that GBK holds entirely, in file order, up to 1 MiB
# of GBK. opencc gets their UTF-8 form.
#
#  1. in process: toTraditional in every way (BM_ToTraditional and
#     BM_ToTraditionalMode of calvane_bench) against the whole opencc command;
#  2. whole commands: calvane-convert --traditional=words (UTF-8 in and out,
#     layout included, default page shape) against opencc, both timed by
#     hyperfine;
#  3. agreement: the ideographs of each way's output (calvane-convert with one
#     column a page, so the pages hold the characters in reading order) and of
#     opencc's, position by position. opencc 1.1.6 in Debian uses older
#     dictionaries than the OpenCC 1.4.2 ones built in.
#
#   bench/compare_opencc.sh [build folder]   (default: build)
#
# Needs calvane_bench and calvane-convert built in that folder, and opencc,
# hyperfine, iconv and python3 (apt-get install opencc hyperfine).
set -euo pipefail

cd "$(dirname "$0")/.."
build="${1:-build}"
bench="$build/calvane_bench"
fortunes=/usr/share/games/fortunes/chinese

for tool in opencc hyperfine iconv python3; do
  if ! command -v "$tool" >/dev/null; then
    echo "compare_opencc.sh: $tool is not installed" >&2
    exit 1
  fi
done
convert="$build/calvane-convert"
for program in "$bench" "$convert"; do
  if [[ ! -x "$program" ]]; then
    echo "compare_opencc.sh: no $program; build calvane_bench and calvane-convert first" >&2
    exit 1
  fi
done
if [[ ! -r "$fortunes" ]]; then
  echo "compare_opencc.sh: $fortunes is missing (package fortunes-zh)" >&2
  exit 1
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

python3 - "$fortunes" "$work/sample.txt" <<'EOF'
import sys
limit = 1 << 20
kept, size = [], 0
with open(sys.argv[1], 'rb') as f:
    lines = f.read().split(b'\n')
if lines and lines[-1] == b'':
    lines.pop()
for line in lines:
    try:
        gbk = line.decode('utf-8').encode('cp936')
    except UnicodeError:
        continue
    if size + len(gbk) + 1 > limit:
        break
    kept.append(line)
    size += len(gbk) + 1
with open(sys.argv[2], 'wb') as f:
    f.write(b''.join(l + b'\n' for l in kept))
EOF
: > "$work/empty.txt"
utf8_bytes=$(wc -c < "$work/sample.txt")
gbk_bytes=$(iconv -f UTF-8 -t CP936 "$work/sample.txt" | wc -c)

"$bench" --benchmark_filter='^BM_ToTraditional(Mode/.*)?$' --benchmark_repetitions=5 \
  --benchmark_report_aggregates_only=true --benchmark_format=json \
  > "$work/calvane.json" 2>/dev/null

hyperfine -N --style basic --warmup 3 --runs 30 \
  --export-json "$work/opencc.json" \
  "opencc -c s2t.json -i $work/sample.txt -o $work/out.txt" \
  "opencc -c s2t.json -i $work/empty.txt -o $work/out-empty.txt" \
  "$convert --traditional=words -o $work/pages.txt $work/sample.txt" >&2
# The same to standard output, into a file: no sync before a rename, as
# opencc's -o has none. opencc again in the same run, for the ratio.
hyperfine -N --style basic --warmup 3 --runs 30 \
  --export-json "$work/stdout.json" --output "$work/stdout-pages.txt" \
  "opencc -c s2t.json -i $work/sample.txt -o $work/out.txt" \
  "$convert --traditional=words $work/sample.txt" >&2

for way in char words taiwan hongkong; do
  "$convert" --traditional=$way --columns 1 -o "$work/column-$way.txt" \
    "$work/sample.txt"
done
opencc -c s2tw.json -i "$work/sample.txt" -o "$work/out-taiwan.txt"
opencc -c s2hk.json -i "$work/sample.txt" -o "$work/out-hongkong.txt"

python3 - "$work/calvane.json" "$work/opencc.json" "$gbk_bytes" \
  "$utf8_bytes" "$work/stdout.json" <<'EOF'
import json, sys
calvane = json.load(open(sys.argv[1]))
opencc = json.load(open(sys.argv[2]))['results']
to_stdout = json.load(open(sys.argv[5]))['results']
gbk_bytes, utf8_bytes = int(sys.argv[3]), int(sys.argv[4])
medians = {b['name'].split('_median')[0]: b for b in calvane['benchmarks']
           if b.get('aggregate_name') == 'median'}
median = medians['BM_ToTraditional']
if int(median['sample_bytes']) != gbk_bytes:
    sys.exit('compare_opencc.sh: the benchmark converts %d bytes, this '
             'script\'s sample is %d: not the same text'
             % (median['sample_bytes'], gbk_bytes))
unit = {'ns': 1e-9, 'us': 1e-6, 'ms': 1e-3, 's': 1.0}[median['time_unit']]
ours_wall = median['real_time'] * unit                 # seconds per pass
ours_cpu = median['cpu_time'] * unit
whole, empty, command = opencc
whole_cpu = whole['user'] + whole['system']
empty_cpu = empty['user'] + empty['system']
command_cpu = command['user'] + command['system']
print('text: %d bytes GBK (%d bytes UTF-8 for opencc)' % (gbk_bytes, utf8_bytes))
print('                                wall clock      CPU time')
print('toTraditional               %10.3f ms %10.3f ms  (%.0f MB/s of CPU time)'
      % (ours_wall * 1e3, ours_cpu * 1e3, gbk_bytes / ours_cpu / 1e6))
for arg, way in (('1', 'char'), ('2', 'words'), ('3', 'taiwan'),
                 ('4', 'hongkong')):
    m = medians['BM_ToTraditionalMode/' + arg]
    print('  in the way %-15s %10.3f ms %10.3f ms  (%.0f MB/s of CPU time)'
          % (way, m['real_time'] * unit * 1e3, m['cpu_time'] * unit * 1e3,
             gbk_bytes / (m['cpu_time'] * unit) / 1e6))
print('opencc -c s2t.json          %10.1f ms %10.1f ms'
      % (whole['mean'] * 1e3, whole_cpu * 1e3))
print('  the same on an empty file %10.1f ms %10.1f ms  (start-up)'
      % (empty['mean'] * 1e3, empty_cpu * 1e3))
print('calvane-convert --traditional=words, the whole command')
print('                            %10.1f ms %10.1f ms'
      % (command['mean'] * 1e3, command_cpu * 1e3))
print('ratio, toTraditional        %10.0f x  %9.0f x'
      % (whole['mean'] / ours_wall, whole_cpu / ours_cpu))
print('ratio, start-up taken off   %10.0f x  %9.0f x'
      % ((whole['mean'] - empty['mean']) / ours_wall,
         (whole_cpu - empty_cpu) / ours_cpu))
print('ratio, whole commands       %10.1f x  %9.1f x'
      % (whole['mean'] / command['mean'], whole_cpu / command_cpu))
again, piped = to_stdout
again_cpu = again['user'] + again['system']
piped_cpu = piped['user'] + piped['system']
print('the same to standard output (a file), opencc again in that run')
print('  opencc -c s2t.json        %10.1f ms %10.1f ms'
      % (again['mean'] * 1e3, again_cpu * 1e3))
print('  calvane-convert           %10.1f ms %10.1f ms'
      % (piped['mean'] * 1e3, piped_cpu * 1e3))
print('ratio, whole commands       %10.1f x  %9.1f x'
      % (again['mean'] / piped['mean'], again_cpu / piped_cpu))
EOF

python3 - "$work" <<'EOF'
import sys, unicodedata
work = sys.argv[1]

def ideographs(text):
    return [c for c in text
            if unicodedata.name(c, '').startswith(('CJK UNIFIED IDEOGRAPH',
                                                   'CJK COMPATIBILITY IDEOGRAPH'))]

def read(name):
    return ideographs(open(work + '/' + name, encoding='utf-8').read())

source = read('sample.txt')
print('agreement with Debian\'s opencc, of %d ideographs:' % len(source))
for way, theirs, config in (('char', 'out.txt', 's2t'),
                            ('words', 'out.txt', 's2t'),
                            ('taiwan', 'out-taiwan.txt', 's2tw'),
                            ('hongkong', 'out-hongkong.txt', 's2hk')):
    ours, opencc = read('column-' + way + '.txt'), read(theirs)
    if len(ours) != len(source) or len(opencc) != len(source):
        sys.exit('compare_opencc.sh: %s: the ideographs are not in step' % way)
    differ = sum(a != b for a, b in zip(ours, opencc))
    print('  %-9s with %-10s %7.3f %% (%d differ)'
          % (way, config + '.json', 100.0 * (len(source) - differ) / len(source),
             differ))
EOF
