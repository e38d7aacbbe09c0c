// Cleans an entry's description of line noise, wraps and justifies it to 41
// columns and builds the entry's list records.
#pragma once

#include <cstdint>
#include <string_view>

#include "convert/list_records.h"

namespace kevra {

// Room the clean-up may write to beyond the characters it keeps: it stores
// sixteen characters at a time, and moves them back over those it leaves out.
inline constexpr std::size_t kCleanSlack = 32;

// The clean-up pass and the leading strip, into `out`: codes 0 to 27 and from
// 125 up removed (28 to 31 stay, and so do the CP437 letters 128 to 168 and
// 225), blank runs collapsed, repeated characters cut, leading decoration
// stripped. A word holding "://" or "www." (any case) is a web address: it
// loses only codes 0 to 27 and from 127 up, the same letters aside. The result is
// cut to its first `enough` characters, and the text is read only as far as
// they need. `out` holds the smallest of `enough`, the text's length and the
// text limit, plus kCleanSlack; the result's length is returned.
std::size_t CleanDescriptionInto(std::string_view text, char* out, std::size_t enough);

// Builds the list records of one entry, 1 to the returned count (0 to 19):
// the header's first 34 characters then the first wrapped line, 34 blanks then
// each further one, each line padded with blanks and ended by CR LF. `text`
// carries the caller's closing blank. Sets records.description_cut when text
// is left over after the last record.
std::int16_t WrapDescription(std::string_view text, std::string_view header, ListRecords& records);

}  // namespace kevra
