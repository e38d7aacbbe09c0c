// The text primitives, each failing as the listing's text rules demand.
#include "convert/text.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "host/run_error.h"

namespace kevra {

// Columns counted from 1 become offsets from 0, and a bad start, a negative count or a result over
// kMaxTextLength throws before any character is written. The appending functions work in the
// caller's storage and hand back the new length, which the caller must pass to the next call.
std::string_view CutView(std::string_view text, int start, int count) {
  if (start < 1 || count < 0) throw RunError(err::kIllegalFunctionCall);
  const std::size_t from = static_cast<std::size_t>(start) - 1;
  // Past the end, substr would throw std::out_of_range, so an empty view is returned first.
  if (from >= text.size()) return {};
  return text.substr(from, static_cast<std::size_t>(count));
}

std::string_view CutToEndView(std::string_view text, int start) {
  if (start < 1) throw RunError(err::kIllegalFunctionCall);
  const std::size_t from = static_cast<std::size_t>(start) - 1;
  if (from >= text.size()) return {};
  return text.substr(from);
}

std::string TrimRight(std::string_view text) {
  const std::size_t last = text.find_last_not_of(' ');
  if (last == std::string_view::npos) return {};
  return std::string(text.substr(0, last + 1));
}

std::string UpperCase(std::string_view text) {
  std::string result(text);
  for (char& c : result) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return result;
}

std::string Join(std::string_view a, std::string_view b) {
  if (a.size() + b.size() > kMaxTextLength) throw RunError(err::kIllegalFunctionCall);
  std::string result;
  result.reserve(a.size() + b.size());
  result.append(a).append(b);
  return result;
}

std::size_t AddClosingBlank(char* text, std::size_t length) {
  if (length + 1 > kMaxTextLength) throw RunError(err::kIllegalFunctionCall);
  text[length] = ' ';
  return length + 1;
}

std::size_t AppendPiece(char* text, std::size_t length, std::string_view line, int start) {
  if (start < 1) throw RunError(err::kIllegalFunctionCall);
  const std::size_t from = static_cast<std::size_t>(start) - 1;
  const std::string_view piece =
      from < line.size() ? TrimView({line.data() + from, line.size() - from}) : std::string_view{};
  // An empty piece still takes both blanks: "AB" with a blank line becomes "AB" and two blanks,
  // length 4.
  const bool joining_blank = length > 0 && text[length - 1] != ' ';
  // Counts the joining and the closing blank too: length 5 without a final blank and a piece of 3
  // need 5 + 1 + 3 + 1 = 10.
  if (length + (joining_blank ? 1 : 0) + piece.size() + 1 > kMaxTextLength) {
    throw RunError(err::kIllegalFunctionCall);
  }
  if (joining_blank) text[length++] = ' ';
  std::copy(piece.begin(), piece.end(), text + length);
  length += piece.size();
  text[length] = ' ';
  return length + 1;
}

}  // namespace kevra
