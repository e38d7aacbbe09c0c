// Header fields, title case and the list record layout.
#include "convert/entry_fields.h"

#include <algorithm>
#include <optional>

#include "convert/text.h"

namespace kevra {
namespace {

std::string PadOrCut(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

constexpr std::size_t kSizeWidth = 8;
// Byte counts up to this many digits are scaled; T always fits them in 8 columns.
constexpr std::size_t kMaxScaledDigits = 18;

// The byte count of a size that is digits only, leading blanks aside, and
// too long for the size column once its leading zeros go; none otherwise.
std::optional<std::uint64_t> LongByteCount(std::string_view size) {
  const std::size_t first_digit = size.find_first_not_of(' ');
  if (first_digit == std::string_view::npos) return std::nullopt;
  const std::string_view digits = size.substr(first_digit);
  if (digits.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
  const std::size_t first_significant = digits.find_first_not_of('0');
  if (first_significant == std::string_view::npos) return std::nullopt;
  const std::string_view significant = digits.substr(first_significant);
  if (significant.size() <= kSizeWidth || significant.size() > kMaxScaledDigits) return std::nullopt;
  std::uint64_t bytes = 0;
  for (const char c : significant) bytes = bytes * 10 + static_cast<std::uint64_t>(c - '0');
  return bytes;
}

// The byte count in the smallest of K, M, G and T (powers of 1024, rounded
// up) whose figure fits the size column together with its letter.
std::string ScaledSize(std::uint64_t bytes) {
  constexpr std::uint64_t kLargestFigure = 9'999'999;
  std::uint64_t unit = 1;
  std::uint64_t figure = bytes;
  char letter = ' ';
  for (const char next : {'K', 'M', 'G', 'T'}) {
    unit *= 1024;
    figure = (bytes + unit - 1) / unit;
    letter = next;
    if (figure <= kLargestFigure) break;
  }
  return std::to_string(figure) + letter;
}

}  // namespace

std::string NameField(std::string_view line, std::int16_t start, std::int16_t length) {
  return UpperCase(PadOrCut(Cut(line, start, length), 13));
}

std::string SizeField(std::string_view line, std::int16_t start, std::int16_t length) {
  return Trim(Cut(line, start, length));
}

std::string DateField(std::string_view line, std::int16_t start, std::int16_t length) {
  return PadOrCut(Cut(line, start, length), 8);
}

std::string AlignedSize(std::string_view size_field) {
  std::string size(size_field);
  std::erase(size, ',');
  if (const std::optional<std::uint64_t> bytes = LongByteCount(size)) size = ScaledSize(*bytes);
  size.insert(0, kSizeWidth, ' ');
  return size.substr(size.size() - kSizeWidth);
}

std::string Header(std::string_view name, std::string_view aligned_size, std::string_view date) {
  std::string header;
  header.reserve(34);
  header.append(name).append(" ").append(aligned_size).append("  ").append(date).append("  ");
  return header;
}

void ApplyTitleCase(std::string& description) {
  const std::size_t size = description.size();
  char* const text = description.data();
  const CharChunk capital_a = CharChunk{} + 'A';
  const CharChunk small_a = CharChunk{} + 'a';
  const CharChunk letters = CharChunk{} + 26;
  const auto capital = [](char c) { return c >= 'A' && c <= 'Z'; };

  // Left as it is unless capitals make up more than half: counting stops as
  // soon as the other characters reach half.
  const std::size_t enough_others = size / 2;
  std::size_t others = 0;
  std::size_t at = 0;
  for (; at + kChunkSize <= size && others < enough_others; at += kChunkSize) {
    const int capitals = CountBits(ChunkMask(LoadChunk(text + at) - capital_a < letters));
    others += kChunkSize - static_cast<std::size_t>(capitals);
  }
  for (; at < size && others < enough_others; ++at) {
    if (!capital(text[at])) ++others;
  }
  if (enough_others <= others) return;

  // The first character is capitalised like one after a blank, every other
  // letter put in small letters; one that follows a blank is capitalised.
  const auto change = [&](std::size_t k, bool after_blank) {
    char& c = text[k];
    if (after_blank && c >= 'a' && c <= 'z') {
      c = static_cast<char>(c - 'a' + 'A');
    } else if (!after_blank && capital(c)) {
      c = static_cast<char>(c - 'A' + 'a');
    }
  };
  change(0, true);  // an empty text is left above
  // Whether a character is a blank does not change with its case, so a chunk
  // may read the character before it changed or not. Each chunk is stored
  // only once the next one is read, which keeps the reads off bytes that are
  // just being written.
  const CharChunk blank = CharChunk{} + ' ';
  const CharChunk case_bit = CharChunk{} + ('a' - 'A');
  CharChunk changed{};
  for (at = 1; at + kChunkSize <= size; at += kChunkSize) {
    const CharChunk chunk = LoadChunk(text + at);
    const ChunkTest after_blank = LoadChunk(text + at - 1) == blank;
    if (at > 1) StoreChunk(text + at - kChunkSize, changed);
    const ChunkTest to_capital = after_blank & (chunk - small_a < letters);
    const ChunkTest to_small = ~after_blank & (chunk - capital_a < letters);
    changed = chunk ^ (case_bit & (to_capital | to_small));
  }
  if (at > 1) StoreChunk(text + at - kChunkSize, changed);
  for (; at < size; ++at) change(at, text[at - 1] == ' ');
}

ListRecordBytes ListRecord(std::string_view line) {
  ListRecordBytes record;
  const std::string_view text = line.substr(0, kListLineWidth);
  std::copy(text.begin(), text.end(), record.begin());
  std::fill(record.begin() + static_cast<std::ptrdiff_t>(text.size()), record.begin() + kListLineWidth, ' ');
  record[kListLineWidth] = '\r';
  record[kListLineWidth + 1] = '\n';
  return record;
}

}  // namespace kevra
