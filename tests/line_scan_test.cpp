// The parts of the gathering's line scan tell what the plain byte-by-byte
// reading of a line tells: where its text begins, where its first byte below
// 27 or from 128 up lies, and how its end was written.
#include "convert/line_scan.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "host/input_file.h"

namespace kevra {
namespace {

// `text` in storage as the read buffer holds a line: a NUL behind it, then
// 31 readable bytes, here of text that no scan may take for the line's.
std::vector<char> Buffered(const std::string& text) {
  std::vector<char> storage(text.begin(), text.end());
  storage.push_back('\0');
  storage.insert(storage.end(), 31, 'z');
  return storage;
}

std::size_t PlainFirstNonBlank(const std::string& line) {
  std::size_t at = 0;
  while (at < line.size() && line[at] == ' ') ++at;
  return at;
}

TEST(ColumnProbeTest, HoldsJustWhenTheTextStartsAtAColumnInReach) {
  for (std::size_t column = 2; column <= 40; ++column) {
    const ColumnProbe probe(column);
    const bool in_reach = column >= 16 && column <= 31;
    for (std::size_t blanks = 0; blanks <= 45; ++blanks) {
      for (const std::string& rest : {std::string("text"), std::string(), std::string("\r\n"), std::string("x ")}) {
        const std::string line = std::string(blanks, ' ') + rest;
        const std::vector<char> storage = Buffered(line);
        const bool at_column = PlainFirstNonBlank(line) == column && column <= line.size();
        EXPECT_EQ(probe.TextAtColumn(storage.data()), in_reach && at_column)
            << "column " << column << ", " << blanks << " blanks, then \"" << rest << "\"";
        EXPECT_EQ(FirstNonBlank(storage.data()), PlainFirstNonBlank(line));
      }
    }
  }
}

TEST(ColumnProbeTest, SeesABlankOrOtherByteAnywhereBeforeTheColumn) {
  const ColumnProbe probe(31);
  for (std::size_t place = 0; place < 31; ++place) {
    std::string line = std::string(31, ' ') + "text\r\n";
    line[place] = '-';
    EXPECT_FALSE(probe.TextAtColumn(Buffered(line).data())) << place;
  }
  EXPECT_TRUE(probe.TextAtColumn(Buffered(std::string(31, ' ') + "text\r\n").data()));
}

TEST(CopyToFirstMarkTest, StopsAtTheFirstByteBelow27OrFrom128Up) {
  for (std::size_t length = 0; length < 70; ++length) {
    for (const char mark : {'\r', '\n', '\0', '\x1a', '\t', '\x80', '\xff'}) {
      const std::string line = std::string(length, 'a') + mark + "bc";
      const std::vector<char> storage = Buffered(line);
      std::vector<char> copy(storage.size() + 16, '#');
      EXPECT_EQ(CopyToFirstMark(storage.data(), copy.data()), length);
      EXPECT_EQ(std::string(copy.data(), length + 1), line.substr(0, length + 1));
    }
  }
}

TEST(IsCrLfTest, TellsTheUsualLineEnd) {
  EXPECT_TRUE(IsCrLf("\r\n"));
  EXPECT_FALSE(IsCrLf("\r"));
  EXPECT_FALSE(IsCrLf("\n\r"));
  EXPECT_FALSE(IsCrLf("\rx"));
  EXPECT_FALSE(IsCrLf("\n"));
}

TEST(LineEndBeforeTest, TellsTheEndOfALineFromTheNextLinesStart) {
  const std::string lines = "ab\r\ncd\nef\rgh\r\n\r\n\n\rij";
  // The start of each line and of the one after it, as the buffered reads end them.
  const std::vector<std::pair<std::size_t, std::size_t>> taken = {{0, 4},   {4, 7},   {7, 10}, {10, 14},
                                                                  {14, 16}, {16, 17}, {17, 18}};
  const std::vector<std::size_t> ends = {2, 1, 1, 2, 2, 1, 1};
  for (std::size_t i = 0; i < taken.size(); ++i) {
    const char* const line = lines.data() + taken[i].first;
    const char* const next = lines.data() + taken[i].second;
    EXPECT_EQ(InputFile::LineEndBefore(line, next), ends[i]) << i;
    const std::size_t length = taken[i].second - taken[i].first - ends[i];
    EXPECT_EQ(InputFile::BufferedLineEnd(line + length, lines.data() + lines.size()), ends[i]) << i;
  }
}

}  // namespace
}  // namespace kevra
