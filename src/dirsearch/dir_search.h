// The directory lookup module: find first / find next over a directory and
// accessors for the match, which never prompt and never raise.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "host/dir_services.h"

namespace kevra {

inline constexpr std::size_t kSearchNameRoom = 79;

// Module state: exists once and is all zero at program start.

// The find record of the last find call, written while it is the transfer area.
extern std::array<std::uint8_t, kFindRecordSize> SearchArea;
// The search text of the current find first as the host receives it, zero-terminated.
extern std::array<char, kSearchNameRoom + 1> SearchName;
// 0, or the device code of the last failure reported during the current find call, plus 1.
extern std::uint8_t CriticalErrorCode;
// The critical-error handler in force when the current find call began.
extern CriticalErrorProc SavedCriticalErrorHandler;

// Records the device code plus 1 and answers ignore.
void CriticalErrorHandler(std::uint8_t& device_code, std::uint8_t& answer);

// Copies at most the first 79 characters of `search_text` into SearchName,
// followed by a zero byte.
void MakeSearchName(const std::string& search_text);

// Starts a search. `error_code` receives 0 with the first match in SearchArea,
// 3 for an empty text or an unresolvable path, 2 or 18 when nothing matches, or
// the device code plus 19 when a device failed during the search.
void DirFindFirst(const std::string& search_text, const std::int16_t& attribute_mask, std::int16_t& error_code);
// Continues the last search: 0 with the next match, 18 after the last, or the
// device code plus 19.
void DirFindNext(std::int16_t& error_code);

// Accessors of SearchArea: plain reads, callable any number of times.
void DirGetAttr(std::int16_t& attribute);
// Nothing happens for a buffer shorter than 12; otherwise the name is copied
// over the buffer's first characters and `count` receives its length.
void DirGetName(std::string& buffer, std::int16_t& count);
void DirGetSize(std::int32_t& size);
void DirGetSizeWords(std::int16_t& low_word, std::int16_t& high_word);
void DirGetTime(std::int16_t& hour, std::int16_t& minute, std::int16_t& second);
void DirGetDate(std::int16_t& month, std::int16_t& day, std::int16_t& year);

}  // namespace kevra
