// Clean-up of a description: line noise removed in one pass, sparing web
// addresses, then the decoration at its start stripped.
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

// A word of the description that holds a web address: [begin, end).
struct AddressWord {
  std::size_t begin;
  std::size_t end;
};

// Finds the words of a text (runs of characters other than blanks) that hold
// "://" or "www." in any case: web addresses, which the clean-up keeps as
// written. The text is searched in order and only a little ahead of where it
// is asked about, so a caller that needs only its start reads only its start.
class AddressWords {
 public:
  explicit AddressWords(std::string_view text) : text_(text) {}

  // The first address word that ends after `at`. When none is found before
  // the point the search has reached, an empty word there, to ask again at.
  // `at` may not go back from one call to the next.
  AddressWord After(std::size_t at) {
    constexpr std::size_t kNone = std::string_view::npos;
    for (;;) {
      if (searched_ >= text_.size()) return {kNone, kNone};
      const std::size_t from = searched_;
      // The search ends at a blank, so no word is cut in two.
      const std::size_t horizon = std::min(text_.find(' ', std::max(at, from) + kSearchAhead), text_.size());
      const std::size_t mark = FirstMark(from, horizon);
      if (mark == kNone) {
        searched_ = horizon;
        return {horizon, horizon};
      }
      // `from` is the text's start or a blank, so the word starts at or after it.
      const std::size_t blank_before = text_.rfind(' ', mark);
      const AddressWord word = {blank_before == kNone ? 0 : blank_before + 1,
                                std::min(text_.find(' ', mark), text_.size())};
      searched_ = word.end;
      if (word.end > at) return word;
    }
  }

 private:
  static constexpr std::size_t kSearchAhead = 256;

  static bool IsW(char c) { return c == 'w' || c == 'W'; }

  // Where the first "://" or "www." that starts in [from, horizon) starts, or npos.
  std::size_t FirstMark(std::size_t from, std::size_t horizon) const {
    const std::string_view part = text_.substr(from, horizon - from + 3);
    std::size_t mark = part.find("://");
    // Only a "www." that starts before the "://" can come first.
    const std::size_t last_dot = mark == std::string_view::npos ? part.size() : mark + 3;
    for (std::size_t dot = part.find('.', 3); dot < last_dot; dot = part.find('.', dot + 1)) {
      if (IsW(part[dot - 3]) && IsW(part[dot - 2]) && IsW(part[dot - 1])) {
        mark = dot - 3;
        break;
      }
    }
    return mark < horizon - from ? from + mark : std::string_view::npos;
  }

  std::string_view text_;
  std::size_t searched_ = 0;  // every address word before this has been found
};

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
  // The rules for one character outside a web address.
  const auto clean = [&](char ch) {
    const auto c = static_cast<unsigned char>(ch);
    const CharClass kind = kClasses[c];
    if (kind == CharClass::kDiscarded) return;
    if (c == last) {
      if (c == ' ') return;  // a further blank of a run is discarded, not dropped
      const bool repeated = kind == CharClass::kDropSet || (c == before_last && kind != CharClass::kDigit);
      if (!repeated && out != limit) *out++ = ch;
    } else if (out != limit) {
      *out++ = ch;
    }
    before_last = last;
    last = c;
  };
  // An address loses only control characters and codes from 127 up: its
  // repeated slashes, "www" and "~" are what make it work.
  const auto keep_address_character = [&](char ch) {
    const auto c = static_cast<unsigned char>(ch);
    if (c <= 27 || c >= 127) return;
    if (out != limit) *out++ = ch;
    before_last = last;
    last = c;
  };

  AddressWords addresses(text);
  AddressWord address = {0, 0};  // the next one, asked for again at its end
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
      if (stop <= address.begin) {
        for (; at < stop; ++at) clean(text[at]);
        continue;
      }
      for (; at < stop; ++at) {
        if (at >= address.end) address = addresses.After(at);
        if (at >= address.begin) {
          keep_address_character(text[at]);
        } else {
          clean(text[at]);
        }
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
