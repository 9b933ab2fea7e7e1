#!/usr/bin/env python3
"""Writes the benchmarks' book of a million characters as UTF-8 to FILE.

The Tang and Song poems and the Chinese fortunes of fortunes-zh (with their
colour escapes taken out) are repeated and cut to 1,000,000 characters, a
line "# 卷N" before every 300 of their lines and "## N" before every 30:
about 3,000 leaves of eight columns of twenty-one characters a half-leaf.
Usage: bench/million_book.py FILE
"""
import re
import sys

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
open(sys.argv[1], "w", encoding="utf-8").write("\n".join(out) + "\n")
