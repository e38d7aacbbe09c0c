// Builders of file-list lines and of the list records they give, for lists
// laid out as /N1-12 /S14-8 /T23-8 /D32.
#pragma once

#include <string>
#include <vector>

namespace kevra::testing {

// The column options of such a list.
inline const std::vector<std::string> kColumns = {"/N1-12", "/S14-8", "/T23-8", "/D32"};

// The arguments of a run from `input` to `output` with kColumns, then `extra`.
std::vector<std::string> Arguments(const std::string& input, const std::string& output,
                                   const std::vector<std::string>& extra = {});

// One entry of a first line and a continuation line, and the two list
// records it gives: the description title-cased, wrapped and justified.
inline const std::string kGameList =
    "GAME.ZIP      123,456 03-15-94 GREAT NEW GAME FOR ALL\r\n"
    "                               (SHAREWARE) BY THE AUTHOR\r\n";
inline const std::string kGameRecords =
    "GAME.ZIP        123456  03-15-94  Great New Game For All (shareware) By The \r\n"
    "                                  Author                                    \r\n";
// A second entry to follow it, whose small letters stay as they are, and its
// one list record.
inline const std::string kToolList =
    "UTIL.ZIP          512 12-31-99 a tiny tool\r\n"
    "                               for sysops\r\n";
inline const std::string kToolRecord =
    "UTIL.ZIP           512  12-31-99  a tiny tool for sysops                    \r\n";

// A first line: name in columns 1-13, size right-aligned in 14-21, date in
// 23-30, description from 32; no line end.
std::string FirstLine(const std::string& name, const std::string& size, const std::string& date,
                      const std::string& description);

// A continuation line: 31 blanks, then the text from column 32; no line end.
std::string Continuation(const std::string& text);

// The record of an entry whose description fits on one line.
std::string Listed(const std::string& name, const std::string& size, const std::string& date, const std::string& text);

}  // namespace kevra::testing
