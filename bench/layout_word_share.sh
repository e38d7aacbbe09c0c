#!/usr/bin/env bash
# How much of a list's description text reaches the listing with the options
# that `kevra --layout` prints: the share of description words (runs of two or
# more letters or digits) of each list, against a reference built from the
# list's own published layout, which this script knows by hand for each list.
#
#   bench/layout_word_share.sh [KEVRA]      (default build/release/kevra)
#
# The reference: each entry's description as the list publishes it (the text
# after the entry's header fields on its first line, and its continuation
# lines without their marks), written into a plain list of our own and
# converted by KEVRA too, so that what the clean-up drops by its rules is
# dropped from the reference as well. Entries that fill 19 records in the
# reference (a description cut at 19 lines) are left out of both. Words are
# compared in any case, over the description columns (35 to 76) of the whole
# listing. The real lists are read in place and never copied.
set -euo pipefail
cd "$(dirname "$0")/.."

kevra=$(realpath "${1:-build/release/kevra}")
real=../shared/realdata
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# list | extended regular expression of an entry's header fields on its first
# line: what follows the match is the first line's description.
cases=(
  "examples/files.bbs|^[^ ]+ +[0-9,]+ +[0-9-]+ *"
  "tests/lists/area_marks.bbs|^[^ ]+ +[0-9,]+ +[0-9-]+ *"
  "tests/lists/counter.bbs|^[^ ]+ +[0-9,]+ +[0-9-]+ +\\[[ 0-9]*\\] *"
  "tests/lists/empty_descriptions.bbs|^[^ ]+ +[0-9,]+ +[0-9-]+ *"
  "tests/lists/indented.bbs|^[^ ]+ +[0-9][0-9]?[0-9]?([. ][0-9][0-9][0-9])* +[0-9A-Za-z/-]+ *"
  "bench/lists/pcb_area.bbs|^[^ ]+ +[0-9]+ +[0-9-]+ *"
  "bench/lists/names_only.bbs|^[^ ]+ *"
  "bench/lists/counted.bbs|^[^ ]+ +[0-9A-Za-z-]+ +[0-9,]+ +\\[[ 0-9]*\\] *"
  "bench/lists/two_areas.bbs|^[^ ]+ +[0-9.]+ +[0-9/-]+ *"
  "$real/bfds-files.bbs|^[^ ]+ +[0-9/]+ +[0-9:]+ [AP]M +[0-9]+ Bytes *"
  "$real/hackerdocs-files.bbs|^[^ ]+ *"
)

# The reference list: one entry per published entry, its name in columns 1
# to 12, its description from column 14 and on continuation lines.
reference_list() {
  LC_ALL=C awk -v header="$2" '
    { sub(/\r$/, "") }
    $0 ~ header {
      name = $1; rest = $0; sub(header, "", rest)
      printf "%-13s%s\r\n", substr(name, 1, 12), rest
      inside = 1; next
    }
    /^  / && inside {
      text = $0; sub(/^[ |+]*/, "", text)
      printf "%13s%s\r\n", "", text
      next
    }
    { inside = 0 }
  ' "$1"
}

# Word counts of a listing's descriptions: "word count" lines, in small
# letters, leaving out the entries named in the file $2 (one name a line).
listing_words() {
  LC_ALL=C awk -v skip="$2" '
    BEGIN { while ((getline n < skip) > 0) left_out[n] = 1 }
    {
      sub(/\r$/, "")
      head = substr($0, 1, 13); sub(/ +$/, "", head)
      if (head != "") current = head
      if (current in left_out) next
      text = tolower(substr($0, 35))
      while (match(text, /[a-z0-9][a-z0-9]+/)) {
        count[substr(text, RSTART, RLENGTH)]++
        text = substr(text, RSTART + RLENGTH)
      }
    }
    END { for (w in count) print w, count[w] }
  ' "$1"
}

# The names of the entries that fill 19 records.
cut_entries() {
  LC_ALL=C awk '
    { sub(/\r$/, ""); head = substr($0, 1, 13); sub(/ +$/, "", head) }
    head != "" { if (records[current] >= 19) print current; current = head; records[current] = 0 }
    { records[current]++ }
    END { if (records[current] >= 19) print current }
  ' "$1"
}

printf '%-40s %-42s %s\n' "list" "options printed" "words reached"
total_words=0
total_reached=0
n=0
for entry in "${cases[@]}"; do
  list=${entry%%|*}
  header=${entry#*|}
  [ -f "$list" ] || { printf '%-40s %s\n' "$list" "(not here, skipped)"; continue; }
  n=$((n + 1))
  reference_list "$list" "$header" >"$work/ref$n.bbs"
  : >"$work/ref$n.lst"
  "$kevra" "$work/ref$n.bbs" "$work/ref$n.lst" /N1-12 /S13-1 /T13-1 /D14 /O >/dev/null 2>&1 || true
  if ! options=$("$kevra" --layout "$list" 2>"$work/why$n.txt" | head -1) || [ -z "$options" ]; then
    # A list without a layout has no options to measure; it counts in no total.
    printf '%-40s %s\n' "$list" "no layout: $(sed 's/^kevra: //' "$work/why$n.txt" | head -1)"
    continue
  fi
  # shellcheck disable=SC2086
  "$kevra" "$list" "$work/got$n.lst" $options >/dev/null 2>&1 || true
  cut_entries "$work/ref$n.lst" >"$work/cut$n.txt"
  listing_words "$work/ref$n.lst" "$work/cut$n.txt" >"$work/ref$n.words"
  listing_words "$work/got$n.lst" "$work/cut$n.txt" >"$work/got$n.words"
  read -r words reached < <(LC_ALL=C awk '
    FILENAME == ARGV[1] { got[$1] = $2; next }
    { words += $2; reached += ($2 < got[$1] ? $2 : got[$1]) }
    END { print words + 0, reached + 0 }
  ' "$work/got$n.words" "$work/ref$n.words")
  share=$(awk -v r="$reached" -v w="$words" 'BEGIN { printf "%.1f %%", w ? 100 * r / w : 0 }')
  printf '%-40s %-42s %d of %d, %s\n' "$list" "$options" "$reached" "$words" "$share"
  total_words=$((total_words + words))
  total_reached=$((total_reached + reached))
done
awk -v r="$total_reached" -v w="$total_words" 'BEGIN { printf "all lists with a layout: %d of %d words, %.1f %%\n", r, w, w ? 100 * r / w : 0 }'
