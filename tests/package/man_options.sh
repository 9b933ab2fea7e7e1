#!/usr/bin/env bash
# Every long option that `calvane-convert --help` prints appears in its
# manual page, so the two cannot drift apart.
# Usage: man_options.sh <calvane-convert binary> <manual page (roff)>
set -euo pipefail
options="$("$1" --help | grep -o -- '--[a-z][a-z0-9-]*' | sort -u)"
[ -n "$options" ] || { echo "man_options.sh: --help names no option" >&2; exit 1; }
# In the page's ASCII rendering "\-" reads as "-".
page="$(groff -k -man -Tascii -P-cbou "$2" 2>/dev/null)"
missing=0
for option in $options; do
  grep -qE -- "$option([^a-z0-9-]|$)" <<<"$page" || {
    echo "man_options.sh: $option is missing from $(basename "$2")" >&2
    missing=1
  }
done
exit $missing
