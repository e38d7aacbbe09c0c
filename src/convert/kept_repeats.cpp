// Telling names and numerals from line noise where the repeat rules apply.
#include "convert/kept_repeats.h"

#include <algorithm>

namespace kevra {
namespace {

bool IsRomanNumeral(std::string_view word) {
  return !word.empty() && word.find_first_not_of("IVX") == std::string_view::npos;
}

bool IsWww(std::string_view word) {
  return word.size() == 3 && std::all_of(word.begin(), word.end(), [](char c) { return c == 'w' || c == 'W'; });
}

}  // namespace

bool KeptRepeats::InKeptWord(std::size_t at) {
  if (at >= word_begin_ && at < word_end_) return word_kept_;
  // Each word is looked at once: the next call is at or after `at`.
  const std::size_t blank_before = text_.rfind(' ', at);
  word_begin_ = blank_before == std::string_view::npos ? 0 : blank_before + 1;
  word_end_ = std::min(text_.find(' ', at), text_.size());
  std::string_view word = text_.substr(word_begin_, word_end_ - word_begin_);
  if (!word.empty() && std::string_view(".,;:!?)").find(word.back()) != std::string_view::npos) {
    word.remove_suffix(1);
  }
  word_kept_ = IsRomanNumeral(word) || IsWww(word);
  return word_kept_;
}

}  // namespace kevra
