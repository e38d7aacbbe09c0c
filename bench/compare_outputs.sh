#!/usr/bin/env bash
# Runs two kevra binaries on the same inputs and compares what they leave:
# the listing's bytes, standard output's bytes, the exit code and standard error.
#
#   bench/compare_outputs.sh OLD_KEVRA NEW_KEVRA
#   RANDOM_LISTS=300 JOBS=4 KEEP=1 bench/compare_outputs.sh OLD NEW
#
# Groups of inputs:
#   generated  run_whole.sh's lists (gen_list.awk): line mode, record mode (/X73),
#              --layout, a list of blank sizes with /F on a directory of 2,000
#              files named in capitals and one named in small letters, and a
#              UTF-8 list under LC_ALL=C and LC_ALL=C.UTF-8
#   corpus     every file of fuzz/corpus/* as a list, with the layout
#              /N1-12 /S14-8 /T23-8 /D32, with no options, with --layout, and
#              with the layout and /X73 or /E
#   random     RANDOM_LISTS lists (300 by default) from random_list.awk, seeded
#              1, 2, ...: each with the layout and with one of --layout, /X73,
#              /E, /C3, /R10 and no options in turn
# Each run has a fresh directory of its own, made at the same path for both
# binaries (so messages that name the listing or the directory read the same),
# standard input from /dev/null, LC_ALL=C unless the case sets it, and at most
# 60 s. The /F directory's files have fixed times, so dates do not depend on
# when the run made them. Prints one line per group with the count compared
# and the differences, naming a few; the differing outputs are kept under the
# work directory, which is then kept too. Exits 1 on any difference.
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: bench/compare_outputs.sh OLD_KEVRA NEW_KEVRA" >&2; exit 2; }
old=$(realpath "$1")
new=$(realpath "$2")
for bin in "$old" "$new"; do [ -x "$bin" ] || { echo "compare_outputs.sh: $bin is not an executable" >&2; exit 2; }; done
cd "$(dirname "$0")/.."
root=$(pwd)
random_lists=${RANDOM_LISTS:-300}
jobs=${JOBS:-4}
gen="$root/bench/gen_list.awk"
# The lists are calibrated with the old binary, the reference.
kevra=$old
# shellcheck source=bench/list_making.sh
. "$root/bench/list_making.sh"

work=$(mktemp -d /tmp/kevra-compare.XXXXXX)
trap '[ -n "${KEEP:-}" ] || [ -s "$work/differing.txt" ] || rm -rf "$work"' EXIT
mkdir "$work/lists" "$work/differences"
: >"$work/differing.txt"
cd "$work/lists"

utf8_locale=$(locale -a 2>/dev/null | grep -i -m 1 '^c\.utf-\?8$' || echo C.UTF-8)
make_templates
calibrate line
calibrate record
compose line "$full" line.bbs
compose record "$full" record.bbs
compose line 32000 blank.bbs 1
make_utf8_list line.bbs utf8.bbs

# One case a line: group, name, setup, LC_ALL, then the arguments, tab-separated.
lists=$work/lists
{
  tab=$'\t'
  printf '%s\n' "generated${tab}line${tab}-${tab}C${tab}$lists/line.bbs out.lst ${layout[*]}" \
    "generated${tab}record${tab}-${tab}C${tab}$lists/record.bbs out.lst ${layout[*]} /X73" \
    "generated${tab}layout${tab}-${tab}C${tab}--layout $lists/line.bbs" \
    "generated${tab}files-capitals${tab}capitals${tab}C${tab}$lists/blank.bbs out.lst ${layout[*]} /Ffiles" \
    "generated${tab}files-small${tab}small${tab}C${tab}$lists/blank.bbs out.lst ${layout[*]} /Ffiles" \
    "generated${tab}utf8-C${tab}-${tab}C${tab}$lists/utf8.bbs out.lst ${layout[*]}" \
    "generated${tab}utf8-$utf8_locale${tab}-${tab}$utf8_locale${tab}$lists/utf8.bbs out.lst ${layout[*]}"
  for file in "$root"/fuzz/corpus/*/*; do
    [ -f "$file" ] || continue
    id=$(basename "$(dirname "$file")")/$(basename "$file")
    printf '%s\n' "corpus${tab}$id layout${tab}-${tab}C${tab}$file out.lst ${layout[*]}" \
      "corpus${tab}$id none${tab}-${tab}C${tab}$file out.lst" \
      "corpus${tab}$id --layout${tab}-${tab}C${tab}--layout $file" \
      "corpus${tab}$id /X73${tab}-${tab}C${tab}$file out.lst ${layout[*]} /X73" \
      "corpus${tab}$id /E${tab}-${tab}C${tab}$file out.lst ${layout[*]} /E"
  done
  others=("--layout" "/X73" "/E" "/C3" "/R10" "")
  for ((seed = 1; seed <= random_lists; ++seed)); do
    awk -v seed="$seed" -f "$root/bench/columns.awk" -f "$root/bench/random_list.awk" >"random-$seed.bbs"
    extra=${others[$((seed % ${#others[@]}))]}
    printf '%s\n' "random${tab}$seed layout${tab}-${tab}C${tab}$lists/random-$seed.bbs out.lst ${layout[*]}"
    if [ "$extra" = --layout ]; then
      printf '%s\n' "random${tab}$seed --layout${tab}-${tab}C${tab}--layout $lists/random-$seed.bbs"
    elif [ -z "$extra" ]; then
      printf '%s\n' "random${tab}$seed none${tab}-${tab}C${tab}$lists/random-$seed.bbs out.lst"
    else
      printf '%s\n' "random${tab}$seed $extra${tab}-${tab}C${tab}$lists/random-$seed.bbs out.lst ${layout[*]} $extra"
    fi
  done
} >"$work/cases.txt"

# The /F directory: 2,000 files named like the list's first entries, each
# whose number ends in 7 of 123,456 bytes, the rest empty, all of one fixed time.
set_up() {  # setup
  case $1 in
    -) return ;;
    capitals) seq -f "files/F%07g.ZIP" 1 2000 | xargs touch ;;
    small) seq -f "files/f%07g.zip" 1 2000 | xargs touch ;;
  esac
  find files -type f -name '*7.*' -exec truncate -s 123456 {} +
  find files -type f -exec touch -d '1995-06-30 12:34:56' {} +
}

# Runs one side of a case in a fresh directory `run` and keeps its outputs
# beside it as SIDE.listing, SIDE.stdout, SIDE.stderr and SIDE.rc.
run_side() {  # slot side binary setup locale args...
  local slot=$1 side=$2 bin=$3 setup=$4 locale_name=$5 status=0
  shift 5
  rm -rf "$slot/run" "$slot/$side".*
  mkdir "$slot/run"
  if [ "$setup" != - ]; then mkdir "$slot/run/files"; (cd "$slot/run" && set_up "$setup"); fi
  (cd "$slot/run" && LC_ALL=$locale_name timeout 60 "$bin" "$@" </dev/null >"../$side.stdout" 2>"../$side.stderr") ||
    status=$?
  echo "$status" >"$slot/$side.rc"
  if [ -f "$slot/run/out.lst" ]; then mv "$slot/run/out.lst" "$slot/$side.listing"; fi
}

# Runs the cases of one shard in its own slot directory.
run_shard() {  # shard
  local slot=$work/slot-$1 group name setup locale_name args what part
  mkdir -p "$slot"
  awk -v shard="$1" -v jobs="$jobs" '(NR - 1) % jobs == shard' "$work/cases.txt" |
    while IFS=$'\t' read -r group name setup locale_name args; do
      # shellcheck disable=SC2086 # the arguments are plain words
      run_side "$slot" old "$old" "$setup" "$locale_name" $args
      # shellcheck disable=SC2086
      run_side "$slot" new "$new" "$setup" "$locale_name" $args
      what=
      for part in listing stdout stderr rc; do
        if [ -f "$slot/old.$part" ] || [ -f "$slot/new.$part" ]; then
          cmp -s "$slot/old.$part" "$slot/new.$part" 2>/dev/null || what="$what $part"
        fi
      done
      if [ -n "$what" ]; then
        local kept
        kept="$work/differences/$(echo "$group $name" | tr -c 'A-Za-z0-9.\n-' _)"
        mkdir -p "$kept"
        cp "$slot"/old.* "$slot"/new.* "$kept"/ 2>/dev/null || true
        printf '%s\t%s\t%s\n' "$group" "$name" "${what# }" >>"$work/differing.txt"
      fi
      printf '%s\n' "$group" >>"$work/compared-$1.txt"
    done
}

echo "comparing $old (old) with $new (new), $(wc -l <"$work/cases.txt") cases in $jobs shards"
pids=()
for ((shard = 0; shard < jobs; ++shard)); do
  run_shard "$shard" &
  pids+=($!)
done
for pid in "${pids[@]}"; do wait "$pid"; done

for group in generated corpus random; do
  compared=$(cat "$work"/compared-*.txt | grep -cx "$group" || true)
  differing=$(awk -F'\t' -v g="$group" '$1 == g' "$work/differing.txt" | wc -l)
  printf '%-10s %6d compared, %d differ' "$group" "$compared" "$differing"
  if [ "$differing" -gt 0 ]; then
    printf ': %s' "$(awk -F'\t' -v g="$group" '$1 == g && n++ < 5 { printf "%s%s (%s)", (n > 1 ? "; " : ""), $2, $3 }' \
      "$work/differing.txt")"
  fi
  printf '\n'
done
if [ -s "$work/differing.txt" ]; then
  echo "differences kept in $work/differences"
  exit 1
fi
echo "no difference"
