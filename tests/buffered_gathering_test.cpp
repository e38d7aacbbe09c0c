// The gathering's pass over lines that lie whole in the read buffer reads,
// counts and appends exactly what the general reads and rules do, wherever
// the buffer's end cuts the list.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "convert/character_set.h"
#include "convert/line_scan.h"
#include "convert/run_progress.h"
#include "host/env.h"
#include "host/env_wrapper.h"
#include "host/input_file.h"
#include "host/memory_listing.h"
#include "host/run_error.h"
#include "host/text_limit.h"
#include "run/conversion_in_memory.h"
#include "run/options.h"
#include "support/temp_dir.h"
#include "trap/error_trap.h"

namespace kevra {
namespace {

constexpr std::size_t kReadBuffer = 64 * 1024;  // the reader's buffer, where the pass hands over

// What a reader gave for each line: its text, where it began, whether it
// holds a byte from 128 up; and how many lines the buffer pass took.
struct ReadResult {
  std::vector<std::string> lines;
  std::vector<std::int64_t> offsets;
  std::vector<bool> high;
  bool too_long = false;
  int taken_from_buffer = 0;
};

// Every line of `bytes`, by the general reads only, or with the lines the
// buffer holds whole taken by the pass first, up to three at once, as the
// gathering takes them.
ReadResult ReadAll(const std::string& bytes, bool take_from_buffer) {
  testing::TempDir dir;
  dir.Write("LIST.BBS", bytes);
  auto input = InputFile::Open(PosixEnvInstance(), dir.Join("LIST.BBS"), 0);
  ReadResult result;
  // Room for a whole buffer, so that only a line's end stops the scan.
  std::string copy(kReadBuffer + 32, '\0');
  try {
    for (;;) {
      const std::string_view ahead = take_from_buffer ? input->BufferedAhead() : std::string_view{};
      std::size_t taken = 0;
      std::size_t last = 0;
      bool last_high = false;
      for (int n = 0; n < 3 && !ahead.empty(); ++n) {
        const char* const line = ahead.data() + taken;
        ScannedLine scanned;
        if (!ScanBufferedLine(line, copy.data(), copy.size(), scanned)) {
          ADD_FAILURE() << "the scan stopped short";
          break;
        }
        const std::size_t line_end = InputFile::BufferedLineEnd(line + scanned.length, ahead.data() + ahead.size());
        if (scanned.line_end != 0) {
          EXPECT_EQ(scanned.line_end, line_end);
        }
        if (line_end == 0 || scanned.length > kMaxTextLength) break;
        const std::string_view text(line, scanned.length);
        EXPECT_EQ(scanned.first_text, std::min(text.find_first_not_of(' '), text.size()));
        EXPECT_EQ(copy.substr(0, text.size() - scanned.first_text), text.substr(scanned.first_text));
        result.lines.emplace_back(text);
        result.offsets.push_back(input->offset() + static_cast<std::int64_t>(taken));
        result.high.push_back(scanned.holds_code_from_128);
        last = taken;
        last_high = scanned.holds_code_from_128;
        taken += scanned.length + line_end;
        ++result.taken_from_buffer;
      }
      if (taken > 0) {
        const std::int64_t from = input->offset();
        input->TakeBufferedLines(taken, last, last_high);
        EXPECT_EQ(input->offset(), from + static_cast<std::int64_t>(taken));
        EXPECT_EQ(input->line_offset(), result.offsets.back());
        EXPECT_EQ(input->line_holds_code_from_128(), last_high);
        continue;
      }
      if (input->AtEnd()) break;
      result.lines.emplace_back(input->ReadAheadView());
      result.offsets.push_back(input->line_offset());
      result.high.push_back(input->line_holds_code_from_128());
    }
  } catch (const RunError& error) {
    EXPECT_EQ(error.number(), 5);
    result.too_long = true;
  }
  return result;
}

struct ReadCase {
  const char* name;
  std::string bytes;
};

void PrintTo(const ReadCase& c, std::ostream* out) { *out << c.name; }

// Line ends, NUL, Ctrl-Z, other control bytes and bytes from 128 up on both
// sides of the buffer's end and at every place of a chunk.
std::vector<ReadCase> ReadCases() {
  std::vector<ReadCase> cases;
  const std::vector<std::pair<const char*, std::string>> tails = {
      {"CrLf", "  ab\r\n  cd\r\n"},
      {"LoneCr", "  ab\r  cd\r"},
      {"Lf", "  ab\n\n  cd\n"},
      {"LfCr", "  ab\n\r  cd\r\n"},
      {"Nul", std::string("  a\0b\r\n  \0\r\n", 12)},
      {"CtrlZ", "  ab\r\n\x1a  cd\r\n"},
      {"CtrlZInLine", "  ab\x1a\r\n"},
      {"Controls", "  a\tb\x19\x1b\x01\r\n"},
      {"High", "  \xe9t\xc3\xa9\r\n\xff\r\n"},
      {"Blanks", "                                   \r\n \r\n"},
  };
  for (const auto& [name, tail] : tails) {
    for (std::size_t cut = 0; cut < 40; ++cut) {
      // Lines of blanks and text up to the cut, the tail across the buffer's end.
      std::string bytes;
      while (bytes.size() + 70 < kReadBuffer - cut) bytes += "                               text of a line\r\n";
      bytes += std::string(kReadBuffer - cut - bytes.size() - 2, 'x') + "\r\n";
      bytes += tail;
      bytes += "                               more\r\n";
      cases.push_back({name, bytes});
    }
  }
  // Lines of exactly the limit and one over, inside the buffer (the first
  // line fills it, so the pass takes the second).
  cases.push_back({"AtLimit", "a\r\nb\r\n" + std::string(kMaxTextLength, 'c') + "\r\nx\r\n"});
  cases.push_back({"OverLimit", "a\r\nb\r\n" + std::string(kMaxTextLength + 1, 'c') + "\r\nx\r\n"});
  // Random lists: the rare bytes meet the chunks anywhere.
  std::mt19937 random(17);
  // No Ctrl-Z, so that the list goes on through several buffers.
  const std::string rare = std::string("\r\n\0\t\x19\x1b\x80\xff", 8);
  for (int n = 0; n < 6; ++n) {
    std::string bytes;
    while (bytes.size() < 3 * kReadBuffer) {
      const auto roll = random() % 1000;
      bytes.push_back(roll < 25 ? rare[random() % (n < 3 ? 2 : rare.size())] : roll < 600 ? ' ' : 'e');
    }
    cases.push_back({"Random", bytes});
  }
  return cases;
}

class BufferedReadTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(BufferedReadTest, TakesWhatTheGeneralReadsRead) {
  const ReadResult general = ReadAll(GetParam().bytes, false);
  const ReadResult taken = ReadAll(GetParam().bytes, true);
  EXPECT_GT(taken.taken_from_buffer, 0);
  EXPECT_EQ(taken.too_long, general.too_long);
  ASSERT_EQ(taken.lines.size(), general.lines.size());
  for (std::size_t i = 0; i < general.lines.size(); ++i) {
    ASSERT_EQ(taken.lines[i], general.lines[i]) << "line " << i;
    ASSERT_EQ(taken.offsets[i], general.offsets[i]) << "line " << i;
    ASSERT_EQ(taken.high[i], general.high[i]) << "line " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, BufferedReadTest, ::testing::ValuesIn(ReadCases()),
                         [](const ::testing::TestParamInfo<ReadCase>& info) {
                           return std::string(info.param.name) + std::to_string(info.index);
                         });

// What a conversion gave: its records and what it counted, or the error that
// ended it.
struct Conversion {
  std::vector<std::string> records;
  int lines = 0;
  std::size_t longest_line = 0;
  int text_left = 0;
  int first_text_left_line = 0;
  std::size_t leftmost_text_column = 0;
  int entries_not_listed = 0;
  std::optional<int> aborted;
};

// The fast path's conversion against the general path's: every record and
// every count the findings keep.
void ExpectSameConversion(const Conversion& taken, const Conversion& general) {
  EXPECT_EQ(taken.aborted, general.aborted);
  EXPECT_EQ(taken.lines, general.lines);
  EXPECT_EQ(taken.longest_line, general.longest_line);
  EXPECT_EQ(taken.text_left, general.text_left);
  EXPECT_EQ(taken.first_text_left_line, general.first_text_left_line);
  EXPECT_EQ(taken.leftmost_text_column, general.leftmost_text_column);
  EXPECT_EQ(taken.entries_not_listed, general.entries_not_listed);
  ASSERT_EQ(taken.records.size(), general.records.size());
  for (std::size_t i = 0; i < general.records.size(); ++i) ASSERT_EQ(taken.records[i], general.records[i]) << i;
}

// A host whose reads give one byte at a time, so that the read buffer never
// holds a whole record and every record takes the general read.
class ByteReads final : public EnvWrapper {
 public:
  explicit ByteReads(Env& target) : EnvWrapper(target) {}
  int ReadAt(int handle, std::int64_t offset, char* buffer, std::size_t n, std::size_t* got) override {
    return target().ReadAt(handle, offset, buffer, std::min<std::size_t>(n, 1), got);
  }
};

// Converts `bytes` with the columns of /N1-12 /S14-8 /T23-8 /D32 and
// continuation lines read from `continuation_column`; read as records of
// `record_length` bytes when that is above 0, by reads of one byte each when
// `byte_reads` is set.
Conversion Convert(const std::string& bytes, std::int16_t continuation_column, std::int16_t record_length = 0,
                   bool byte_reads = false) {
  testing::TempDir dir;
  dir.Write("LIST.BBS", bytes);
  Options options;
  options.columns = ColumnLayout{1, 12, 14, 8, 23, 8, 32, continuation_column};
  MemoryListing listing(40000);
  RunProgress progress(PosixEnvInstance());
  Conversion seen;
  ByteReads one_byte_reads(PosixEnvInstance());
  Env& env = byte_reads ? static_cast<Env&>(one_byte_reads) : PosixEnvInstance();
  try {
    ConvertInMemory(env, dir.Join("LIST.BBS"), options, listing, progress, 0, record_length);
  } catch (const RunAborted& aborted) {
    seen.aborted = aborted.error_number;
  }
  const ListFindings& findings = progress.findings();
  seen.records = listing.records();
  seen.lines = findings.lines();
  seen.longest_line = findings.longest_line();
  seen.text_left = findings.text_left_of_column();
  seen.first_text_left_line = findings.first_text_left_line();
  seen.leftmost_text_column = findings.leftmost_text_column();
  seen.entries_not_listed = findings.entries_not_listed();
  return seen;
}

struct GatherCase {
  const char* name;
  std::string bytes;  // ASCII, so that read as UTF-8 it reads the same
  std::int16_t continuation_column = 0;
};

void PrintTo(const GatherCase& c, std::ostream* out) { *out << c.name; }

// An entry line whose fields fill the columns, its description 20 characters.
std::string Entry(int n) {
  std::string name = "F" + std::to_string(n) + ".ZIP";
  name.resize(13, ' ');
  return name + "   12345 03-15-94 The entry's own text\r\n";
}

std::vector<GatherCase> GatherCases() {
  std::vector<GatherCase> cases;
  const std::string column(31, ' ');
  // Continuation lines of every kind the rules tell apart.
  const std::vector<std::pair<const char*, std::string>> kinds = {
      {"Plain", column + "goes on here\r\n"},
      {"TrailingBlanks", column + "goes on     \r\n"},
      {"RightOfColumn", column + "     further right\r\n"},
      {"LeftOfColumn", "          text left of the column\r\n"},
      {"SignLeftOfColumn", "          -- a mark, then text\r\n"},
      {"AllBlank", column + "      \r\n"},
      {"TwoBlanks", "  \r\n"},
      {"OneBlank", " \r\n"},
      {"ShorterThanColumn", "    x\r\n"},
      {"Empty", "\r\n"},
      {"LoneCr", column + "lone\r" + column + "cr\r"},
      {"Lf", column + "unix\n" + column + "lines\n"},
      {"Nul", column + std::string("nu\0l\r\n", 6)},
      {"Tab", column + "a\tb\r\n"},
      {"Long", column + std::string(900, 'w') + "\r\n"},
      // Texts that end on either side of the 64 bytes tested at once, and
      // codes that take the closer look inside and beyond them.
      {"EndsInWindow", column + std::string(61, 'e') + "\r\n" + column + std::string(62, 'e') + "\r\n"},
      {"EndsAtWindow", column + std::string(63, 'e') + "\r\n" + column + std::string(64, 'e') + "\r\n"},
      {"EndsPastWindow", column + std::string(65, 'e') + "\r\n" + column + std::string(80, 'e') + "\r\n"},
      {"HighInWindow", column + "caf\x82 au lait " + std::string(40, 'h') + "\xe1\r\n"},
      {"TabPastWindow", column + std::string(70, 't') + "\tend\r\n"},
      {"LoneCrAtWindow", column + std::string(63, 'c') + "\r" + column + "next\r\n"},
  };
  for (const auto& [name, line] : kinds) {
    std::string bytes;
    for (int n = 0; bytes.size() < kReadBuffer + 3000; ++n) {
      bytes += Entry(n);
      for (int k = 0; k <= n % 4; ++k) bytes += column + "filler " + std::to_string(k) + "\r\n" + line;
    }
    // Pieces read from the description column, from further left, from the
    // first column and from beyond most lines' ends.
    for (std::int16_t column : {0, 20, 1, 60}) cases.push_back({name, bytes, column});
  }
  // The buffer's end at every place of a continuation line.
  for (std::size_t cut = 0; cut < 40; ++cut) {
    std::string bytes;
    for (int n = 0; bytes.size() + 400 < kReadBuffer; ++n) bytes += Entry(n) + column + "a piece\r\n";
    bytes += Entry(9999);
    bytes += std::string(kReadBuffer - cut - bytes.size() - 2, ' ') + "\r\n";
    bytes += column + "across the end of the buffer\r\n" + column + "and on\r\n" + Entry(10000);
    cases.push_back({"AcrossTheEnd", bytes});
  }
  cases.push_back({"CtrlZ", Entry(1) + column + "before\r\n\x1a" + column + "after\r\n"});
  cases.push_back({"CtrlZInContinuation", Entry(1) + column + "before\x1a" + column + "after\r\n"});
  cases.push_back({"CtrlZAtEnd", Entry(1) + column + "last\r\n\x1a"});
  cases.push_back({"NoLineEnd", Entry(1) + column + "last"});
  // Descriptions that reach the text limit, the last pieces on both sides of
  // the room that whole chunks need.
  for (std::size_t last = 0; last < 40; ++last) {
    std::string bytes = Entry(1);
    const std::string piece = std::string(999, 'p');
    std::size_t length = std::string("The entry's own text").size();
    while (length + 1 + piece.size() + 1 + 80 < kMaxTextLength) {
      bytes += column + piece + "\r\n";
      length += 1 + piece.size();
    }
    const std::size_t rest = kMaxTextLength - length - 2 - 20 + last;
    bytes += column + std::string(rest, 'q') + "\r\n" + column + "r\r\n" + Entry(2);
    cases.push_back({"TextLimit", bytes});
  }
  return cases;
}

class BufferedGatheringTest : public ::testing::TestWithParam<GatherCase> {};

// Read as UTF-8, after a byte-order mark, every line takes the general path
// and converts to the same bytes, so that conversion is the reference.
TEST_P(BufferedGatheringTest, GathersWhatTheGeneralPathGathers) {
  const GatherCase& c = GetParam();
  const Conversion general = Convert("\xef\xbb\xbf" + c.bytes, c.continuation_column);
  const Conversion taken = Convert(c.bytes, c.continuation_column);
  ExpectSameConversion(taken, general);
}

INSTANTIATE_TEST_SUITE_P(Cases, BufferedGatheringTest, ::testing::ValuesIn(GatherCases()),
                         [](const ::testing::TestParamInfo<GatherCase>& info) {
                           return std::string(info.param.name) + std::to_string(info.index);
                         });

// A record of `length` bytes: `text`, blanks, then CR LF, as a padded list
// holds them; without `line_end`, blanks up to the end.
std::string Record(const std::string& text, std::size_t length, bool line_end = true) {
  std::string record = text.substr(0, length);
  const std::size_t end = line_end && length >= 2 ? length - 2 : length;
  if (record.size() < end) record.resize(end, ' ');
  if (line_end) record += std::string("\r\n").substr(0, length - record.size());
  return record;
}

struct RecordCase {
  const char* name;
  std::string bytes;
  std::int16_t record_length = 0;
  std::int16_t continuation_column = 0;
};

void PrintTo(const RecordCase& c, std::ostream* out) { *out << c.name; }

std::vector<RecordCase> RecordCases() {
  std::vector<RecordCase> cases;
  const std::string column(31, ' ');
  // Continuation records of every kind the rules tell apart.
  const std::vector<std::pair<const char*, std::string>> kinds = {
      {"Plain", column + "goes on here"},
      {"RightOfColumn", column + "     further right"},
      {"LeftOfColumn", "          text left of the column"},
      {"SignLeftOfColumn", "          -- a mark, then text"},
      {"OneLeftOfColumn", std::string(30, ' ') + "one byte left"},
      {"AllBlank", ""},
      {"OneBlank", " x"},
      {"Nul", column + std::string("nu\0l", 4)},
      {"Full", column + std::string(200, 'f')},
  };
  for (const std::int16_t length : {73, 40, 17}) {
    for (const auto& [name, text] : kinds) {
      for (const bool line_end : {true, false}) {
        std::string bytes;
        for (int n = 0; bytes.size() < kReadBuffer + 3000; ++n) {
          bytes += Record(Entry(n), static_cast<std::size_t>(length));
          for (int k = 0; k <= n % 4; ++k) {
            bytes += Record(column + "filler " + std::to_string(k), static_cast<std::size_t>(length));
            bytes += Record(text, static_cast<std::size_t>(length), line_end);
          }
        }
        // Pieces cut from the description column, from the first column,
        // from further left, from further right and from beyond the record.
        for (const int from : {0, 1, 20, 60, length + 1}) {
          cases.push_back({name, bytes, length, static_cast<std::int16_t>(from)});
        }
      }
    }
  }
  // The buffer's end at many places of a record, as its size holds no whole
  // number of them, and after the refill the records start within the buffer.
  for (std::size_t length = 41; length <= 99; length += 2) {
    std::string bytes;
    for (int n = 0; bytes.size() < 2 * kReadBuffer + 3000; ++n) {
      bytes += Record(Entry(n), length);
      for (int k = 0; k <= n % 3; ++k) bytes += Record(column + "across " + std::to_string(k), length);
    }
    cases.push_back({"AcrossTheEnd", bytes, static_cast<std::int16_t>(length), 0});
  }
  // A list that ends within a record, which the general read pads with zero bytes.
  for (std::size_t cut = 1; cut < 73; cut += 9) {
    std::string bytes;
    for (int n = 0; bytes.size() < kReadBuffer + 300; ++n) bytes += Record(Entry(n), 73) + Record(column + "on", 73);
    bytes.resize(bytes.size() - cut);
    cases.push_back({"CutShort", bytes, 73, 0});
  }
  // Descriptions that reach the text limit, the last pieces on both sides of
  // the room that whole chunks need.
  // The longest record that /X reads.
  constexpr std::size_t kLong = 99;
  for (std::size_t last = 0; last < 40; ++last) {
    // The entry record's description, trimmed, keeps the CR LF of its text.
    std::string bytes = Record(Entry(1), kLong, false);
    std::size_t length = std::string("The entry's own text\r\n").size();
    bool joining = true;
    const auto add = [&](std::size_t size, char c) {
      bytes += Record(column + std::string(size, c), kLong, false);
      length += (joining ? 1 : 0) + size + 1;
      joining = false;
    };
    while (kMaxTextLength - length - 40 > 3 * (kLong - 30)) add(kLong - 31, 'p');
    // Three pieces leave room for 40 bytes, closing blank included.
    for (std::size_t left = 3; left > 0; --left) add((kMaxTextLength - length - 40) / left - 1, 'o');
    add(20 + last, 'q');
    add(1, 'r');
    bytes += Record(Entry(2), kLong);
    cases.push_back({"TextLimit", bytes, static_cast<std::int16_t>(kLong), 0});
  }
  return cases;
}

class BufferedRecordsTest : public ::testing::TestWithParam<RecordCase> {};

// Read by one byte at a time, no record lies whole in the read buffer, so
// that every record takes the general read and rules: the reference.
TEST_P(BufferedRecordsTest, GathersWhatTheGeneralPathGathers) {
  const RecordCase& c = GetParam();
  const Conversion general = Convert(c.bytes, c.continuation_column, c.record_length, true);
  const Conversion taken = Convert(c.bytes, c.continuation_column, c.record_length);
  ExpectSameConversion(taken, general);
}

INSTANTIATE_TEST_SUITE_P(Cases, BufferedRecordsTest, ::testing::ValuesIn(RecordCases()),
                         [](const ::testing::TestParamInfo<RecordCase>& info) {
                           return std::string(info.param.name) + std::to_string(info.index);
                         });

// The text limit fails exactly where the general rules fail, whether the
// record that passes it lies in the read buffer or not.
TEST(BufferedRecordsTest, TextLimitCases) {
  int aborted = 0;
  for (const RecordCase& c : RecordCases()) {
    if (std::string(c.name) != "TextLimit") continue;
    aborted += Convert(c.bytes, c.continuation_column, c.record_length).aborted.has_value() ? 1 : 0;
  }
  // Some of the descriptions pass the limit, and some stay within it.
  EXPECT_GT(aborted, 0);
  EXPECT_LT(aborted, 40);
}

// Beyond the head that told the character set, a line the pass takes is
// counted as UTF-8 in a CP437 list exactly when it is valid UTF-8 beyond ASCII.
TEST(BufferedGatheringTest, CountsUtf8LinesBeyondTheHead) {
  const std::string column(31, ' ');
  std::string bytes;
  for (int n = 0; bytes.size() < kCharacterSetProbeSize + 100; ++n) bytes += Entry(n) + column + "plain ascii\r\n";
  int expected = 0;
  int first = 0;
  int line = 0;
  for (char c : bytes) line += c == '\n' ? 1 : 0;
  const std::vector<std::string> pieces = {"caf\xc3\xa9", "caf\x82", "\xe2\x82\xac euro", "cut \xc3", "plain"};
  for (int n = 0; n < 200; ++n) {
    const std::string& piece = pieces[static_cast<std::size_t>(n) % pieces.size()];
    bytes += column + std::string(static_cast<std::size_t>(n % 17), 'z') + piece + "\r\n";
    ++line;
    if (IsUtf8BeyondAscii(piece)) {
      if (expected++ == 0) first = line;
    }
  }
  testing::TempDir dir;
  dir.Write("LIST.BBS", bytes);
  Options options;
  options.columns = ColumnLayout{1, 12, 14, 8, 23, 8, 32, 0};
  MemoryListing listing(0);
  RunProgress progress(PosixEnvInstance());
  ConvertInMemory(PosixEnvInstance(), dir.Join("LIST.BBS"), options, listing, progress, 0);
  EXPECT_EQ(progress.findings().character_set(), CharacterSet::kCp437);
  EXPECT_EQ(progress.findings().utf8_lines_in_cp437_list(), expected);
  EXPECT_EQ(progress.findings().first_utf8_line(), first);
}

}  // namespace
}  // namespace kevra
