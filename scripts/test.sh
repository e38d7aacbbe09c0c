#!/usr/bin/env bash
# Builds KEVRA twice, as a release build and with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs the whole test suite on both; then runs
# each libFuzzer target for a few seconds where clang has libFuzzer.
set -euo pipefail
cd "$(dirname "$0")/.."

generator=()
if command -v ninja >/dev/null 2>&1; then generator=(-G Ninja); fi
jobs=$(nproc 2>/dev/null || echo 2)

run_suite() {
  local dir=$1
  shift
  cmake -S . -B "$dir" "${generator[@]}" "$@"
  cmake --build "$dir" -j "$jobs"
  ctest --test-dir "$dir" --output-on-failure -j "$jobs"
}

run_suite build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo
run_suite build/asan -DCMAKE_BUILD_TYPE=Debug -DKEVRA_SANITIZE=ON

# The fuzzers need clang with libFuzzer; without it they are skipped.
fuzz_probe_dir=$(mktemp -d)
if command -v clang++ >/dev/null 2>&1 &&
   echo 'extern "C" int LLVMFuzzerTestOneInput(const char*, unsigned long) { return 0; }' |
     clang++ -x c++ -fsanitize=fuzzer -o "$fuzz_probe_dir/probe" - >/dev/null 2>&1; then
  rm -rf "$fuzz_probe_dir"
  CC=clang CXX=clang++ cmake -S . -B build/fuzz "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DKEVRA_FUZZ=ON -DKEVRA_TESTS=OFF
  cmake --build build/fuzz -j "$jobs"
  ctest --test-dir build/fuzz/fuzz --output-on-failure -j "$jobs"
else
  rm -rf "$fuzz_probe_dir"
  echo "fuzzers skipped: no clang with libFuzzer here"
fi
