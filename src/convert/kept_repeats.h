// Repeats that the clean-up keeps although its repeat rules would cut them:
// the "++" of a name such as "C++", and the letters of a Roman numeral or of
// "WWW".
#pragma once

#include <cstddef>
#include <string_view>

#include "convert/letters.h"

namespace kevra {

class KeptRepeats {
 public:
  explicit KeptRepeats(std::string_view text) : text_(text) {}

  // Whether the character at `at`, which repeats the history's last
  // character and which a repeat rule would drop, is appended instead:
  // - a "+" after a "+" that follows a letter or a digit;
  // - a letter of a word made only of the capitals I, V and X, or of the
  //   word "WWW" in any case. A word runs between blanks or the ends of the
  //   text and may end in one of . , ; : ! ? )
  // `at` may not go back from one call to the next.
  bool Keeps(std::size_t at, unsigned char before_last) {
    const auto c = static_cast<unsigned char>(text_[at]);
    if (c == '+') return IsLetterOrDigit(before_last);
    return IsLetter(c) && c == before_last && InKeptWord(at);
  }

 private:
  bool InKeptWord(std::size_t at);

  std::string_view text_;
  // The word last looked at, [begin, end), and whether it keeps its letters.
  std::size_t word_begin_ = 0;
  std::size_t word_end_ = 0;
  bool word_kept_ = false;
};

}  // namespace kevra
