// Benchmarks of the description wrap (into the entry's list records, as a run
// builds them), of its clean-up pass, of the justification alone and of the
// title case, on short, typical and near-limit
// descriptions and on the ones that take the other paths (decoration, web
// addresses, justification of every line, capitals), and of gathering a
// description and building a header; throughput is description text.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "convert/entry_fields.h"
#include "convert/justify_line.h"
#include "convert/list_records.h"
#include "convert/text.h"
#include "convert/wrap_description.h"
#include "host/text_limit.h"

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

// Into the list records, as the entry loop wraps. The 32,000-character text
// stops at the 19 lines a listing keeps, so its figure is a time per call;
// the others are also given as throughput.
void BM_WrapDescription(benchmark::State& state, const std::string& text, bool per_byte) {
  kevra::ListRecords records;
  for (auto _ : state) {
    std::int16_t count = kevra::WrapDescription(text, kHeader, records);
    benchmark::DoNotOptimize(count);
    benchmark::DoNotOptimize(records);
  }
  if (per_byte) state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

// The clean-up into a buffer of its own, stopping after `enough` characters:
// as the wrap calls it, at the characters 19 lines can use (so again a time
// per call for the long text), or at the text limit, the whole pass.
void CleanInto(benchmark::State& state, const std::string& text, std::size_t enough, bool per_byte) {
  std::vector<char> cleaned(std::min(enough, kevra::kMaxTextLength) + kevra::kCleanSlack);
  for (auto _ : state) {
    std::size_t length = kevra::CleanDescriptionInto(text, cleaned.data(), enough);
    benchmark::DoNotOptimize(length);
    benchmark::DoNotOptimize(cleaned.data());
  }
  if (per_byte) state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_CleanForWrap(benchmark::State& state, const std::string& text, bool per_byte) {
  CleanInto(state, text, 19 * 42 + 2, per_byte);
}

// The clean-up pass alone, over the whole text.
void BM_CleanDescription(benchmark::State& state, const std::string& text) {
  CleanInto(state, text, kevra::kMaxTextLength, true);
}

// Justification alone: the segments the typical description breaks into,
// each with its blanks, justified one after another as a wrap does.
void BM_JustifyLines(benchmark::State& state) {
  struct Segment {
    std::string text;  // followed by room for the justification's block reads
    std::size_t length;
    std::uint64_t blanks;
  };
  std::vector<Segment> segments;
  std::string cleaned(kTypical.size() + kevra::kCleanSlack, '\0');
  cleaned.resize(kevra::CleanDescriptionInto(kTypical, cleaned.data(), kTypical.size()));
  for (std::size_t start = 0; start + 1 < cleaned.size();) {
    const std::string_view rest = std::string_view(cleaned).substr(start, kevra::kWrapWidth + 1);
    const std::size_t end = rest.find_last_of(' ');
    Segment segment{std::string(rest.substr(0, end)) + std::string(kevra::kJustifyBlock, '\0'), end, 0};
    for (std::size_t k = 0; k < end; ++k) {
      if (rest[k] == ' ') segment.blanks |= std::uint64_t{1} << k;
    }
    segments.push_back(segment);
    start += end + 1;
  }
  std::array<char, kevra::kJustifiedRoom> line;
  for (auto _ : state) {
    int share = 0;
    for (const Segment& segment : segments) {
      std::size_t length = kevra::JustifyLine(segment.text.data(), segment.length, segment.blanks, share, line.data());
      benchmark::DoNotOptimize(length);
      benchmark::DoNotOptimize(line);
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * segments.size()));
}

// Gathering a typical entry's description as the entry loop does: the first
// line's text, eight continuation pieces appended in place, the title case
// and the closing blank.
void BM_GatherDescription(benchmark::State& state) {
  const std::string first = "GAME.ZIP      123,456 03-15-94 The premise behind this program is simple";
  std::vector<std::string> continuations;
  for (const char* piece : {"everyone has a favourite archiving program!!! This", "one unpacks them all... ZIP, ARJ,",
                            "LZH and ARC, and it repacks into whichever",
                            "you like best.  Fast & small; works from the", "command line or a menu.",
                            "Shareware $15 ==> registered version adds", "batch conversion", "of whole directories."}) {
    continuations.push_back(std::string(31, ' ') + piece);
  }
  std::array<char, kevra::kMaxTextLength> description;
  for (auto _ : state) {
    const std::string_view text = kevra::TrimView(kevra::CutToEndView(first, 31));
    std::copy(text.begin(), text.end(), description.begin());
    std::size_t length = text.size();
    for (const std::string& line : continuations) length = kevra::AppendPiece(description.data(), length, line, 32);
    kevra::ApplyTitleCase(description.data(), length);
    length = kevra::AddClosingBlank(description.data(), length);
    benchmark::DoNotOptimize(length);
    benchmark::DoNotOptimize(description);
  }
}

// An entry's header from the fields of its first line.
void BM_BuildHeader(benchmark::State& state) {
  const std::string line = "GAME.ZIP      123,456 03-15-94 The premise behind this program is simple";
  for (auto _ : state) {
    const kevra::NameColumn name = kevra::NameField(line, 1, 12);
    const kevra::SizeColumn size = kevra::AlignedSize(kevra::SizeField(line, 14, 8));
    const kevra::DateColumn date = kevra::DateField(line, 23, 8);
    kevra::HeaderBytes header = kevra::Header(name, size, date);
    benchmark::DoNotOptimize(header);
  }
}

// The clean-up pass over growing texts, to show its cost per character stays flat.
void BM_CleanScaling(benchmark::State& state) {
  const std::string text = LongDescription(static_cast<std::size_t>(state.range(0)));
  CleanInto(state, text, kevra::kMaxTextLength, true);
  state.SetComplexityN(state.range(0));
}

// The title case on a copy of the description, as it is changed in place.
void BM_TitleCase(benchmark::State& state, const std::string& text) {
  std::string description;
  for (auto _ : state) {
    description = text;
    kevra::ApplyTitleCase(description.data(), description.size());
    benchmark::DoNotOptimize(description);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

BENCHMARK_CAPTURE(BM_WrapDescription, short, kShort, true);
BENCHMARK_CAPTURE(BM_WrapDescription, typical, kTypical, true);
BENCHMARK_CAPTURE(BM_WrapDescription, decorated, kDecorated, true);
BENCHMARK_CAPTURE(BM_WrapDescription, addresses, kAddresses, true);
BENCHMARK_CAPTURE(BM_WrapDescription, many_gaps, kManyGaps, true);
BENCHMARK_CAPTURE(BM_WrapDescription, long_32000, Long32k(), false);
BENCHMARK_CAPTURE(BM_CleanForWrap, typical, kTypical, true);
BENCHMARK_CAPTURE(BM_CleanForWrap, long_32000, Long32k(), false);
BENCHMARK(BM_JustifyLines);
BENCHMARK(BM_GatherDescription);
BENCHMARK(BM_BuildHeader);
BENCHMARK_CAPTURE(BM_CleanDescription, typical, kTypical);
BENCHMARK_CAPTURE(BM_CleanDescription, decorated, kDecorated);
BENCHMARK_CAPTURE(BM_CleanDescription, addresses, kAddresses);
BENCHMARK_CAPTURE(BM_CleanDescription, long_32000, Long32k());
BENCHMARK(BM_CleanScaling)->RangeMultiplier(4)->Range(512, 32767)->Complexity(benchmark::oN);
BENCHMARK_CAPTURE(BM_TitleCase, capitals, kCapitals);
BENCHMARK_CAPTURE(BM_TitleCase, typical, kTypical);

}  // namespace
