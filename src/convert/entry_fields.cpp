// Header fields in fixed columns, and the title case.
#include "convert/entry_fields.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <optional>

#include "convert/letters.h"
#include "convert/short_date.h"
#include "convert/text.h"

namespace kevra {
namespace {

// The text padded with blanks or cut to the column's width.
template <std::size_t N>
std::array<char, N> PadOrCut(std::string_view text) {
  std::array<char, N> column;
  column.fill(' ');
  std::copy_n(text.begin(), std::min(text.size(), N), column.begin());
  return column;
}

// The first N characters of a chunk.
template <std::size_t N>
std::array<char, N> FirstOfChunk(CharChunk chunk) {
  std::array<char, N> first;
  std::memcpy(first.data(), &chunk, N);
  return first;
}

// DateField for a date that may have a long form, or a field that
// FieldChunk does not give.
[[gnu::noinline]] DateColumn CutDate(std::string_view line, std::int16_t start, std::int16_t length) {
  const std::string_view cut = CutView(line, start, length);
  if (const std::optional<std::string> shortened = ShortenedDate(TrimView(cut))) {
    return PadOrCut<kDateWidth>(*shortened);
  }
  return PadOrCut<kDateWidth>(cut);
}

// AlignedSize for a size that is more than digits and commas.
[[gnu::noinline]] SizeColumn AlignedInGeneral(std::string_view size_field);

// Byte counts up to this many digits are scaled; T always fits them in 8 columns.
constexpr std::size_t kMaxScaledDigits = 18;

// The byte count of a size that is digits only, leading blanks aside, and
// too long for the size column once its leading zeros go; none otherwise.
std::optional<std::uint64_t> LongByteCount(std::string_view size) {
  std::size_t at = 0;
  while (at < size.size() && size[at] == ' ') ++at;
  if (at == size.size()) return std::nullopt;
  if (!std::all_of(size.begin() + static_cast<std::ptrdiff_t>(at), size.end(), IsDigit)) return std::nullopt;
  while (at < size.size() && size[at] == '0') ++at;
  if (at == size.size()) return std::nullopt;
  const std::string_view significant = size.substr(at);
  if (significant.size() <= kSizeWidth || significant.size() > kMaxScaledDigits) return std::nullopt;
  std::uint64_t bytes = 0;
  for (const char c : significant) bytes = bytes * 10 + static_cast<std::uint64_t>(c - '0');
  return bytes;
}

// The digits of a size grouped in thousands with one separator throughout
// (".", " " or "'": "1.234.567", "1 234", "1'048'576"), written into `digits`;
// their count, or 0 when the trimmed size is not so grouped.
std::size_t UngroupedDigits(std::string_view size, char* digits) {
  size = TrimView(size);
  std::size_t lead = 0;
  while (lead < size.size() && IsDigit(size[lead])) ++lead;
  constexpr std::size_t kGroup = 4;  // the separator and three digits
  if (lead < 1 || lead > 3 || lead == size.size() || (size.size() - lead) % kGroup != 0) return 0;
  const char separator = size[lead];
  if (separator != '.' && separator != ' ' && separator != '\'') return 0;
  std::size_t count = std::copy_n(size.begin(), lead, digits) - digits;
  for (std::size_t at = lead; at < size.size(); at += kGroup) {
    if (size[at] != separator || !std::all_of(size.begin() + static_cast<std::ptrdiff_t>(at) + 1,
                                              size.begin() + static_cast<std::ptrdiff_t>(at + kGroup), IsDigit)) {
      return 0;
    }
    count = std::copy_n(size.begin() + static_cast<std::ptrdiff_t>(at) + 1, 3, digits + count) - digits;
  }
  return count;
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

// The characters at `text`, up to 8 of them, as one word: the first in its
// lowest byte, zeros above the last. Two loads that may overlap read them.
std::uint64_t SmallWord(const char* text, std::size_t count) {
  if (count >= 4) {
    std::uint32_t low = 0;
    std::uint32_t high = 0;
    std::memcpy(&low, text, sizeof low);
    std::memcpy(&high, text + count - 4, sizeof high);
    return low | (std::uint64_t{high} << (8 * (count - 4)));
  }
  if (count == 0) return 0;
  const auto byte = [text](std::size_t at) { return std::uint64_t{static_cast<unsigned char>(text[at])} << (8 * at); };
  return byte(0) | byte(count / 2) | byte(count - 1);
}

constexpr std::uint64_t kBlankWord = 0x2020202020202020U;

// The size right-aligned when it is digits and commas only, at most 8 digits,
// a character at a time; none otherwise.
std::optional<SizeColumn> AlignedDigitsOneByOne(std::string_view size) {
  // Each digit goes into the top byte of the word, the ones before it one
  // byte down; the blanks the word starts with fill the columns before them.
  std::uint64_t aligned = kBlankWord;
  std::size_t digits = 0;
  for (const char c : size) {
    if (c == ',') continue;
    const auto value = static_cast<unsigned char>(c - '0');
    if (value > 9) return std::nullopt;
    aligned = (aligned >> 8) | (std::uint64_t{static_cast<unsigned char>(c)} << 56);
    ++digits;
  }
  if (digits > kSizeWidth) return std::nullopt;
  SizeColumn column;
  std::memcpy(column.data(), &aligned, sizeof aligned);
  return column;
}

// The size right-aligned when it is digits and commas only, at most 8 digits,
// as most lists give it: nothing to group or scale. None otherwise.
std::optional<SizeColumn> AlignedDigits(std::string_view size) {
  if constexpr (std::endian::native != std::endian::little) return std::nullopt;
  std::size_t count = size.size();
  if (count > kSizeWidth) return AlignedDigitsOneByOne(size);
  std::uint64_t word = SmallWord(size.data(), count);
  // The usual comma, before the last three digits, leaves the word at once.
  if (count >= 5 && size[count - 4] == ',') {
    const std::uint64_t before = (std::uint64_t{1} << (8 * (count - 4))) - 1;
    word = (word & before) | ((word >> 8) & ~before);
    --count;
  }
  constexpr std::uint64_t kZeros = 0x3030303030303030U;
  constexpr std::uint64_t kHighHalves = 0xF0F0F0F0F0F0F0F0U;
  // Zeros above the size, so that every byte of the word is tested as a digit.
  const std::uint64_t tested = count == kSizeWidth ? word : word | (kZeros << (8 * count));
  // A digit is 0x30 to 0x39: its high half is 3, and adding 6 to its low half carries nothing.
  if ((tested & kHighHalves) != kZeros || (((tested & ~kHighHalves) + 0x0606060606060606U) & kHighHalves) != 0) {
    return AlignedDigitsOneByOne(size);
  }
  const std::size_t lead = kSizeWidth - count;
  const std::uint64_t aligned =
      count == 0 ? kBlankWord : (word << (8 * lead)) | (lead == 0 ? 0 : kBlankWord >> (8 * count));
  SizeColumn column;
  std::memcpy(column.data(), &aligned, sizeof aligned);
  return column;
}

}  // namespace

NameColumn CapitalName(NameColumn name) {
  for (char& c : name) c = static_cast<char>(ToCapital(static_cast<unsigned char>(c)));
  return name;
}

NameColumn CutName(std::string_view line, std::int16_t start, std::int16_t length) {
  return CapitalName(PadOrCut<kNameWidth>(CutView(line, start, length)));
}

std::string_view SizeField(std::string_view line, std::int16_t start, std::int16_t length) {
  CharChunk chunk;
  if (!FieldChunk(line, start, length, &chunk)) return TrimView(CutView(line, start, length));
  const unsigned others = ~ChunkMask(chunk == (CharChunk{} + ' ')) & ((1U << length) - 1);
  if (others == 0) return {};
  const char* const field = line.data() + (start - 1);
  const auto first = static_cast<std::size_t>(std::countr_zero(others));
  const auto end = static_cast<std::size_t>(std::bit_width(others));
  return {field + first, end - first};
}

SizeFields CutSize(std::string_view line, std::int16_t start, std::int16_t length) {
  CharChunk chunk;
  if (!FieldChunk(line, start, length, &chunk)) {
    const std::string_view field = TrimView(CutView(line, start, length));
    return {field, AlignedSize(field)};
  }
  // A field behind the line's end is blanks, and cut from none of it.
  const char* const field = line.size() >= static_cast<std::size_t>(start) ? line.data() + (start - 1) : nullptr;
  return ChunkSize(chunk, field, length);
}

DateColumn ChunkDate(CharChunk chunk, ChunkTest kept, std::string_view line, std::int16_t start, std::int16_t length) {
  // A date without a letter, a code from 128 up or four digits in a row
  // has no long form: it is only padded or cut.
  if (!WithoutLongForm(chunk, (1U << length) - 1)) {
    return CutDate(line, start, length);
  }
  return FirstOfChunk<kDateWidth>(KeepLanes(chunk, kept));
}

DateColumn DateField(std::string_view line, std::int16_t start, std::int16_t length) {
  CharChunk chunk;
  if (!FieldChunk(line, start, length, &chunk)) return CutDate(line, start, length);
  return ChunkDate(chunk, LanesBefore(std::min<std::size_t>(static_cast<std::size_t>(length), kDateWidth)), line, start,
                   length);
}

HeaderChunks FieldChunks(std::int16_t name_start, std::int16_t name_length, std::int16_t size_start,
                         std::int16_t size_length, std::int16_t date_start, std::int16_t date_length) {
  HeaderChunks chunks;
  const auto usual = [](std::int16_t start, std::int16_t length) {
    return start >= 1 && length >= 0 && static_cast<std::size_t>(length) <= kChunkSize;
  };
  chunks.fits = usual(name_start, name_length) && usual(size_start, size_length) && usual(date_start, date_length);
  if (!chunks.fits) return chunks;
  chunks.name_from = static_cast<std::size_t>(name_start) - 1;
  chunks.size_from = static_cast<std::size_t>(size_start) - 1;
  chunks.date_from = static_cast<std::size_t>(date_start) - 1;
  chunks.least_line = std::max({chunks.name_from, chunks.size_from, chunks.date_from}) + kChunkSize;
  chunks.first_from = std::min({chunks.name_from, chunks.size_from, chunks.date_from});
  chunks.name_kept = LanesBefore(std::min<std::size_t>(static_cast<std::size_t>(name_length), kNameWidth));
  chunks.date_kept = LanesBefore(std::min<std::size_t>(static_cast<std::size_t>(date_length), kDateWidth));
  chunks.date_field = (1U << date_length) - 1;
  chunks.size_of_eight = static_cast<std::size_t>(size_length) == kSizeWidth;
  return chunks;
}

bool UsualHeader(std::string_view line, const HeaderChunks& chunks, HeaderBytes* const header) {
  if (!chunks.fits || !chunks.size_of_eight) return false;
  if (line.size() < chunks.least_line) {
    if (line.size() > chunks.first_from) return false;
    header->fill(' ');
    return true;
  }
  const CharChunk name = KeepLanes(LoadChunk(line.data() + chunks.name_from), chunks.name_kept);
  const CharChunk size = LoadChunk(line.data() + chunks.size_from);
  const CharChunk date = LoadChunk(line.data() + chunks.date_from);
  if (TopBitMask(name) != 0) return false;
  if (!WithoutLongForm(date, chunks.date_field)) return false;
  SizeColumn aligned;
  const unsigned others = ~ChunkMask(size == (CharChunk{} + ' ')) & ((1U << kSizeWidth) - 1);
  if (others == 0) {
    aligned.fill(' ');
  } else if (!AlignedUsualSize(size, others, &aligned)) {
    return false;
  }
  *header = Header(AsciiCapitals(name), aligned, FirstOfChunk<kDateWidth>(KeepLanes(date, chunks.date_kept)));
  return true;
}

SizeColumn AlignedSize(std::string_view size_field) {
  if (const std::optional<SizeColumn> aligned = AlignedDigits(size_field)) return *aligned;
  // Without a digit or a comma, as in a rule ("--------"), nothing is
  // removed, grouped or scaled.
  if (size_field.size() <= kSizeWidth &&
      std::none_of(size_field.begin(), size_field.end(), [](char c) { return c == ',' || IsDigit(c); })) {
    SizeColumn aligned;
    aligned.fill(' ');
    std::copy(size_field.begin(), size_field.end(), aligned.end() - static_cast<std::ptrdiff_t>(size_field.size()));
    return aligned;
  }
  return AlignedInGeneral(size_field);
}

namespace {

SizeColumn AlignedInGeneral(std::string_view size_field) {
  // A size of usual length loses its commas in place; a longer one, which
  // only an odd list gives, in a string of its own.
  std::array<char, 32> short_copy;
  std::string long_copy;
  std::string_view size;
  if (size_field.size() <= short_copy.size()) {
    const auto end = std::remove_copy(size_field.begin(), size_field.end(), short_copy.begin(), ',');
    size = std::string_view(short_copy.data(), static_cast<std::size_t>(end - short_copy.begin()));
  } else {
    long_copy.assign(size_field);
    std::erase(long_copy, ',');
    size = long_copy;
  }
  // The usual size, digits alone that the column holds (blanks before them
  // aside), is neither grouped nor too long.
  const std::string_view number = size.substr(std::min(size.find_first_not_of(' '), size.size()));
  const bool usual = number.size() <= kSizeWidth && std::all_of(number.begin(), number.end(), [](char c) {
                       return IsDigit(static_cast<unsigned char>(c));
                     });
  std::array<char, 32> ungrouped;
  std::string scaled;
  if (!usual) {
    // Grouped sizes of usual length only: no byte count needs more room.
    if (size.size() <= ungrouped.size()) {
      if (const std::size_t digits = UngroupedDigits(size, ungrouped.data()); digits > 0) {
        size = std::string_view(ungrouped.data(), digits);
      }
    }
    if (const std::optional<std::uint64_t> bytes = LongByteCount(size)) {
      scaled = ScaledSize(*bytes);
      size = scaled;
    }
  }
  SizeColumn aligned;
  aligned.fill(' ');
  const std::size_t kept = std::min(size.size(), kSizeWidth);
  std::copy_n(size.end() - static_cast<std::ptrdiff_t>(kept), kept, aligned.end() - static_cast<std::ptrdiff_t>(kept));
  return aligned;
}

}  // namespace

HeaderBytes Header(CharChunk name_lanes, const SizeColumn& aligned_size, const DateColumn& date) {
  // The name's lanes behind its 13 characters are blanks, as the one after it is.
  HeaderBytes header;
  std::memcpy(header.data(), &name_lanes, kChunkSize);
  std::copy(aligned_size.begin(), aligned_size.end(), header.begin() + kNameWidth + 1);
  header[kNameWidth + 1 + kSizeWidth] = ' ';
  header[kNameWidth + 1 + kSizeWidth + 1] = ' ';
  std::copy(date.begin(), date.end(), header.begin() + kNameWidth + 1 + kSizeWidth + 2);
  header[kHeaderWidth - 2] = ' ';
  header[kHeaderWidth - 1] = ' ';
  return header;
}

HeaderBytes Header(const NameColumn& name, const SizeColumn& aligned_size, const DateColumn& date) {
  CharChunk lanes = CharChunk{} + ' ';
  std::memcpy(&lanes, name.data(), kNameWidth);
  return Header(lanes, aligned_size, date);
}

namespace {

// The CP437 capitals among the codes from 128 up of the `count` characters
// at `text`, a whole number of chunks, looked at where a chunk holds such codes.
[[gnu::noinline]] std::size_t HighCapitals(const char* text, std::size_t count) {
  std::size_t capitals = 0;
  for (std::size_t at = 0; at < count; at += kChunkSize) {
    for (unsigned high = TopBitMask(LoadChunk(text + at)); high != 0; high &= high - 1) {
      capitals +=
          IsCapital(static_cast<unsigned char>(text[at + static_cast<std::size_t>(std::countr_zero(high))])) ? 1 : 0;
    }
  }
  return capitals;
}

// A lane counts one character of each chunk of a round, up to 255 of them;
// a round is whole steps of four chunks, but for the text's last ones.
constexpr std::size_t kMostChunksARound = 252;

// The capitals A to Z among the `chunks` chunks at `text` (at most 255),
// counted a lane each, four chunks a step; the bits of the chunks are
// gathered in `high`, whose top bits then tell of codes from 128 up.
[[gnu::always_inline]] inline std::size_t AsciiCapitalsInChunks(const char* const text, const std::size_t chunks,
                                                                CharChunk& high) {
  CharChunk lanes{};
  const auto count = [&](const char* chunk_at) {
    const CharChunk chunk = LoadChunk(chunk_at);
    high |= chunk;
    lanes -= UnsignedChunk(InRange<'A', 'Z'>(chunk));  // a lane that holds is 255
  };
  const char* at = text;
  for (const char* const steps_end = text + (chunks & ~std::size_t{3}) * kChunkSize; at != steps_end;
       at += 4 * kChunkSize) {
    count(at);
    count(at + kChunkSize);
    count(at + 2 * kChunkSize);
    count(at + 3 * kChunkSize);
  }
  for (const char* const end = text + chunks * kChunkSize; at != end; at += kChunkSize) count(at);
  return LaneSum(lanes);
}

// MostlyCapitals for a text shorter than a chunk, a character at a time.
// Out of line, so that the compiler does not unroll it into the chunks' path.
[[gnu::noinline]] bool ShortMostlyCapitals(const char* const text, const std::size_t size) {
  std::size_t others = 0;
  for (std::size_t at = 0; at < size; ++at) others += IsCapital(static_cast<unsigned char>(text[at])) ? 0 : 1;
  return others < size / 2;
}

// MostlyCapitals for a text of a chunk or more. Counting stops as soon as
// the answer is known either way: once the others reach half, or once they
// stay below it even if every character not yet counted is one. Each round
// counts as many chunks as could decide it, and a sixteenth more, as a text
// seldom holds only others or only capitals: most take one round. Without
// kBeyondAscii only A to Z are counted, and a round that meets a code from
// 128 up counts the text again with it, where every round looks for the
// CP437 capitals too: so the count of a usual text calls nothing, and keeps
// every value it needs at hand.
template <bool kBeyondAscii>
bool CountedMostlyCapitals(const char* text, std::size_t size);

[[gnu::noinline]] bool MostlyCapitalsBeyondAscii(const char* const text, const std::size_t size) {
  return CountedMostlyCapitals<true>(text, size);
}

template <bool kBeyondAscii>
bool CountedMostlyCapitals(const char* const text, const std::size_t size) {
  const std::size_t enough_others = size / 2;
  std::size_t others = 0;
  std::size_t counted = 0;
  std::size_t chunks_left = size / kChunkSize;
  // The fewest characters that could decide: at first the others, as
  // enough of them are half the text and enough capitals a half and one more.
  std::size_t least = enough_others;
  for (;;) {
    // Whole steps of four chunks.
    const std::size_t wanted = ((least + least / 16) / kChunkSize + 4) & ~std::size_t{3};
    const std::size_t chunks = std::min({wanted, chunks_left, kMostChunksARound});
    CharChunk high{};
    std::size_t capitals = AsciiCapitalsInChunks(text + counted, chunks, high);
    if (TopBitMask(high) != 0) {
      if constexpr (!kBeyondAscii) return MostlyCapitalsBeyondAscii(text, size);
      capitals += HighCapitals(text + counted, chunks * kChunkSize);
    }
    others += chunks * kChunkSize - capitals;
    counted += chunks * kChunkSize;
    chunks_left -= chunks;
    if (others >= enough_others) return false;
    const std::size_t at_most = others + (size - counted);
    if (at_most < enough_others) return true;
    if (chunks_left == 0) break;
    // Neither is zero: the others are below half, and with the rest they are not.
    least = std::min(enough_others - others, at_most - enough_others + 1);
  }
  const std::size_t rest = size - counted;
  if (rest != 0) {
    // The last characters, fewer than a chunk: the chunk that ends with
    // them, its lanes before them left out.
    const char* const last = text + size - kChunkSize;
    const CharChunk chunk = LoadChunk(last);
    constexpr ChunkTest kLaneNumbers = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    const ChunkTest in_rest = kLaneNumbers >= (ChunkTest{} + static_cast<signed char>(kChunkSize - rest));
    std::size_t capitals = LaneSum(CharChunk{} - UnsignedChunk(InRange<'A', 'Z'>(chunk) & in_rest));
    for (unsigned high = ChunkMask(SignedChunk(chunk) & in_rest); high != 0; high &= high - 1) {
      capitals += IsCapital(static_cast<unsigned char>(last[std::countr_zero(high)])) ? 1 : 0;
    }
    others += rest - capitals;
  }
  return others < enough_others;
}

// Whether capitals make up more than half of the `size` characters at `text`:
// whether the others stay fewer than half.
[[gnu::always_inline]] inline bool MostlyCapitals(const char* const text, const std::size_t size) {
  if (size < kChunkSize) return ShortMostlyCapitals(text, size);
  return CountedMostlyCapitals<false>(text, size);
}

// The title case of a chunk's characters one at a time, given which lanes
// follow a blank, for a chunk with codes from 128 up. Out of line, as its
// lanes go through memory, which the chunks' path keeps in registers.
[[gnu::noinline]] CharChunk TitleCasedOneByOne(CharChunk chunk, ChunkTest after_blank) {
  for (std::size_t k = 0; k < kChunkSize; ++k) {
    chunk[k] = after_blank[k] != 0 ? ToCapital(chunk[k]) : ToSmall(chunk[k]);
  }
  return chunk;
}

}  // namespace

void ApplyTitleCase(char* const text, const std::size_t size) {
  if (!MostlyCapitals(text, size)) return;

  // The first character is capitalised like one after a blank, every other
  // letter put in small letters; one that follows a blank is capitalised.
  const auto changed_letter = [](unsigned char c, bool after_blank) {
    return static_cast<char>(after_blank ? ToCapital(c) : ToSmall(c));
  };
  // A chunk's characters changed, given which lanes follow a blank. A chunk
  // with codes from 128 up, where A to Z's case bit does not apply, is
  // changed one character at a time.
  const auto changed_chunk = [&](CharChunk chunk, ChunkTest after_blank) {
    if (TopBitMask(chunk) != 0) [[unlikely]] {
      return TitleCasedOneByOne(chunk, after_blank);
    }
    const CharChunk case_bit = CharChunk{} + ('a' - 'A');
    const ChunkTest letter = InRange<'a', 'z'>(chunk | case_bit);
    // The case bit of a letter flips where it equals the lane's after-blank bit:
    // it is to be clear after a blank and set elsewhere.
    const CharChunk flip = ~(chunk ^ after_blank) & (case_bit & letter);
    return chunk ^ flip;
  };
  const CharChunk blank = CharChunk{} + ' ';
  // Whether a character is a blank does not change with its case, and the
  // change of a character changed already changes nothing: so a chunk may
  // read the characters before it changed or not, and chunks may overlap.
  // The last chunk is changed from the text as it is before any store, and
  // stored last, over the characters before it. The others are stored each
  // once the next one is read, which keeps the reads off bytes that are
  // just being written.
  text[0] = changed_letter(static_cast<unsigned char>(text[0]), true);  // an empty text is left above
  if (size <= kChunkSize) {
    for (std::size_t at = 1; at < size; ++at) {
      text[at] = changed_letter(static_cast<unsigned char>(text[at]), text[at - 1] == ' ');
    }
    return;
  }
  char* const last_at = text + size - kChunkSize;
  const CharChunk last = changed_chunk(LoadChunk(last_at), LoadChunk(last_at - 1) == blank);
  CharChunk changed = changed_chunk(LoadChunk(text + 1), LoadChunk(text) == blank);
  std::size_t at = 1 + kChunkSize;
  for (; at + kChunkSize <= size; at += kChunkSize) {
    const CharChunk chunk = LoadChunk(text + at);
    const ChunkTest after_blank = LoadChunk(text + at - 1) == blank;
    StoreChunk(text + at - kChunkSize, changed);
    changed = changed_chunk(chunk, after_blank);
  }
  StoreChunk(text + at - kChunkSize, changed);
  StoreChunk(last_at, last);
}

}  // namespace kevra
