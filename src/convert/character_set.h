// Which character set a list is written in, and its text converted to the
// CP437 of the listing. The table itself and the conversions live with the
// host, whose console and directory names use them too.
#pragma once

#include <cstddef>
#include <string_view>

#include "host/code_page_437.h"

namespace kevra {

enum class CharacterSet { kCp437, kUtf8 };

// How many bytes at the start of a list tell its character set.
inline constexpr std::size_t kCharacterSetProbeSize = std::size_t{64} * 1024;

// kUtf8 when `head` begins with the byte-order mark EF BB BF, or when it is
// valid UTF-8 and holds at least one whole character beyond ASCII; one
// sequence cut at the end of `head` is allowed only when `text_goes_on` (the
// list goes on past it), and it counts as no character. Zero bytes are just
// bytes. kCp437 otherwise.
CharacterSet ProbeCharacterSet(std::string_view head, bool text_goes_on);

// Whether `text` is valid UTF-8 holding a character beyond ASCII: a line a
// CP437 list would not hold in practice, as its letters are single bytes.
bool IsUtf8BeyondAscii(std::string_view text);

// The conversion of a UTF-8 line, as the host declares it: appends `text`
// converted to CP437 and returns how many characters were dropped (combining
// accents dropped count, byte-order marks do not).
//   std::size_t AppendUtf8AsCp437(std::string_view text, std::string& out);
// The table to Unicode, for showing CP437 on a UTF-8 terminal:
//   char32_t Cp437ToUnicode(unsigned char code);

}  // namespace kevra
