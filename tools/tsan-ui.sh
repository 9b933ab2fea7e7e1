#!/usr/bin/env bash
# The window tests under ThreadSanitizer: the hand-over between the window
# and its worker threads (conversions, exports, printing), with supersede,
# cancel and close in the middle of a run. Not part of tools/test-all.sh:
# the instrumented window build takes some ten minutes on two cores; run it
# after a change to ui/conversion_runner.* or ui/page_actions.*.
#
# Qt is not instrumented, so races inside Qt's own threads are suppressed
# (tests/tsan.supp); a report naming our code on both sides is a finding.
# Usage: tools/tsan-ui.sh [build folder, default build-tsan]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build-tsan}"
jobs="${CALVANE_JOBS:-2}"
CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" -DCALVANE_SANITIZE_THREAD=ON \
  -DCALVANE_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --target ui_tests -j"$jobs"
TSAN_OPTIONS="suppressions=$PWD/tests/tsan.supp halt_on_error=1 second_deadlock_stack=1" \
  ctest --test-dir "$build" -R '^ui\.' --output-on-failure -j1
