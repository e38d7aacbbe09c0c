// Builders of file-list lines and of the list records they give, for lists
// laid out as /N1-12 /S14-8 /T23-8 /D32.
#pragma once

#include <string>

namespace kevra::testing {

// A first line: name in columns 1-13, size right-aligned in 14-21, date in
// 23-30, description from 32; no line end.
std::string FirstLine(const std::string& name, const std::string& size, const std::string& date,
                      const std::string& description);

// A continuation line: 31 blanks, then the text from column 32; no line end.
std::string Continuation(const std::string& text);

// The record of an entry whose description fits on one line.
std::string Listed(const std::string& name, const std::string& size, const std::string& date, const std::string& text);

}  // namespace kevra::testing
