// Clean-up of a description: line noise removed in one pass, then the
// decoration at its start stripped.
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "convert/text.h"
#include "convert/wrap_description.h"

namespace kevra {

namespace {

enum class CharClass : unsigned char {
  kPlain,      // kept unless it repeats twice in a row
  kDiscarded,  // control characters and codes from 125 up, gone without a trace
  kDropSet,    // decoration that may not repeat even once
  kDigit,      // digit runs stay whole
};

// Punctuation that is cut to a single character when it repeats.
constexpr std::string_view kDropSet = "-><=_.*+|\\/&^%$#@!~:;}]";
// Characters removed from the start of the cleaned text.
constexpr std::string_view kStripSet = " -><=_.*+|\\/&^%$#@!~:;}][\"";

constexpr std::array<CharClass, 256> MakeClasses() {
  std::array<CharClass, 256> classes{};
  for (unsigned char c : kDropSet) classes[c] = CharClass::kDropSet;
  for (int c = '0'; c <= '9'; ++c) classes[static_cast<std::size_t>(c)] = CharClass::kDigit;
  // Discarding outranks the drop set, which is why "}" and "~" never reach it.
  for (int c = 0; c <= 27; ++c) classes[static_cast<std::size_t>(c)] = CharClass::kDiscarded;
  for (int c = 125; c <= 255; ++c) classes[static_cast<std::size_t>(c)] = CharClass::kDiscarded;
  return classes;
}

constexpr std::array<CharClass, 256> kClasses = MakeClasses();

// Characters of the text read between two checks of whether enough is kept.
constexpr std::size_t kSlice = 256;

// Whether all eight characters of `word` (in memory order) are appended: none
// is discarded and none equals the one before it, `last` before the first.
// Then no rule applies and the last two become the history.
bool AllAppended(std::uint64_t word, unsigned char last) {
  static_assert(std::endian::native == std::endian::little);
  constexpr std::uint64_t kOnes = 0x0101010101010101U;
  constexpr std::uint64_t kHigh = 0x8080808080808080U;
  const std::uint64_t below_28 = (word - kOnes * 28) & ~word & kHigh;
  const std::uint64_t from_125 = (((word & ~kHigh) + kOnes * 3) | word) & kHigh;
  const std::uint64_t diff = word ^ ((word << 8) | last);
  const std::uint64_t repeat = (diff - kOnes) & ~diff & kHigh;
  return (below_28 | from_125 | repeat) == 0;
}

}  // namespace

std::string CleanDescription(std::string_view text, std::size_t enough) {
  // Sized once for the longest possible result and cut back afterwards, so
  // the loop stores without growing the string.
  std::string cleaned(std::min(text.size(), kMaxTextLength), '\0');
  char* const begin = cleaned.data();
  char* out = begin;
  // A text cannot outgrow the text limit; characters beyond it are left out.
  char* const limit = begin + cleaned.size();

  // The last two characters dropped or appended; starting with a blank makes
  // leading blanks vanish.
  unsigned char last = ' ';
  unsigned char before_last = '.';
  // Where the stripped result starts, once a kept character shows it.
  std::size_t first_kept = std::string::npos;
  std::size_t stripped_up_to = 0;
  std::size_t at = 0;
  while (at < text.size()) {
    // Slices let a caller who needs only the start of the result stop early.
    const std::size_t slice_end = std::min(text.size(), at + kSlice);
    while (at < slice_end) {
      if (slice_end - at >= 8 && limit - out >= 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, text.data() + at, sizeof word);
        if (AllAppended(word, last)) {
          std::memcpy(out, &word, sizeof word);
          out += 8;
          at += 8;
          before_last = static_cast<unsigned char>(word >> 48);
          last = static_cast<unsigned char>(word >> 56);
          continue;
        }
      }
      const std::size_t stop = std::min(slice_end, at + 8);
      for (; at < stop; ++at) {
        const char ch = text[at];
        const auto c = static_cast<unsigned char>(ch);
        const CharClass kind = kClasses[c];
        if (kind == CharClass::kDiscarded) continue;
        if (c == last) {
          if (c == ' ') continue;  // a further blank of a run is discarded, not dropped
          const bool repeated = kind == CharClass::kDropSet || (c == before_last && kind != CharClass::kDigit);
          if (!repeated && out != limit) *out++ = ch;
        } else if (out != limit) {
          *out++ = ch;
        }
        before_last = last;
        last = c;
      }
    }
    const auto kept = static_cast<std::size_t>(out - begin);
    if (first_kept == std::string::npos) {
      const std::size_t found = std::string_view(begin, kept).find_first_not_of(kStripSet, stripped_up_to);
      stripped_up_to = kept;
      first_kept = found;
    }
    if (first_kept != std::string::npos && kept - first_kept >= enough) break;
  }
  cleaned.resize(static_cast<std::size_t>(out - begin));

  const std::size_t first = cleaned.find_first_not_of(kStripSet);
  cleaned.erase(0, first == std::string::npos ? cleaned.size() : first);
  if (cleaned.size() > enough) cleaned.resize(enough);
  return cleaned;
}

}  // namespace kevra
