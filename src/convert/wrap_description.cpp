// Line breaking of a cleaned description into justified list lines, built in
// the entry's list records.
#include "convert/wrap_description.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "convert/entry_fields.h"
#include "convert/justify_line.h"
#include "convert/text.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kevra {

namespace {

// A blank this many columns from the line start may still close the line.
constexpr std::size_t kBreakWindow = kWrapWidth + 1;
// Each stored line takes at most kBreakWindow characters, so the text beyond
// that many for every record can never be shown.
constexpr std::size_t kShownLength = kMaxListLines * kBreakWindow;
// The window is read in three chunks, the last of them ending with it;
// justification reads a block past a segment's end. Past the cleaned text
// both read zeros.
constexpr std::size_t kThirdChunk = kBreakWindow - kChunkSize;
static_assert(kThirdChunk > kChunkSize && kThirdChunk <= 2 * kChunkSize);
constexpr std::size_t kReadPastEnd = std::max(kBreakWindow, kJustifyBlock);

// A line is padded by three chunks of blanks from its end and two more that
// end with the next record's indent, then CR LF: together they cover the
// record behind any line of a whole prefix and the next one's indent, which
// so needs no stores of its own. They end within the room behind the record.
constexpr std::size_t kPadBlock = 3 * kChunkSize;
constexpr std::size_t kIndentEnd = kListRecordLength + kHeaderWidth;
constexpr std::size_t kIndentChunks = kIndentEnd - 2 * kChunkSize;
constexpr std::size_t kShortestPadded = kIndentChunks - kPadBlock;
static_assert(kHeaderWidth + 1 >= kShortestPadded);
static_assert(kHeaderWidth + kWrapWidth + kPadBlock <= kListRecordLength + ListRecords::kBlockRoom);
static_assert(kIndentEnd <= kListRecordLength + ListRecords::kBlockRoom);

// The blanks of the first kBreakWindow characters at a line start, and the
// lane tests they were taken from, which also give their count.
struct BreakWindow {
  std::uint64_t blanks;  // bit k set for a blank at `from + k`
  ChunkTest tests[3];
};

BreakWindow ReadWindow(const char* from) {
  const CharChunk blank = CharChunk{} + ' ';
  BreakWindow window;
  window.tests[0] = LoadChunk(from) == blank;
  window.tests[1] = LoadChunk(from + kChunkSize) == blank;
  window.tests[2] = LoadChunk(from + kThirdChunk) == blank;
  // The third chunk's first lanes repeat the second's last ones: or-ed in
  // again, they leave the mask as it is, and no lane past the window is read.
  window.blanks = ChunkMask(window.tests[0]) | (std::uint64_t{ChunkMask(window.tests[1])} << kChunkSize) |
                  (std::uint64_t{ChunkMask(window.tests[2])} << kThirdChunk);
  return window;
}

// How many blanks the window holds.
std::size_t BlanksInWindow(const BreakWindow& window) {
#if defined(__SSE2__)
  // Each blank's lane of the three tests adds one, leaving out the lanes of
  // the third that the second covers, and the lanes of each half are summed at once.
  constexpr ChunkTest kBeyondSecond = {0, 0, 0, 0, 0, 0, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  static_assert(2 * kChunkSize - kThirdChunk == 6);
  const ChunkTest all = window.tests[0] + window.tests[1] + (window.tests[2] & kBeyondSecond);
  __m128i lanes;
  std::memcpy(&lanes, &all, sizeof lanes);
  const __m128i sums = _mm_sad_epu8(_mm_sub_epi8(_mm_setzero_si128(), lanes), _mm_setzero_si128());
  return static_cast<std::size_t>(_mm_cvtsi128_si64(sums)) + static_cast<std::uint16_t>(_mm_extract_epi16(sums, 4));
#else
  return static_cast<std::size_t>(CountBits(window.blanks));
#endif
}

}  // namespace

std::int16_t WrapDescription(std::string_view text, std::string_view header, ListRecords& records) {
  // Each stored line takes at most kBreakWindow characters, so the text beyond
  // that many for every record can never be shown; two more tell whether any
  // was left over.
  constexpr std::size_t kCleanedLength = kShownLength + 2;
  std::array<char, kCleanedLength + std::max(kCleanSlack, kReadPastEnd)> cleaned;
  const std::size_t length = CleanDescriptionInto(text, cleaned.data(), kCleanedLength);
  std::memset(cleaned.data() + length, 0, kReadPastEnd);

  const CharChunk blank_chunk = CharChunk{} + ' ';
  std::size_t share = 0;              // the share of the lines so far, as WidenSegment keeps it
  const char* from = cleaned.data();  // the line's start
  const char* const end = cleaned.data() + length;
  // A line needs a character before the closing blank.
  const char* const last_start = cleaned.data() + std::max(length, std::size_t{1}) - 1;
  const auto more_text = [&] { return from < last_start; };

  // Wraps the line from `from` into `wrapped`, moves `from` on to the next
  // line's start and returns the line's end.
  const auto wrap_line = [&](char* wrapped) {
    const BreakWindow window = ReadWindow(from);
    if (window.blanks == 0) {
      // A word longer than the line is cut at full width and goes on in the next line.
      CopyJustifyBlock(wrapped, from);
      char* const line_end = wrapped + std::min(kWrapWidth, static_cast<std::size_t>(end - from));
      from += kWrapWidth;
      return line_end;
    }
    // Every blank inside the window is accepted; the last one ends the line.
    const std::size_t segment = HighestBitSet(window.blanks);
    std::size_t line_length = segment;
    // The count is taken only for a segment that may be widened; one without
    // a gap is not.
    const std::size_t blank_count = Justified(segment) ? BlanksInWindow(window) : 0;
    if (blank_count > 1) {
      const std::uint64_t gaps = window.blanks ^ (std::uint64_t{1} << segment);
      line_length = WidenSegment(from, segment, gaps, blank_count - 1, share, wrapped);
    } else {
      CopyJustifyBlock(wrapped, from);
    }
    from += segment + 1;
    return wrapped + line_length;
  };
  const auto pad = [&](char* record, char* line_end) {
    StoreChunk(line_end, blank_chunk);
    StoreChunk(line_end + kChunkSize, blank_chunk);
    StoreChunk(line_end + 2 * kChunkSize, blank_chunk);
    StoreChunk(record + kIndentChunks, blank_chunk);
    StoreChunk(record + kIndentChunks + kChunkSize, blank_chunk);
    record[kListLineWidth] = '\r';
    record[kListLineWidth + 1] = '\n';
  };

  // The line is built in its record; the blocks written past its end fall
  // into the next record, which is built over them, or into the room behind
  // the last.
  char* record = records.bytes.data();
  if (more_text()) {
    const std::string_view prefix = header.substr(0, kHeaderWidth);
    if (prefix.size() == kHeaderWidth) {
      std::memcpy(record, prefix.data(), kHeaderWidth);
    } else {
      std::copy(prefix.begin(), prefix.end(), record);
    }
    char* const line_end = wrap_line(record + prefix.size());
    if (line_end >= record + kShortestPadded) {
      pad(record, line_end);
    } else {
      // Only behind a short header.
      std::memset(line_end, ' ', static_cast<std::size_t>(record + kListLineWidth - line_end));
      record[kListLineWidth] = '\r';
      record[kListLineWidth + 1] = '\n';
      std::memset(record + kListRecordLength, ' ', kHeaderWidth);
    }
    record += kListRecordLength;
  }
  // Lines past the last record would never be shown, so breaking stops there.
  char* const records_end = records.bytes.data() + kMaxListLines * kListRecordLength;
  while (more_text()) {
    if (record == records_end) break;
    // The indent is in place: the previous record's padding wrote it.
    pad(record, wrap_line(record + kHeaderWidth));
    record += kListRecordLength;
  }
  records.description_cut = more_text();
  return static_cast<std::int16_t>((record - records.bytes.data()) / static_cast<std::ptrdiff_t>(kListRecordLength));
}

}  // namespace kevra
