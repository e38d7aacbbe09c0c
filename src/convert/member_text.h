// The text of an archive's description member made into description pieces,
// as continuation lines give them.
#pragma once

#include <cstddef>
#include <string_view>

namespace kevra {

// Appends the lines of `member` to the `length` characters at `text` (room
// for kMaxTextLength) and returns the new length. A Ctrl-Z ends the member
// (a SAUCE record behind it is not read); a member in UTF-8 (the character
// set of a list, decided by all the member holds, where a sequence cut at its
// end means CP437) is converted to CP437; CR LF, LF and CR end its lines, and
// a line end at its end opens no further line; an ANSI escape sequence (ESC
// "[", bytes from 0x20 to 0x3F, one final byte from 0x40 to 0x7E) is removed
// whole, an unterminated one to the end of its line; each line is then
// trimmed and appended as a continuation piece is, with one blank. The
// member's text is at most a few KiB, so the description's room always holds it.
std::size_t AppendMemberText(std::string_view member, char* text, std::size_t length);

}  // namespace kevra
