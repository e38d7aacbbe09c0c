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
// The blank search reads three chunks from a line start, justification a
// block past a segment's end; past the cleaned text both read zeros.
constexpr std::size_t kReadPastEnd = std::max(3 * kChunkSize, kJustifyBlock);
static_assert(3 * kChunkSize >= kBreakWindow);
// Blanks that pad a line behind a whole prefix; the block ends within the room
// behind the record even for the longest line.
constexpr std::size_t kPadBlock = 48;
static_assert(kHeaderWidth + 1 + kPadBlock >= kListLineWidth);
static_assert(kHeaderWidth + kWrapWidth + kPadBlock <= kListRecordLength + ListRecords::kBlockRoom);

// Bit k set for a blank at `from + k`, for the first kBreakWindow characters.
std::uint64_t BlanksInWindow(const char* from) {
  const CharChunk blank = CharChunk{} + ' ';
  std::uint64_t blanks = 0;
  for (std::size_t k = 0; k < 3; ++k) {
    blanks |= std::uint64_t{ChunkMask(LoadChunk(from + k * kChunkSize) == blank)} << (k * kChunkSize);
  }
  return blanks & ((std::uint64_t{1} << kBreakWindow) - 1);
}

// How many blanks the first kBreakWindow characters at `from` hold.
int BlanksInWindowCount(const char* from) {
#if defined(__SSE2__)
  // Each blank's lane of the three chunks adds one, and the lanes of each
  // half chunk are summed at once.
  const __m128i blank = _mm_set1_epi8(' ');
  __m128i lanes[3];
  std::memcpy(lanes, from, sizeof lanes);
  const __m128i in_window = _mm_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 0, 0, 0, 0, 0, 0);
  static_assert(kBreakWindow == 2 * kChunkSize + 10);
  const __m128i all = _mm_add_epi8(_mm_add_epi8(_mm_cmpeq_epi8(lanes[0], blank), _mm_cmpeq_epi8(lanes[1], blank)),
                                   _mm_and_si128(_mm_cmpeq_epi8(lanes[2], blank), in_window));
  const __m128i sums = _mm_sad_epu8(_mm_sub_epi8(_mm_setzero_si128(), all), _mm_setzero_si128());
  return _mm_cvtsi128_si32(sums) + _mm_extract_epi16(sums, 4);
#else
  return CountBits(BlanksInWindow(from));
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

  const std::string_view first_prefix = header.substr(0, kHeaderWidth);
  const CharChunk blank_chunk = CharChunk{} + ' ';
  int share = 0;
  int line_number = 0;
  const char* from = cleaned.data();  // the line's start
  const char* const end = cleaned.data() + length;
  // The line is built in its record; the blocks justification writes past
  // its end fall into the next record, which is built over them, or into
  // the room behind the last.
  char* record = records.bytes.data();
  // Lines past the last record would never be shown, so breaking stops there.
  while (end - from > 1 && line_number < kMaxListLines) {
    std::size_t prefix_length = kHeaderWidth;
    if (line_number > 0) {
      // The indent, in three chunks of blanks.
      StoreChunk(record, blank_chunk);
      StoreChunk(record + kChunkSize, blank_chunk);
      StoreChunk(record + kHeaderWidth - kChunkSize, blank_chunk);
    } else {
      prefix_length = first_prefix.size();
      if (prefix_length == kHeaderWidth) {
        std::memcpy(record, first_prefix.data(), kHeaderWidth);
      } else {
        std::copy(first_prefix.begin(), first_prefix.end(), record);
      }
    }
    ++line_number;
    char* const wrapped = record + prefix_length;

    // Every blank inside the window is accepted; the last one ends the line.
    const std::uint64_t blanks = BlanksInWindow(from);
    std::size_t line_length = prefix_length;
    if (blanks == 0) {
      // A word longer than the line is cut at full width and goes on in the next line.
      CopyJustifyBlock(wrapped, from);
      line_length += std::min(kWrapWidth, static_cast<std::size_t>(end - from));
      from += kWrapWidth;
    } else {
      const auto line_end = static_cast<std::size_t>(63 ^ __builtin_clzll(blanks));  // the highest bit set
      if (Justified(line_end)) {
        const std::uint64_t gaps = blanks ^ (std::uint64_t{1} << line_end);
        line_length += JustifyLine(from, line_end, gaps, BlanksInWindowCount(from) - 1, share, wrapped);
      } else {
        CopyJustifyBlock(wrapped, from);
        line_length += line_end;
      }
      from += line_end + 1;
    }
    // A line behind a whole prefix is padded by one block of known length,
    // which the room behind the record takes.
    if (line_length + kPadBlock >= kListLineWidth) {
      std::memset(record + line_length, ' ', kPadBlock);
    } else {
      std::memset(record + line_length, ' ', kListLineWidth - line_length);
    }
    record[kListLineWidth] = '\r';
    record[kListLineWidth + 1] = '\n';
    record += kListRecordLength;
  }
  records.description_cut = end - from > 1;
  return static_cast<std::int16_t>(line_number);
}

}  // namespace kevra
