#!/usr/bin/env bash
# Whole-run benchmark: times kevra filling a listing to its 32,767 records, in
# line and in record mode, beside the floor program, also on a pseudo-terminal
# and for a UTF-8 list there in a UTF-8 locale and in C; then cost against input
# size, time and peak memory on long descriptions, and sizes and dates taken
# from a large directory. Inputs are generated into a temporary directory and
# removed at the end (KEEP=1 keeps them).
#
# The ratios to the floor come from paired runs, A B A B ..., the median of
# the ratio of each pair; they are printed again together at the end.
#
#   bench/run_whole.sh [BUILD_DIR]     (default build/bench, built as Release)
#   RUNS=30 bench/run_whole.sh         (timed runs per command where nothing is paired)
#   PAIRS=31 bench/run_whole.sh        (pairs per ratio, default 21; fewer make a quick
#                                       trial, whose ratios are marked as such)
#   REAL_LIST=path bench/run_whole.sh  (a real file list, read in place; default the
#                                       published list beside the checkout, when there;
#                                       without one the real-list case is skipped, and said so)
#   ONLY=directory bench/run_whole.sh  (one part: floor, terminal, utf8, real, size,
#                                       memory or directory)
#   LIVE_SECONDS=600 bench/run_whole.sh (the longest the changing directory changes; it
#                                       is stopped when its runs end in any case)
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build/bench}
runs=${RUNS:-30}
pairs=${PAIRS:-21}
[ "$pairs" -ge 1 ] || pairs=1
only=${ONLY:-}
default_real_list=../shared/realdata/bfds-files.bbs
real_list=${REAL_LIST:-$(pwd)/$default_real_list}
generator=()
if command -v ninja >/dev/null 2>&1; then generator=(-G Ninja); fi
cmake -S . -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release -DKEVRA_BENCH=ON >/dev/null
cmake --build "$build" --target kevra kevra_floor kevra_directory_floor >/dev/null
kevra=$(cd "$build" && pwd)/kevra
floor=$(cd "$build" && pwd)/bench/kevra_floor
directory_floor=$(cd "$build" && pwd)/bench/kevra_directory_floor
gen="$(pwd)/bench/gen_list.awk"
# shellcheck source=bench/paired_runs.sh
. "$(pwd)/bench/paired_runs.sh"
# shellcheck source=bench/list_making.sh
. "$(pwd)/bench/list_making.sh"

work=$(mktemp -d /tmp/kevra-bench.XXXXXX)
changer=
trap '[ -z "$changer" ] || kill "$changer" 2>/dev/null; [ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT
cd "$work"
# kevra's summary line goes to standard error; the benchmark shows none of it.
exec 3>&2 2>/dev/null
ratios=()

part() { [ -z "$only" ] || [ "$only" = "$1" ]; }

# Runs the command once into a fresh listing and checks it has `records`
# whole records and the exit code 0.
check_run() {  # records listing command...
  local records=$1 listing=$2
  shift 2
  rm -f "$listing"
  local status=0
  "$@" >/dev/null || status=$?
  if [ "$status" -ne 0 ]; then
    echo "run_whole.sh: $* exited with $status" >&3
    exit 1
  fi
  local size
  size=$(stat -c %s "$listing")
  if [ "$size" -ne $((records * 78)) ]; then
    echo "run_whole.sh: $* wrote $size bytes, not $((records * 78))" >&3
    exit 1
  fi
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# Wall times in microseconds of `count` runs of a command, one a line, each
# into a fresh listing (the removal is not timed), echo to /dev/null.
times_of() {  # count listing command...
  local count=$1 listing=$2
  shift 2
  if command -v hyperfine >/dev/null 2>&1; then
    hyperfine -N --style none --warmup 1 --runs "$count" --prepare "rm -f $listing" \
      --export-json timing.json "$*" >/dev/null 2>hyperfine.log || { cat hyperfine.log >&3; exit 1; }
    tr -d ' \n' <timing.json | grep -o '"times":\[[^]]*\]' | tr -d '"times:[]' | tr ',' '\n' |
      awk '{ printf "%d\n", $1 * 1e6 }'
  else
    # EPOCHREALTIME (bash 5) reads the clock without starting a process.
    local i start end
    for ((i = 0; i < count; ++i)); do
      rm -f "$listing"
      start=${EPOCHREALTIME/[.,]/}
      "$@" >/dev/null
      end=${EPOCHREALTIME/[.,]/}
      echo $((end - start))
    done
  fi
}

# Median milliseconds of each command, timed in alternating rounds so that a
# burst of load on the machine falls on both alike. Commands are separated
# by a lone "--"; each starts with its listing.
time_medians() {
  local commands=() current=() c round
  for c in "$@" --; do
    if [ "$c" = -- ]; then
      commands+=("${current[*]}")
      current=()
    else
      current+=("$c")
    fi
  done
  local rounds=5 per=$(((runs + 4) / 5))
  for ((round = 0; round < rounds; ++round)); do
    for c in "${!commands[@]}"; do
      # shellcheck disable=SC2086 # each command is a list of plain words
      times_of "$per" ${commands[$c]} | sed "s/^/$c /"
    done
  done >times.txt
  for c in "${!commands[@]}"; do
    awk -v c="$c" '$1 == c { print $2 }' times.txt | median | awk '{ printf "%.1f\n", $1 / 1000 }'
  done
}

[ "$pairs" -ge 21 ] || echo "timing: a trial of $pairs pairs; the figures to keep need 21 at least"
echo "timing: ratios from $pairs runs of each command paired A B A B; single figures the median of $runs runs in 5 alternating rounds ($(command -v hyperfine >/dev/null 2>&1 && hyperfine --version || echo a timing loop))"
make_templates

calibrate line
calibrate record

if part floor; then
echo
echo "Whole run, listing filled to $full records (echo to /dev/null), $pairs pairs"
printf '%-8s %10s %12s %12s %8s\n' mode input kevra_ms floor_ms ratio
for mode in line record; do
  x=()
  [ "$mode" = record ] && x=(/X73)
  compose "$mode" "$full" "list-$mode.bbs"
  check_run "$full" out.lst "$kevra" "list-$mode.bbs" out.lst "${layout[@]}" "${x[@]}"
  check_run "$full" floor.lst "$floor" "list-$mode.bbs" floor.lst "$full"
  read -r k f r < <(paired_medians "$pairs" out.lst "$kevra" "list-$mode.bbs" out.lst "${layout[@]}" "${x[@]}" \
    -- floor.lst "$floor" "list-$mode.bbs" floor.lst "$full")
  printf '%-8s %8.2fMB %12s %12s %8s\n' "$mode" "$(stat -c %s "list-$mode.bbs" | awk '{ print $1 / 1e6 }')" "$k" "$f" "$r"
  ratios+=("$mode mode, echo to /dev/null: $r")
done
fi

# Under a pseudo-terminal both programs echo to a terminal, as when a sysop
# watches the run; script(1) gives each run one, and its own cost falls on both.
if part terminal && command -v script >/dev/null 2>&1; then
echo
echo "Whole run, line mode, $full records, echo to a pseudo-terminal, $pairs pairs"
printf '%-8s %10s %12s %12s %8s\n' mode input kevra_ms floor_ms ratio
compose line "$full" list-line.bbs
read -r k f r < <(paired_medians "$pairs" out.lst script -q -e -c \
  "$kevra list-line.bbs out.lst ${layout[*]}" /dev/null \
  -- floor.lst script -q -e -c "$floor list-line.bbs floor.lst $full" /dev/null)
printf '%-8s %8.2fMB %12s %12s %8s\n' line "$(stat -c %s list-line.bbs | awk '{ print $1 / 1e6 }')" "$k" "$f" "$r"
ratios+=("line mode, echo to a pseudo-terminal: $r")
fi

# The same list in UTF-8 (on every third line, each "re" and "mu" of the
# description written "ré" and "mü"), on a pseudo-terminal: kevra reads it as UTF-8 and echoes its CP437 records, in
# UTF-8 under a UTF-8 locale and as they are under LC_ALL=C; the floor echoes
# the records as it does for any list.
utf8_locale=$(locale -a 2>/dev/null | grep -i -m 1 '^c\.utf-\?8$' || locale -a 2>/dev/null | grep -i -m 1 'utf-\?8$' || echo C.UTF-8)
if part utf8 && command -v script >/dev/null 2>&1; then
echo
echo "Whole run, a UTF-8 list in line mode, $full records, echo to a pseudo-terminal, $pairs pairs"
printf '%-8s %-10s %10s %12s %12s %8s\n' mode LC_ALL input kevra_ms floor_ms ratio
compose line "$full" list-line.bbs
make_utf8_list list-line.bbs list-utf8.bbs
check_run "$full" out.lst "$kevra" list-utf8.bbs out.lst "${layout[@]}"
if ! LC_ALL=C grep -q $'\x82' out.lst; then
  echo "run_whole.sh: the listing of the UTF-8 list holds no é (130): it was not read as UTF-8" >&3
  exit 1
fi
for locale_name in "$utf8_locale" C; do
  read -r k f r < <(paired_medians "$pairs" out.lst env LC_ALL="$locale_name" script -q -e -c \
    "$kevra list-utf8.bbs out.lst ${layout[*]}" /dev/null \
    -- floor.lst env LC_ALL="$locale_name" script -q -e -c "$floor list-utf8.bbs floor.lst $full" /dev/null)
  printf '%-8s %-10s %8.2fMB %12s %12s %8s\n' utf-8 "$locale_name" \
    "$(stat -c %s list-utf8.bbs | awk '{ print $1 / 1e6 }')" "$k" "$f" "$r"
  ratios+=("a UTF-8 list, echo to a pseudo-terminal, LC_ALL=$locale_name: $r")
done
fi

# A real published list, read where it lies; its records are counted off
# kevra's own listing so the floor writes as many. The published one lies only
# beside the development checkout, so elsewhere the case is skipped, and the
# output says why.
if part real && [ ! -f "$real_list" ]; then
  if [ -n "${REAL_LIST:-}" ]; then
    why="REAL_LIST names $REAL_LIST, which is not a file"
  else
    why="the published list $default_real_list is not there: it lies only beside the development checkout (REAL_LIST=path names another list)"
  fi
  echo
  echo "Whole run on a real file list: skipped, as $why"
  ratios+=("a real list: skipped, as $why")
elif part real; then
echo
echo "Whole run on a real file list ($(basename "$real_list")), echo to /dev/null, $pairs pairs"
printf '%-8s %10s %8s %12s %12s %8s\n' mode input records kevra_ms floor_ms ratio
real_layout=(/N1-12 /S31-8 /T11-10 /D34)
rm -f out.lst
"$kevra" "$real_list" out.lst "${real_layout[@]}" >/dev/null
real_records=$(($(stat -c %s out.lst) / 78))
read -r k f r < <(paired_medians "$pairs" out.lst "$kevra" "$real_list" out.lst "${real_layout[@]}" \
  -- floor.lst "$floor" "$real_list" floor.lst "$real_records")
printf '%-8s %8.2fMB %8s %12s %12s %8s\n' line "$(stat -c %s "$real_list" | awk '{ print $1 / 1e6 }')" \
  "$real_records" "$k" "$f" "$r"
ratios+=("a real list of $real_records records: $r")
fi

if part size; then
echo
echo "Cost against input size (line mode): the same mix of entries, a quarter, half and all of the listing"
printf '%10s %10s %12s %12s\n' records input kevra_ms ms_per_MB
for records in 8192 16384 32767; do
  compose line "$records" "part.bbs"
  check_run "$records" out.lst "$kevra" part.bbs out.lst "${layout[@]}"
  k=$(time_medians out.lst "$kevra" part.bbs out.lst "${layout[@]}")
  mb=$(stat -c %s part.bbs | awk '{ print $1 / 1e6 }')
  printf '%10s %8.2fMB %12s %12.1f\n' "$records" "$mb" "$k" "$(awk -v k="$k" -v m="$mb" 'BEGIN { print k / m }')"
done
fi

if part memory; then
echo
echo "Long descriptions (line mode): entries of up to 32,766 characters; time and peak memory"
printf '%10s %10s %12s %12s %12s\n' input records kevra_ms ms_per_MB max_rss_KB
for bytes in 10000 1000000 20000000; do
  awk -v phase=memory -v bytes="$bytes" -f "${gen%/*}/columns.awk" -f "$gen" >mem.bbs
  rm -f out.lst
  if [ -x /usr/bin/time ]; then
    /usr/bin/time -f '%M' -o rss.txt "$kevra" mem.bbs out.lst "${layout[@]}" >/dev/null
    rss=$(cat rss.txt)
  else
    "$kevra" mem.bbs out.lst "${layout[@]}" >/dev/null
    rss="-"
  fi
  records=$(($(stat -c %s out.lst) / 78))
  k=$(time_medians out.lst "$kevra" mem.bbs out.lst "${layout[@]}")
  mb=$(stat -c %s mem.bbs | awk '{ print $1 / 1e6 }')
  printf '%8.2fMB %10s %12s %12.1f %12s\n' "$mb" "$records" "$k" "$(awk -v k="$k" -v m="$mb" 'BEGIN { print k / m }')" "$rss"
done
fi

# Every entry's size is blank, so each one searches the "/F" directory. The
# directory's files are named like the list's entries, so the first 10,000
# entries find theirs. The measure is the directory floor: the floor's reading
# and writes, one reading of the directory and one fstatat per search, and for
# files named in small letters one fstat of the directory per search as well,
# as another spelling that came first would show there. The command line is
# upper-cased, so "/Ffiles" names FILES, found without regard to case.
make_files() {  # directory count capitals|small
  mkdir "$1"
  if [ "$3" = small ]; then seq -f "$1/f%07g.zip" 1 "$2"; else seq -f "$1/F%07g.ZIP" 1 "$2"; fi | xargs touch
}

# The instructions of one run, counted by callgrind (valgrind), which the
# machine's load does not change; empty without valgrind.
instructions() {  # listing command...
  local listing=$1
  shift
  command -v valgrind >/dev/null 2>&1 || return 0
  rm -f "$listing"
  valgrind --tool=callgrind --callgrind-out-file=callgrind.out "$@" >/dev/null 2>callgrind.log ||
    { cat callgrind.log >&3; exit 1; }
  awk '/Collected :/ { print $NF }' callgrind.log
}

if part directory; then
dir_records=32000
dir_files=10000
echo
echo "Sizes and dates from a directory (line mode): $dir_records records, every size blank, /F on $dir_files files, $pairs pairs"
compose line "$dir_records" blank.bbs 1
grep -o '^F[0-9]\{7\}\.ZIP' blank.bbs >searched.txt
entries=$(wc -l <searched.txt)
# Instructions per search: those of the run with /F less those of the same
# run without it, over the searches.
without_instructions=$(instructions out.lst "$kevra" blank.bbs out.lst "${layout[@]}")
[ -n "$without_instructions" ] || echo "instructions per search: not counted, as valgrind is not installed (apt-get install valgrind)"
printf '%-10s %10s %10s %12s %12s %8s %12s %8s %12s\n' names entries found with_F_ms floor_ms ratio without_ms ratio \
  instr/search
for names in capitals small; do
  rm -rf files
  make_files files "$dir_files" "$names"
  directory_stat=()
  [ "$names" = small ] && directory_stat=(stat-directory)
  # A directory changed just before it is listed is listed again at the
  # next search; these figures are for one that has settled.
  sleep 2
  check_run "$dir_records" out.lst "$kevra" blank.bbs out.lst "${layout[@]}" /Ffiles
  found=$(grep -c '^F[0-9]\{7\}\.ZIP         0  ' out.lst || true)
  check_run "$dir_records" floor.lst "$directory_floor" blank.bbs floor.lst "$dir_records" files searched.txt \
    "${directory_stat[@]}"
  read -r with bottom r < <(paired_medians "$pairs" out.lst "$kevra" blank.bbs out.lst "${layout[@]}" /Ffiles \
    -- floor.lst "$directory_floor" blank.bbs floor.lst "$dir_records" files searched.txt "${directory_stat[@]}")
  read -r _ without r0 < <(paired_medians "$pairs" out.lst "$kevra" blank.bbs out.lst "${layout[@]}" /Ffiles \
    -- out.lst "$kevra" blank.bbs out.lst "${layout[@]}")
  per_search=-
  if [ -n "$without_instructions" ]; then
    with_instructions=$(instructions out.lst "$kevra" blank.bbs out.lst "${layout[@]}" /Ffiles)
    per_search=$(((with_instructions - without_instructions) / entries))
  fi
  printf '%-10s %10s %10s %12s %12s %8s %12s %8s %12s\n' "$names" "$entries" "$found" "$with" "$bottom" "$r" "$without" \
    "$r0" "$per_search"
  spelt="in capitals"
  [ "$names" = small ] && spelt="in small letters"
  ratios+=("/F on $dir_files files named $spelt against the directory floor: $r (against no /F: $r0; $per_search instructions per search)")
done

# A live upload area: 100,000 files, of which one is renamed every half second
# by a loop in the background (bounded in time, and killed at the end), beside
# the same directory standing still.
live_files=100000
echo
echo "/F on $live_files files named in small letters: a directory that changes every half second against a still one, $pairs pairs"
rm -rf files live still
make_files live "$live_files" small
make_files still "$live_files" small
: >live/zz_moving.1
sleep 2
(
  end=$((SECONDS + ${LIVE_SECONDS:-1800}))
  while [ "$SECONDS" -lt "$end" ]; do
    mv live/zz_moving.1 live/zz_moving.2
    sleep 0.5
    mv live/zz_moving.2 live/zz_moving.1
    sleep 0.5
  done
) &
changer=$!
check_run "$dir_records" out.lst "$kevra" blank.bbs out.lst "${layout[@]}" /Flive
check_run "$dir_records" out.lst "$kevra" blank.bbs out.lst "${layout[@]}" /Fstill
printf '%-12s %12s %12s %8s\n' names changing_ms still_ms ratio
read -r changing still r < <(paired_medians "$pairs" out.lst "$kevra" blank.bbs out.lst "${layout[@]}" /Flive \
  -- out.lst "$kevra" blank.bbs out.lst "${layout[@]}" /Fstill)
kill "$changer" 2>/dev/null || true
wait "$changer" 2>/dev/null || true
changer=
printf '%-12s %12s %12s %8s\n' small "$changing" "$still" "$r"
ratios+=("/F on $live_files files changing every half second against the still directory: $r")
fi

if [ ${#ratios[@]} -gt 0 ]; then
  echo
  echo "Ratios (medians of $pairs paired runs)"
  for r in "${ratios[@]}"; do echo "  $r"; done
fi
