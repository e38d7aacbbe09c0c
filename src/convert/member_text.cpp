// Splitting a description member into lines and stripping its ANSI escapes.
#include "convert/member_text.h"

#include <algorithm>
#include <string>

#include "convert/character_set.h"
#include "convert/text.h"

namespace kevra {
namespace {

constexpr char kCtrlZ = '\x1A';
constexpr char kEscape = '\x1B';

// The line without its ANSI escape sequences.
std::string WithoutEscapes(std::string_view line) {
  std::string kept;
  kept.reserve(line.size());
  std::size_t at = 0;
  while (at < line.size()) {
    if (line[at] != kEscape || at + 1 >= line.size() || line[at + 1] != '[') {
      kept.push_back(line[at++]);
      continue;
    }
    std::size_t end = at + 2;
    while (end < line.size() && line[end] >= 0x20 && line[end] <= 0x3F) ++end;
    // Without its final byte the sequence runs to the end of the line.
    if (end >= line.size() || line[end] < 0x40 || line[end] > 0x7E) break;
    at = end + 1;
  }
  return kept;
}

}  // namespace

std::size_t AppendMemberText(std::string_view member, char* text, std::size_t length) {
  member = member.substr(0, member.find(kCtrlZ));
  // The member read is all of it that decides; a sequence cut where the
  // reading stopped makes it CP437.
  std::string converted;
  if (ProbeCharacterSet(member, false) == CharacterSet::kUtf8) {
    AppendUtf8AsCp437(member, converted);
    member = converted;
  }
  std::size_t at = 0;
  while (at < member.size()) {
    const std::size_t end = std::min(member.find_first_of("\r\n", at), member.size());
    length = AppendPiece(text, length, WithoutEscapes(member.substr(at, end - at)), 1);
    // CR LF is one line end; so is a CR or an LF alone.
    at = end + (member.compare(end, 2, "\r\n") == 0 ? 2 : 1);
  }
  return length;
}

}  // namespace kevra
