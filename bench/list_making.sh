# The generated lists the bench scripts share, sourced by run_whole.sh,
# instruction_costs.sh and compare_outputs.sh; it works in the current directory.
#
# Needs $kevra (the binary that calibrates) and $gen (bench/gen_list.awk).
#
#   make_templates                  templates.txt, the 400 entry templates
#   calibrate line|record           counts-MODE.txt, the records each template gives
#   compose MODE RECORDS FILE [1]   a list of exactly RECORDS records (1: sizes blank)
#   make_utf8_list IN OUT           IN with some description letters written as é and ü
# shellcheck shell=bash disable=SC2034,SC2154 # the sourcing script uses and sets these

layout=(/N1-12 /S14-8 /T23-8 /D32)
full=32767

make_templates() { awk -v phase=templates -f "${gen%/*}/columns.awk" -f "$gen" >templates.txt; }

# Records of each template, read off a listing of the calibration list: a
# record with a name starts an entry, one with 34 blanks continues it.
calibrate() {
  local mode=$1 x=()
  [ "$mode" = record ] && x=(/X73)
  awk -v phase=calibrate -v mode="$mode" -f "${gen%/*}/columns.awk" -f "$gen" templates.txt >"cal-$mode.bbs"
  rm -f "cal-$mode.lst"
  "$kevra" "cal-$mode.bbs" "cal-$mode.lst" "${layout[@]}" "${x[@]}" >/dev/null 2>&1
  awk '{ n = substr($0, 1, 12); if (n != "            ") t = substr(n, 2, 7) + 0; c[t]++ }
       END { for (t in c) print t, c[t] }' "cal-$mode.lst" >"counts-$mode.txt"
}

compose() {  # mode records file [blank_sizes]
  awk -v phase=compose -v mode="$1" -v records="$2" -v blank_sizes="${4:-0}" -f "${gen%/*}/columns.awk" -f "$gen" "counts-$1.txt" \
    templates.txt >"$3"
}

# A UTF-8 list from a line-mode list: in the description columns (from 32 on)
# of every third line, each "e" after an "r" becomes é and each "u" after an
# "m" becomes ü, two bytes each in UTF-8. A letter for a letter, so every line
# keeps its characters, and the listing its records, as KEVRA converts the
# list to CP437 (é and ü are in it). awk runs in the C locale, byte by byte.
make_utf8_list() {  # in out
  LC_ALL=C awk 'NR % 3 == 0 && length($0) > 31 {
      head = substr($0, 1, 31); rest = substr($0, 32)
      gsub(/re/, "r\303\251", rest); gsub(/mu/, "m\303\274", rest)
      $0 = head rest
    } { print }' "$1" >"$2"
}
