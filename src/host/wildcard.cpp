// DOS-style wildcard matching over base name and extension.
#include "host/wildcard.h"

namespace kevra {
namespace {

char Fold(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

void SplitAtLastDot(std::string_view text, std::string_view* base, std::string_view* extension) {
  const std::size_t dot = text.rfind('.');
  if (dot == std::string_view::npos) {
    *base = text;
    *extension = {};
  } else {
    *base = text.substr(0, dot);
    *extension = text.substr(dot + 1);
  }
}

bool MatchPart(std::string_view pattern, std::string_view name) {
  std::size_t at = 0;
  for (const char p : pattern) {
    if (p == '*') return true;
    if (p == '?') {
      if (at < name.size()) ++at;
      continue;
    }
    if (at >= name.size() || Fold(name[at]) != Fold(p)) return false;
    ++at;
  }
  return at == name.size();
}

}  // namespace

bool HasWildcard(std::string_view text) { return text.find_first_of("*?") != std::string_view::npos; }

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (Fold(a[i]) != Fold(b[i])) return false;
  }
  return true;
}

bool WildcardMatch(std::string_view pattern, std::string_view name) {
  if (!HasWildcard(pattern)) return EqualsIgnoringCase(pattern, name);
  std::string_view pattern_base, pattern_ext, name_base, name_ext;
  SplitAtLastDot(pattern, &pattern_base, &pattern_ext);
  SplitAtLastDot(name, &name_base, &name_ext);
  return MatchPart(pattern_base, name_base) && MatchPart(pattern_ext, name_ext);
}

}  // namespace kevra
