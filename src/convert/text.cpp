// The text primitives, each failing as the listing's text rules demand.
#include "convert/text.h"

#include <algorithm>

#include "host/run_error.h"

namespace kevra {

std::string Cut(std::string_view text, int start, int count) {
  if (start < 1 || count < 0) throw RunError(err::kIllegalFunctionCall);
  const std::size_t from = static_cast<std::size_t>(start) - 1;
  if (from >= text.size()) return {};
  return std::string(text.substr(from, static_cast<std::size_t>(count)));
}

std::string CutToEnd(std::string_view text, int start) {
  if (start < 1) throw RunError(err::kIllegalFunctionCall);
  const std::size_t from = static_cast<std::size_t>(start) - 1;
  if (from >= text.size()) return {};
  return std::string(text.substr(from));
}

std::string Trim(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(' ');
  return std::string(text.substr(first, last - first + 1));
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

void AppendPiece(std::string& text, std::string_view line, int start) {
  if (start < 1) throw RunError(err::kIllegalFunctionCall);
  const std::size_t from = static_cast<std::size_t>(start) - 1;
  std::string_view piece = line.substr(std::min(from, line.size()));
  const std::size_t first = piece.find_first_not_of(' ');
  if (first == std::string_view::npos) {
    piece = {};
  } else {
    piece = piece.substr(first, piece.find_last_not_of(' ') - first + 1);
  }
  const bool joining_blank = !text.empty() && text.back() != ' ';
  const std::size_t length = text.size() + (joining_blank ? 1 : 0) + piece.size() + 1;
  if (length > kMaxTextLength) throw RunError(err::kIllegalFunctionCall);
  // Only the reserve can fail (out of memory), and it leaves the text as it was.
  text.reserve(length);
  if (joining_blank) text.push_back(' ');
  text.append(piece).push_back(' ');
}

}  // namespace kevra
