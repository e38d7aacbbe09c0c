// Benchmarks of the description wrap, of its clean-up pass alone and of the
// title case, on short, typical and near-limit descriptions and on the ones
// that take the other paths: decoration, web addresses, justification of
// every line, capitals. Throughput is description text.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "convert/entry_fields.h"
#include "convert/line_table.h"
#include "convert/wrap_description.h"

namespace {

const std::string kHeader = "GAME.ZIP        123456  03-15-94  ";

// One entry of an ordinary list: a few sentences with the usual noise of
// repeated punctuation and doubled blanks, as gathered with its final blank.
const std::string kTypical =
    "-->  The premise behind this program is simple, everyone has a favourite "
    "archiving program!!! This one unpacks them all... ZIP, ARJ, LZH and ARC, "
    "and it repacks into whichever you like best.  Fast & small; works from "
    "the command line or a menu. Shareware $15 ==> registered version adds "
    "batch conversion of whole directories. ";

const std::string kShort = "Great new game for all ";

// A typical description behind a row of decoration, which the leading strip
// takes character by character.
const std::string kDecorated =
    "-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=>> " + kTypical;

// Web addresses, whose words keep every repeat, among ordinary words.
const std::string kAddresses =
    "Get the newest version from http://www.example.com/~files//kevra or "
    "ftp://ftp.example.org/pub/bbs/utils/ and see WWW.EXAMPLE.NET for the "
    "manual!!! Mirrors... at https://mirror.example.com/bbs//kevra/ too. ";

// Short words only: every line is widened, over many gaps.
const std::string kManyGaps =
    "A new way to do it all: one run of it, and all the old and odd bits of "
    "the list go in the bin, so the new one is as neat as a pin and as easy "
    "to read for all of us who sit at the board day in and day out as it is. ";

// Mostly capitals, as the title case changes it.
const std::string kCapitals =
    "THE PREMISE BEHIND THIS PROGRAM IS SIMPLE, EVERYONE HAS A FAVOURITE "
    "ARCHIVING PROGRAM! THIS ONE UNPACKS THEM ALL: ZIP, ARJ, LZH AND ARC, "
    "AND IT REPACKS INTO WHICHEVER YOU LIKE BEST. FAST & SMALL; WORKS FROM "
    "THE COMMAND LINE OR A MENU. SHAREWARE $15, REGISTERED VERSION ADDS "
    "BATCH CONVERSION OF WHOLE DIRECTORIES.";

// Words of varying length with some line noise, repeated up to `length`
// characters and closed by a blank.
std::string LongDescription(std::size_t length) {
  static const char* const kWords[] = {"Utility", "for",     "BBS",  "sysops", "that",    "converts",  "lists!!!",
                                       "of",      "files",   "into", "one",    "uniform", "layout...", "with",
                                       "1000",    "entries", "--",   "and",    "more"};
  std::string text;
  std::size_t i = 0;
  while (text.size() + 12 < length) {
    text.append(kWords[i % (sizeof kWords / sizeof kWords[0])]);
    text.push_back(' ');
    if (i % 7 == 3) text.push_back(' ');
    ++i;
  }
  text.append(length - 1 - text.size(), 'x');
  text.push_back(' ');
  return text;
}

const std::string& Long32k() {
  static const std::string text = LongDescription(32000);
  return text;
}

void BM_WrapDescription(benchmark::State& state, const std::string& text) {
  kevra::LineTable lines;
  for (auto _ : state) {
    std::int16_t count = kevra::WrapDescription(text, kHeader, lines);
    benchmark::DoNotOptimize(count);
    benchmark::DoNotOptimize(lines);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

// The wrap stops after the 19 lines a listing keeps, so a long description is
// timed per call: its length says nothing of the work done.
void BM_WrapDescriptionPerCall(benchmark::State& state, const std::string& text) {
  kevra::LineTable lines;
  for (auto _ : state) {
    std::int16_t count = kevra::WrapDescription(text, kHeader, lines);
    benchmark::DoNotOptimize(count);
    benchmark::DoNotOptimize(lines);
  }
}

void BM_CleanDescription(benchmark::State& state, const std::string& text) {
  for (auto _ : state) {
    std::string cleaned = kevra::CleanDescription(text);
    benchmark::DoNotOptimize(cleaned);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

// The clean-up pass over growing texts, to show its cost per character stays flat.
void BM_CleanScaling(benchmark::State& state) {
  const std::string text = LongDescription(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    std::string cleaned = kevra::CleanDescription(text);
    benchmark::DoNotOptimize(cleaned);
  }
  state.SetComplexityN(state.range(0));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

// The title case on a copy of the description, as it is changed in place.
void BM_TitleCase(benchmark::State& state, const std::string& text) {
  std::string description;
  for (auto _ : state) {
    description = text;
    kevra::ApplyTitleCase(description);
    benchmark::DoNotOptimize(description);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

BENCHMARK_CAPTURE(BM_WrapDescription, short, kShort);
BENCHMARK_CAPTURE(BM_WrapDescription, typical, kTypical);
BENCHMARK_CAPTURE(BM_WrapDescription, decorated, kDecorated);
BENCHMARK_CAPTURE(BM_WrapDescription, addresses, kAddresses);
BENCHMARK_CAPTURE(BM_WrapDescription, many_gaps, kManyGaps);
BENCHMARK_CAPTURE(BM_WrapDescriptionPerCall, long_32000, Long32k());
BENCHMARK_CAPTURE(BM_CleanDescription, typical, kTypical);
BENCHMARK_CAPTURE(BM_CleanDescription, decorated, kDecorated);
BENCHMARK_CAPTURE(BM_CleanDescription, addresses, kAddresses);
BENCHMARK_CAPTURE(BM_CleanDescription, long_32000, Long32k());
BENCHMARK(BM_CleanScaling)->RangeMultiplier(4)->Range(512, 32767)->Complexity(benchmark::oN);
BENCHMARK_CAPTURE(BM_TitleCase, capitals, kCapitals);
BENCHMARK_CAPTURE(BM_TitleCase, typical, kTypical);

}  // namespace
