#!/usr/bin/env bash
# The whole test command: checks the formatting, runs each libFuzzer target for
# a few seconds, checks the .deb, checks clang-tidy's findings, then builds
# KEVRA twice, plainly and with AddressSanitizer and UndefinedBehaviorSanitizer,
# and runs every test on both. It builds in build/test, build/test-asan,
# build/test-fuzz and build/test-package, and never touches build/release.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/prerequisites.sh test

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

# clang-tidy over src/ with the checks of .clang-tidy, when it is installed;
# any finding fails the test command.
run_tidy() {
  if ! command -v clang-tidy >/dev/null 2>&1; then
    echo "clang-tidy is not installed: static checks skipped"
    return 0
  fi
  local log=build/test/clang-tidy.log
  # The build's GCC-only warning flags are unknown to clang.
  if find src -name '*.cpp' | sort | xargs -P "$jobs" -n 4 clang-tidy -p build/test --quiet \
    --extra-arg=-Wno-unknown-warning-option >"$log" 2>&1; then
    echo "clang-tidy: no findings in src/"
  else
    grep -E -A3 'warning:|error:' "$log" || cat "$log"
    echo "clang-tidy: findings in src/ (full output in $log)"
    return 1
  fi
}

# The tree must stay formatted with .clang-format, when clang-format is installed.
run_format_check() {
  if ! command -v clang-format >/dev/null 2>&1; then
    echo "clang-format is not installed: format check skipped"
    return 0
  fi
  if git ls-files '*.cpp' '*.h' '*.c' | xargs clang-format --dry-run -Werror; then
    echo "clang-format: the tree is formatted"
  else
    echo "clang-format: run clang-format -i on the files above"
    return 1
  fi
}

# The fuzz targets run for a few seconds each; they need clang with libFuzzer
# and are skipped without it.
run_fuzz() {
  local probe_dir
  probe_dir=$(mktemp -d)
  if command -v clang++ >/dev/null 2>&1 &&
     echo 'extern "C" int LLVMFuzzerTestOneInput(const char*, unsigned long) { return 0; }' |
       clang++ -x c++ -fsanitize=fuzzer -o "$probe_dir/probe" - >/dev/null 2>&1; then
    rm -rf "$probe_dir"
    CC=clang CXX=clang++ cmake -S . -B build/test-fuzz "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DKEVRA_FUZZ=ON -DKEVRA_TESTS=OFF
    cmake --build build/test-fuzz -j "$jobs"
    ctest --test-dir build/test-fuzz/fuzz --output-on-failure -j "$jobs"
  else
    rm -rf "$probe_dir"
    echo "fuzzers skipped: no clang with libFuzzer here"
  fi
}

# The checks, the fuzzers and the package check come first, so that the last
# lines are the summary of the whole test suite, one line per GoogleTest case
# above it.
run_format_check
run_fuzz
scripts/check_package.sh
cmake -S . -B build/test "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKEVRA_TESTS=ON >/dev/null
run_tidy
run_suite build/test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKEVRA_TESTS=ON
run_suite build/test-asan -DCMAKE_BUILD_TYPE=Debug -DKEVRA_TESTS=ON -DKEVRA_SANITIZE=ON
