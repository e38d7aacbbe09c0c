// The probe that tells a UTF-8 list from a CP437 one.
#include "convert/character_set.h"

#include "convert/text.h"

namespace kevra {

CharacterSet ProbeCharacterSet(std::string_view head, bool text_goes_on) {
  if (head.starts_with("\xEF\xBB\xBF")) return CharacterSet::kUtf8;
  bool beyond_ascii = false;
  for (std::size_t at = 0; at < head.size();) {
    // ASCII, most of a list, goes sixteen bytes at a time.
    if (at + kChunkSize <= head.size() && TopBitMask(LoadChunk(head.data() + at)) == 0) {
      at += kChunkSize;
      continue;
    }
    if (static_cast<unsigned char>(head[at]) < 0x80) {
      ++at;
      continue;
    }
    const Utf8Step step = ReadUtf8(head, at);
    if (step.kind == Utf8Step::Kind::kCut && text_goes_on) break;
    if (step.kind != Utf8Step::Kind::kValid) return CharacterSet::kCp437;
    beyond_ascii = beyond_ascii || step.length > 1;
    at += step.length;
  }
  return beyond_ascii ? CharacterSet::kUtf8 : CharacterSet::kCp437;
}

bool IsUtf8BeyondAscii(std::string_view text) {
  bool beyond_ascii = false;
  return HoldsCodeFrom128(text) && IsValidUtf8(text, &beyond_ascii) && beyond_ascii;
}

}  // namespace kevra
