#!/usr/bin/env bash
# Deep fuzzing on demand: runs every libFuzzer target for SECONDS on all cores,
# then merges what each found into fuzz/corpus/<target>, minimised, so that the
# short runs of the test command start from the grown corpus.
#
#   scripts/fuzz.sh SECONDS [TARGET...]     (default: every target)
#   FUZZ_JOBS=8 scripts/fuzz.sh ...          (workers in all; default: one per core)
set -euo pipefail
cd "$(dirname "$0")/.."

if [ $# -lt 1 ] || ! [[ $1 =~ ^[0-9]+$ ]]; then
  echo "usage: scripts/fuzz.sh SECONDS [TARGET...]" >&2
  exit 2
fi
seconds=$1
shift
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(command_tail_fuzzer wrap_description_fuzzer conversion_fuzzer character_set_fuzzer
  layout_fuzzer archive_description_fuzzer)

scripts/prerequisites.sh test
generator=()
if command -v ninja >/dev/null 2>&1; then generator=(-G Ninja); fi
build=build/fuzz-deep
CC=clang CXX=clang++ cmake -S . -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKEVRA_FUZZ=ON -DKEVRA_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target "${targets[@]}"

# The cores are shared out among the targets, one worker per core.
cores=${FUZZ_JOBS:-$(nproc)}
per_target=$(((cores + ${#targets[@]} - 1) / ${#targets[@]}))
status=0
pids=()
for target in "${targets[@]}"; do
  work=$build/deep/$target
  rm -rf "$work"
  mkdir -p "$work/found" "$work/artifacts"
  (
    cd "$work"
    "$OLDPWD/$build/fuzz/$target" found "$OLDPWD/fuzz/corpus/$target" -max_total_time="$seconds" \
      -timeout=10 -rss_limit_mb=2048 -max_len=8192 -print_final_stats=1 \
      -fork="$per_target" -ignore_crashes=0 -artifact_prefix=artifacts/ >log.txt 2>&1
  ) &
  pids+=($!)
done
for i in "${!pids[@]}"; do
  if ! wait "${pids[$i]}"; then
    echo "${targets[$i]}: found a failure; see $build/deep/${targets[$i]}/log.txt and artifacts/" >&2
    status=1
  fi
done

# Merge into the corpus: of what was found, only the inputs that add coverage
# beyond the seeds already there are added; the named seeds stay.
for target in "${targets[@]}"; do
  work=$build/deep/$target
  before=$(find "fuzz/corpus/$target" -type f | wc -l)
  "$build/fuzz/$target" -merge=1 "fuzz/corpus/$target" "$work/found" >"$work/merge.txt" 2>&1
  after=$(find "fuzz/corpus/$target" -type f | wc -l)
  # Fork mode reports the running total of executions as "#N:" lines.
  execs=$(grep -Eo '^#[0-9]+:' "$work/log.txt" | tail -1 | tr -dc '0-9' || true)
  echo "$target: ${execs:-0} executions; corpus $before -> $after inputs"
done
exit $status
