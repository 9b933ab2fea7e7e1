#!/usr/bin/env bash
# Builds the project and runs every check, as CI does (.ci/run): the
# README's test command is "tools/setup-debian.sh && tools/test-all.sh".
#  1. GCC, the build users get: everything built, every CTest test run
#     (core, command line, render, window, whole program under Xvfb,
#     packaging, layering, table reproduction).
#  2. The format check: every C++ file as .clang-format says.
#  3. Clang with warnings as errors: everything built again, the fuzz
#     targets (fuzz/) with it.
#  4. AddressSanitizer and UndefinedBehaviorSanitizer with assertions on:
#     the core, command-line and render tests, the pictures of the command
#     line included (the window is left to the GCC build and ThreadSanitizer),
#     and each fuzz target on its seed corpus (fuzz/corpus/).
# Each build has a folder of its own (build, build-clang, build-sanitize);
# a step that fails stops the run with its status.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="${CALVANE_JOBS:-2}"
step() { printf '\n== %s (%d s so far)\n' "$*" "$SECONDS"; }

step "GCC: build and every test"
cmake -S . -B build
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"

step "Formatting"
tools/check-format.sh

step "Clang, warnings as errors"
# Unoptimised: the point is the warnings, and it builds faster.
CC=clang CXX=clang++ cmake -S . -B build-clang -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_FLAGS_DEBUG="-O0 -g0" -DCMAKE_COMPILE_WARNING_AS_ERROR=ON \
  -DCALVANE_FUZZ_SEEDS=ON
cmake --build build-clang -j"$jobs"

step "Sanitizers: the core, command-line and render tests, the fuzz seeds"
CC=clang CXX=clang++ cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" -DCALVANE_SANITIZE=ON \
  -DCALVANE_BUILD_UI=OFF -DCALVANE_BUILD_RENDER=ON -DCALVANE_BUILD_BENCH=OFF \
  -DCALVANE_FUZZ_SEEDS=ON
cmake --build build-sanitize -j"$jobs"
# The package tests need the window; everything else here runs.
ctest --test-dir build-sanitize --output-on-failure -j"$jobs" -E '^package\.'

step "All checks passed"
