// DOS-style wildcard matching over base name and extension.
#include "host/wildcard.h"

#include "host/code_page_437.h"

namespace kevra {
namespace {

// Compares names byte by byte, with the case folding passed as a template argument so that the
// ASCII and CP437 entry points share one algorithm. Match compares whole texts when the pattern
// holds no wildcard; otherwise it splits both at the last dot and needs both parts to match. The
// parts are views into the caller's text, so nothing is copied.
char Fold(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
char FoldCp437(char c) { return static_cast<char>(Cp437Small(static_cast<unsigned char>(c))); }

// A text without a dot gets an empty extension, so "*.*" matches "README" but "*" alone does not
// match "A.TXT".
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

template <char (*kFold)(char)>
bool MatchPart(std::string_view pattern, std::string_view name) {
  std::size_t at = 0;
  for (const char p : pattern) {
    // Whatever follows the star in this part is ignored: "a*z" matches "abc".
    if (p == '*') return true;
    if (p == '?') {
      if (at < name.size()) ++at;
      continue;
    }
    if (at >= name.size() || kFold(name[at]) != kFold(p)) return false;
    ++at;
  }
  return at == name.size();
}

template <char (*kFold)(char)>
bool Equal(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (kFold(a[i]) != kFold(b[i])) return false;
  }
  return true;
}

template <char (*kFold)(char)>
bool Match(std::string_view pattern, std::string_view name) {
  if (!HasWildcard(pattern)) return Equal<kFold>(pattern, name);
  std::string_view pattern_base, pattern_ext, name_base, name_ext;
  SplitAtLastDot(pattern, &pattern_base, &pattern_ext);
  SplitAtLastDot(name, &name_base, &name_ext);
  return MatchPart<kFold>(pattern_base, name_base) && MatchPart<kFold>(pattern_ext, name_ext);
}

}  // namespace

bool HasWildcard(std::string_view text) {
  // Two searches for one character each: find_first_of would look for each
  // character of the set at every position in turn.
  return text.find('*') != std::string_view::npos || text.find('?') != std::string_view::npos;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) { return Equal<Fold>(a, b); }

bool WildcardMatch(std::string_view pattern, std::string_view name) { return Match<Fold>(pattern, name); }

bool EqualsIgnoringCp437Case(std::string_view a, std::string_view b) { return Equal<FoldCp437>(a, b); }

bool Cp437WildcardMatch(std::string_view pattern, std::string_view name) { return Match<FoldCp437>(pattern, name); }

}  // namespace kevra
