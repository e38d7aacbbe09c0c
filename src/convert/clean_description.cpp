// Clean-up of a description: line noise removed in one pass, then the
// decoration at its start stripped.
#include <algorithm>
#include <array>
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

}  // namespace

std::string CleanDescription(std::string_view text) {
  std::string cleaned;
  cleaned.reserve(std::min(text.size(), kMaxTextLength));

  // The last two characters dropped or appended; starting with a blank makes
  // leading blanks vanish.
  unsigned char last = ' ';
  unsigned char before_last = '.';
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    const CharClass kind = kClasses[c];
    if (kind == CharClass::kDiscarded || (c == ' ' && last == ' ')) continue;
    const bool repeated =
        c == last && ((c == before_last && kind != CharClass::kDigit) || kind == CharClass::kDropSet);
    // A text cannot outgrow the text limit; characters beyond it are left out.
    if (!repeated && cleaned.size() < kMaxTextLength) cleaned.push_back(ch);
    before_last = last;
    last = c;
  }

  const std::size_t first_kept = cleaned.find_first_not_of(kStripSet);
  cleaned.erase(0, first_kept == std::string::npos ? cleaned.size() : first_kept);
  return cleaned;
}

}  // namespace kevra
