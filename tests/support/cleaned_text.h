// The description clean-up as a string, for tests that compare its result:
// the entry loop's own clean-up into storage of the right size.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kevra::testing {

// The first `enough` characters of the cleaned `text`.
std::string Cleaned(std::string_view text, std::size_t enough = std::string::npos);

}  // namespace kevra::testing
