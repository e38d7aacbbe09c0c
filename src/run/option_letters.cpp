// Look-ups in the table of option letters.
#include "run/option_letters.h"

#include <iterator>

namespace kevra {

const OptionLetter* FindOptionLetter(char letter) {
  for (const OptionLetter& option : kOptionLetters) {
    if (option.letter == letter) return &option;
  }
  return nullptr;
}

std::string OptionLetterList() {
  std::string list;
  constexpr std::size_t kCount = std::size(kOptionLetters);
  for (std::size_t i = 0; i < kCount; ++i) {
    // The joining text goes in front of each letter after the first: with twelve entries, i from 1
    // to 10 adds a blank and i = 11 adds " and ".
    if (i > 0) list += i + 1 == kCount ? " and " : " ";
    list += '/';
    list += kOptionLetters[i].letter;
  }
  return list;
}

}  // namespace kevra
