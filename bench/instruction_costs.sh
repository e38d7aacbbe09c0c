#!/usr/bin/env bash
# What four features add to the instructions of a whole run on the generated
# ASCII list, counted with callgrind, which counts the same on a loaded machine.
#
#   bench/instruction_costs.sh [BUILD_DIR]   (default build/prof, configured here)
#   KEEP=1 bench/instruction_costs.sh        (keeps the work directory and callgrind files)
#   TOP=20 bench/instruction_costs.sh        (the 20 costliest source lines of each feature; 4 by default)
#
# The list is run_whole.sh's line-mode list (32,767 records, layout /N1-12
# /S14-8 /T23-8 /D32). The build is a Release build with -g added ("-O3 -DNDEBUG
# -g", the same link-time optimisation): GCC's code does not change with -g, so
# the counts are those of the Release build; the script shows the Release
# build's total beside it when build/bench/kevra is there.
#
# Method. callgrind counts every instruction executed (--dump-instr=yes), and
# for every call the instructions of the callee and all it calls, at the call's
# own instruction. Each executed address is then looked up with
# `addr2line -i`, which gives its whole chain of inlined functions with their
# source lines, so code inlined into the entry loop is still known by the
# function and file it came from. An instruction belongs to a feature when a
# frame of its chain is one of the feature's functions, lies in one of its
# files, or lies on a line of src/ that calls it (those lines are found by a
# pattern when the script runs, so they follow the sources). A feature's cost is
# its instructions plus everything the calls made from them execute, unless the
# callee itself belongs to a feature (its instructions are counted already).
# An instruction counts for the first feature it belongs to, in this order:
#   (a) UTF-8 check: ProbeCharacterSet and IsUtf8BeyondAscii with what they
#       inline or call (the UTF-8 reading of code_page_437), src/convert/
#       character_set.*, the lines that read the head for the probe, test the
#       line's offset and whether it holds a code from 128 and call them, and
#       the reader's statements that gather the bytes' top bits for that test
#       (src/host/input_file.cpp, those that set top_bits or gathered), and
#       in the buffered gathering of continuation lines the statements that
#       keep and test the scan's finding of such a byte.
#   (b) continuation column: ListFindings::ContinuationRead with the letter
#       test it inlines, the line of the entry loop that calls it, and the
#       buffered gathering's test of where the scan found a line's text.
#   (c) warnings: the rest of src/convert/list_findings.* (the counting of
#       every line), src/run/list_notes.* (the wording), the entry loop's lines
#       that call ListFindings, and the line that prints the notes before the
#       summary, with the writes it calls.
#   (d) /E: the whole run with /E less the whole run without.
# Each is shown in instructions and as a share of the whole run (the target is
# at most 5 % each), with the source lines that cost most; then instructions
# per record of kevra and of the floor program (floor.c) on the same list.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

build=${1:-build/prof}
generator=()
if command -v ninja >/dev/null 2>&1; then generator=(-G Ninja); fi
cmake -S . -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release -DKEVRA_BENCH=ON \
  -DCMAKE_CXX_FLAGS_RELEASE="-O3 -DNDEBUG -g" -DCMAKE_C_FLAGS_RELEASE="-O3 -DNDEBUG -g" >/dev/null
cmake --build "$build" -j 8 --target kevra kevra_floor >/dev/null
kevra=$(cd "$build" && pwd)/kevra
floor=$(cd "$build" && pwd)/bench/kevra_floor
release_kevra=$root/build/bench/kevra
gen="$root/bench/gen_list.awk"
for tool in valgrind addr2line; do
  command -v "$tool" >/dev/null 2>&1 || { echo "instruction_costs.sh: needs $tool (apt-get install valgrind binutils)" >&2; exit 1; }
done
# shellcheck source=bench/list_making.sh
. "$root/bench/list_making.sh"

work=$(mktemp -d /tmp/kevra-instructions.XXXXXX)
trap '[ -n "${KEEP:-}" ] && echo "kept $work" >&2 || rm -rf "$work"' EXIT
cd "$work"

make_templates
calibrate line
compose line "$full" list.bbs

# One run under callgrind into a fresh listing, checked as run_whole.sh checks
# its runs: exit code 0 and exactly the whole listing; prints the total.
counted_run() {  # callgrind_file listing command...
  local out=$1 listing=$2 status=0
  shift 2
  rm -f "$listing"
  valgrind --tool=callgrind --dump-instr=yes --compress-strings=no --compress-pos=no \
    --callgrind-out-file="$out" "$@" >/dev/null 2>"$out.err" || status=$?
  if [ "$status" -ne 0 ] || [ "$(stat -c %s "$listing")" -ne $((full * 78)) ]; then
    echo "instruction_costs.sh: $* exited with $status or wrote no whole listing" >&2
    cat "$out.err" >&2
    exit 1
  fi
  awk '/^summary:/ { print $2 }' "$out"
}

total=$(counted_run run.cg out.lst "$kevra" list.bbs out.lst "${layout[@]}")
total_e=$(counted_run run-e.cg out-e.lst "$kevra" list.bbs out-e.lst "${layout[@]}" /E)
floor_total=$(counted_run floor.cg floor.lst "$floor" list.bbs floor.lst "$full")
release_total=
if [ -x "$release_kevra" ]; then
  release_total=$(counted_run release.cg out.lst "$release_kevra" list.bbs out.lst "${layout[@]}")
fi
# What the run printed on standard error before its summary line.
notes=$(($(grep -vc '^==' run.cg.err || true) - 1))

# The lines of src/ (or of the files named) that call each feature, as
# "feature path:line".
caller_lines() {  # feature pattern [file...]
  local f=$1 pattern=$2
  shift 2
  [ $# -gt 0 ] || set -- -r src --include='*.cpp' --include='*.h'
  (cd "$root" && grep -HnE "$pattern" "$@") | awk -F: -v f="$f" '{ print f, $1 ":" $2 }'
}
{
  caller_lines a 'IsUtf8BeyondAscii\(|ProbeCharacterSet\(|kCharacterSetProbeSize|Utf8LineInCp437List\(|code_from_128\(\)'
  caller_lines a '^ *(bool top_bits|__m128i gathered|std::uint64_t gathered|top_bits =|gathered \|?=|line_holds_code_from_128_ =)' \
    src/host/input_file.cpp
  # The buffered gathering of continuation lines tells both from its one scan
  # of each line: its tests of what the scan found count for them.
  caller_lines a 'last_high|holds_code_from_128 = high|high = high' src/convert/convert_entries.cpp src/convert/line_scan.h
  caller_lines b 'ContinuationRead\('
  caller_lines b 'first_text < least_text' src/convert/convert_entries.cpp
  caller_lines c 'findings_\.|ListNotes\('
} >callers.txt

# Self costs "S address count" and call costs "C address callee count".
awk '/^fn=/ { next }
     /^calls=/ { split($0, p, /[= ]/); target = p[3]; in_call = 1; next }
     /^0x/ { if (in_call) { call[$1 " " target] += $3; in_call = 0 } else self[$1] += $3 }
     END { for (a in self) print "S", a, self[a]; for (k in call) print "C", k, call[k] }' run.cg >costs.txt
awk '{ print $2; if ($1 == "C") print $3 }' costs.txt | sort -u | addr2line -a -i -f -C -e "$kevra" >frames.txt

awk -v root="$root/" -v total="$total" -v records="$full" '
  function rel(loc) {
    sub(/ \(discriminator [0-9]+\)$/, "", loc)
    if (index(loc, root) == 1) loc = substr(loc, length(root) + 1)
    return loc
  }
  function belongs(f, fn, loc, file) {
    file = loc
    sub(/:[0-9?]+$/, "", file)
    if ((f SUBSEP loc) in caller) return 1
    if (f == "a") return fn ~ /ProbeCharacterSet\(|IsUtf8BeyondAscii\(/ || file ~ /^src\/convert\/character_set\./
    if (f == "b") return fn ~ /ListFindings::ContinuationRead\(/
    return fn ~ /ListNotes\(/ || file ~ /^src\/convert\/list_findings\.|^src\/run\/list_notes\./
  }
  # The first feature any frame of the address belongs to, or "".
  function feature(a,   n, i, k, f) {
    if (a in kind) return kind[a]
    split("a b c", order, " ")
    for (k = 1; k <= 3; ++k) {
      f = order[k]
      for (i = 1; i <= depth[a]; ++i) if (belongs(f, fn[a, i], loc[a, i])) return kind[a] = f
    }
    return kind[a] = ""
  }
  FILENAME == ARGV[1] { caller[$1, $2] = 1; next }
  FILENAME == ARGV[2] {
    if ($0 ~ /^0x[0-9a-f]+$/) { cur = $0; sub(/^0x0*/, "0x", cur); depth[cur] = 0; odd = 1; next }
    if (odd) { ++depth[cur]; fn[cur, depth[cur]] = $0 } else loc[cur, depth[cur]] = rel($0)
    odd = !odd
    next
  }
  $1 == "S" { all += $3; f = feature($2); if (f != "") { cost[f] += $3; line[f, loc[$2, 1]] += $3 } }
  $1 == "C" { f = feature($2); if (f != "" && feature($3) == "") { cost[f] += $4; line[f, loc[$2, 1] " (calls)"] += $4 } }
  END {
    if (all != total) printf "warning: the addresses add up to %d instructions, callgrind counted %d\n", all, total
    name["a"] = "(a) UTF-8 check (probe of the head, per-line check)"
    name["b"] = "(b) continuation-column count"
    name["c"] = "(c) warnings (counting in ListFindings, the notes)"
    for (k = 1; k <= split("a b c", order, " "); ++k) {
      f = order[k]
      printf "%-52s %12d %7.2f %%  %8.2f per record  %s\n", name[f], cost[f], 100 * cost[f] / total,
        cost[f] / records, (cost[f] <= 0.05 * total ? "within 5 %" : "OVER 5 %") >"features.txt"
      for (key in line) {
        split(key, p, SUBSEP)
        if (p[1] == f) printf "%s %d %s\n", f, line[key], p[2] >"lines.txt"
      }
    }
  }' callers.txt frames.txt costs.txt
[ -f lines.txt ] || : >lines.txt

echo "Instructions of a whole run, line mode, $full records, $(stat -c %s list.bbs | awk '{ printf "%.2f MB", $1 / 1e6 }') (callgrind; build $build)"
printf '%-52s %12s\n' "kevra, whole run" "$total"
[ -z "$release_total" ] || printf '%-52s %12s\n' "  the same run by build/bench/kevra (no -g)" "$release_total"
printf '%-52s %12s\n' "kevra_floor (floor.c), the same list" "$floor_total"
echo
printf '%-52s %12s %9s  %8s\n' feature instructions share per_record
cat features.txt
d=$((total_e - total))
printf '%-52s %12d %7.2f %%  %8.2f per record  %s\n' "(d) /E (the run with /E less the run without)" "$d" \
  "$(awk -v d="$d" -v t="$total" 'BEGIN { print 100 * d / t }')" "$(awk -v d="$d" -v r="$full" 'BEGIN { print d / r }')" \
  "$(awk -v d="$d" -v t="$total" 'BEGIN { print (d <= 0.05 * t ? "within 5 %" : "OVER 5 %") }')"
same=differs
cmp -s out.lst out-e.lst && same="is the same"
echo "  (the run printed $notes line(s) before its summary; with /E its listing $same)"
echo
echo "Where each feature's instructions go (innermost source line; \"(calls)\": what the calls from it execute)"
for f in a b c; do
  sort -k2,2nr lines.txt | awk -v f="$f" -v top="${TOP:-4}" '$1 == f && n++ < top { $1 = "  " f ":"; print }'
done
echo
printf 'instructions per record: kevra %.1f, kevra_floor %.1f (%.2f times the floor)\n' \
  "$(awk -v t="$total" -v r="$full" 'BEGIN { print t / r }')" "$(awk -v t="$floor_total" -v r="$full" 'BEGIN { print t / r }')" \
  "$(awk -v t="$total" -v f="$floor_total" 'BEGIN { print t / f }')"
