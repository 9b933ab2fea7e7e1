#!/usr/bin/env bash
# The window tests under ThreadSanitizer: the hand-over between the window
# and its worker threads (conversions, exports, printing), with supersede,
# cancel and close in the middle of a run. Not part of tools/test-all.sh:
# the instrumented window build takes some ten minutes on two cores; run it
# after a change to ui/conversion_runner.* or ui/page_actions.*.
#
# Qt is not instrumented: its own threads (the raster engine's pool, the
# test watchdog) hand over through futexes the sanitizer cannot see, so
# what the C library's functions do when Qt calls them is not checked
# (ignore_noninstrumented_modules). Everything our code does is; a race
# planted in ConversionRunner::convert (the pending request written without
# the lock) is reported by the window tests.
# Usage: tools/tsan-ui.sh [build folder, default build-tsan]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build-tsan}"
jobs="${CALVANE_JOBS:-2}"
CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" -DCALVANE_SANITIZE_THREAD=ON \
  -DCALVANE_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --target ui_tests -j"$jobs"
TSAN_OPTIONS="ignore_noninstrumented_modules=1 halt_on_error=1 second_deadlock_stack=1" \
  ctest --test-dir "$build" -R '^ui\.' --output-on-failure -j1
