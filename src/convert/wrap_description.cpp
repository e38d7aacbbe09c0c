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
  std::int16_t line_number = 0;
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
      const auto line_end = static_cast<std::size_t>(std::bit_width(blanks) - 1);
      const std::uint64_t gaps = blanks & ~(std::uint64_t{1} << line_end);
      line_length += JustifyLine(from, line_end, gaps, share, wrapped);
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
  return line_number;
}

}  // namespace kevra
