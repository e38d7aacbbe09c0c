# Paired timing for the whole-run benchmarks, sourced by run_whole.sh: two
# commands run in turn, A B A B ..., each into a fresh listing, so a change in
# the machine's speed falls on both members of a pair alike.
#
#   paired_medians PAIRS LISTING_A CMD_A... -- LISTING_B CMD_B...
#
# prints "median_A_ms median_B_ms median_of_ratios" on one line. The removal of
# the listing before each run is not timed; each command's standard output goes
# to /dev/null. Needs bash 5 (EPOCHREALTIME).
# shellcheck shell=bash

# Wall time of one run in microseconds.
run_once_us() {  # listing command...
  local listing=$1 start end
  shift
  rm -f "$listing"
  start=${EPOCHREALTIME/[.,]/}
  "$@" >/dev/null
  end=${EPOCHREALTIME/[.,]/}
  echo $((end - start))
}

paired_medians() {
  local pairs=$1
  shift
  local a=() b=() seen_separator=0 word
  for word in "$@"; do
    if [ "$word" = -- ] && [ "$seen_separator" -eq 0 ]; then
      seen_separator=1
    elif [ "$seen_separator" -eq 0 ]; then
      a+=("$word")
    else
      b+=("$word")
    fi
  done
  # One warm-up pair, not counted, so both start with the files in the cache.
  run_once_us "${a[@]}" >/dev/null
  run_once_us "${b[@]}" >/dev/null
  local i ta tb
  for ((i = 0; i < pairs; ++i)); do
    ta=$(run_once_us "${a[@]}")
    tb=$(run_once_us "${b[@]}")
    echo "$ta $tb"
  done | awk '
    function median(v, n,   i, j, t) {
      for (i = 2; i <= n; ++i) { t = v[i]; for (j = i - 1; j >= 1 && v[j] > t; --j) v[j + 1] = v[j]; v[j + 1] = t }
      return (n % 2) ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
    }
    { a[NR] = $1; b[NR] = $2; r[NR] = $1 / $2 }
    END { printf "%.1f %.1f %.3f\n", median(a, NR) / 1000, median(b, NR) / 1000, median(r, NR) }'
}
