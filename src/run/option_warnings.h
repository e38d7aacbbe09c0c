// Warnings about what the option scan passes over or reads by surprise; they
// change nothing in how the options are read.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kevra {

// One line per warning (without the "kevra: " prefix) for the option text:
// an option word whose letter is no option letter, a further "/F"
// word, and each option code that the scan finds inside the "/F" path. The
// words are found in `option_text`, as the scan reads it, and quoted from
// `typed_option_text`, the same text as typed.
std::vector<std::string> OptionWarnings(std::string_view option_text, std::string_view typed_option_text);

}  // namespace kevra
