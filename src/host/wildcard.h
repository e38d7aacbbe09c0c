// Case-insensitive matching of a host name against a DOS name pattern: with
// A-Z folded onto a-z, or with CP437's case pairs folded as well.
#pragma once

#include <string_view>

namespace kevra {

bool HasWildcard(std::string_view text);

// Without * or ? the pattern must equal the whole name. With them, pattern and
// name are split at their last dot into base and extension and matched part by
// part: "?" matches any one character, or nothing at the end of its part; "*"
// matches the rest of its part.
bool WildcardMatch(std::string_view pattern, std::string_view name);

// Byte comparison with A-Z folded onto a-z.
bool EqualsIgnoringCase(std::string_view a, std::string_view b);

// As WildcardMatch and EqualsIgnoringCase for a name in CP437: the eight
// case pairs beyond ASCII (Ç ç, Ä ä, ...) fold as A-Z does.
bool Cp437WildcardMatch(std::string_view pattern, std::string_view name);
bool EqualsIgnoringCp437Case(std::string_view a, std::string_view b);

}  // namespace kevra
