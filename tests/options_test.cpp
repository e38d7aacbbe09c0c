// The command tail: normalisation, splitting, the "/F" path and the option scan.
#include "run/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kevra {
namespace {

struct NumberCase {
  // At most two characters, the width in which the options' numbers are read.
  std::string slice;
  int value;
};

TEST(NumberOf, ReadsTwoCharactersTheWayTheOptionsNeed) {
  // A sign or point behind the digit is dropped ("1-" and "1." are 1), a sign in front counts, and
  // a slice without a number gives 0. Fractions are rounded: ".5" goes to 0 and ".6" to 1.
  const std::vector<NumberCase> cases = {
      {"14", 14}, {"1-", 1}, {"/N", 0}, {" 5", 5}, {"5 ", 5}, {".5", 0}, {".6", 1}, {"-3", -3}, {"+7", 7}, {"- ", 0},
      {"", 0},    {"9.", 9}, {"1.", 1}, {"-.", 0}, {"--", 0}, {"3-", 3}, {"  ", 0}, {"0 ", 0},  {"A1", 0}, {"99", 99},
  };
  // The quotes in the message make the blanks of a failing slice visible.
  for (const NumberCase& c : cases) EXPECT_EQ(NumberOf(c.slice), c.value) << "'" << c.slice << "'";
}

// Leading blanks are skipped, and each name keeps the one blank that ended it. Names and options
// are put into capitals for reading, while typed_output_name keeps the letters as they were given.
// The options end in a blank too, although the tail has none there.
TEST(ParseCommandTail, SplitsNamesAndKeepsTheirBlank) {
  const Options o = ParseCommandTail("  in.bbs Out.Lst /n1-12 /s14-8 /t23-8 /d32");
  EXPECT_EQ(o.input_name, "IN.BBS ");
  EXPECT_EQ(o.output_name, "OUT.LST ");
  EXPECT_EQ(o.typed_output_name, "Out.Lst ");
  EXPECT_EQ(o.option_text, "/N1-12 /S14-8 /T23-8 /D32 ");
  EXPECT_EQ(o.columns.name_start, 1);
  EXPECT_EQ(o.columns.name_length, 12);
  EXPECT_EQ(o.columns.size_start, 14);
  EXPECT_EQ(o.columns.size_length, 8);
  EXPECT_EQ(o.columns.date_start, 23);
  EXPECT_EQ(o.columns.date_length, 8);
  EXPECT_EQ(o.columns.description_column, 32);
  // Without /L the record length stays 0.
  EXPECT_EQ(o.input_record_length, 0);
  EXPECT_FALSE(o.overwrite_allowed);
  EXPECT_EQ(o.directory_path, "");
}

TEST(ParseCommandTail, EmptyAndShortTails) {
  const Options empty = ParseCommandTail("");
  // Even an empty tail yields the one blank that ends a name, so "no input name" is " " here and
  // not "".
  EXPECT_EQ(empty.input_name, " ");
  EXPECT_EQ(empty.output_name, "");
  const Options doubled = ParseCommandTail("IN.BBS  OUT.LST /N1-12");
  // Only blanks in front of the first name are skipped. The second blank between the names ends an
  // empty output name at once, and the name meant for it slides into the option text.
  EXPECT_EQ(doubled.output_name, " ");
  EXPECT_EQ(doubled.option_text, "OUT.LST /N1-12 ");
  // The tail stops at a carriage return or a zero byte.
  const Options cut = ParseCommandTail(std::string("IN.BBS OUT.LST /N1-12\r/S14-8", 28));
  EXPECT_EQ(cut.columns.size_start, 0);
  // The length is given because a string made from the bare literal would end at the zero byte and
  // never carry the /S behind it: 21 characters, the zero byte and 6 more make 28.
  const Options nul = ParseCommandTail(std::string("IN.BBS OUT.LST /N1-12\0/S14-8", 28));
  EXPECT_EQ(nul.columns.size_start, 0);
}

struct ScanCase {
  std::string options;
  int name_start, name_length, size_start, size_length;
};

// In "/N100-12" the start is the slice "10", and the search for the dash then steps over the
// second 0 to find 12. Plain "/N1" finds no dash and reads "/N" from the start of the option text,
// which is no number and gives 0.
TEST(ParseCommandTail, TheDashIsSearchedAnywhereToTheRight) {
  const std::vector<ScanCase> cases = {
      {"/N1-12", 1, 12, 0, 0},     {"/N1 /S14-8", 1, 8, 14, 8},  // the "-" of /S gives the name length too
      {"/N1", 1, 0, 0, 0},                                       // no "-": the first two characters of the option text
      {"/N100-12", 10, 12, 0, 0},                                // only two characters count
      {"/N1-5 /N3-7", 3, 7, 0, 0},                               // a later option overwrites
      {"/N-3", -3, 3, 0, 0},                                     // the start's own sign is the dash the length follows
  };
  // The same two names go in front of each case, so the option text is the case's own string with
  // its closing blank.
  for (const ScanCase& c : cases) {
    const Options o = ParseCommandTail("IN.BBS OUT.LST " + c.options);
    EXPECT_EQ(o.columns.name_start, c.name_start) << c.options;
    EXPECT_EQ(o.columns.size_start, c.size_start) << c.options;
    EXPECT_EQ(o.columns.size_length, c.size_length) << c.options;
    EXPECT_EQ(o.columns.name_length, c.name_length) << c.options;
  }
}

TEST(ParseCommandTail, NameLengthWithoutDashComesFromTheOptionTextStart) {
  // The option text starts with "12", so a dash-less /N reads 12 there.
  const Options o = ParseCommandTail("IN.BBS OUT.LST 12 /N5");
  EXPECT_EQ(o.columns.name_start, 5);
  EXPECT_EQ(o.columns.name_length, 12);
}

struct PathCase {
  std::string options;
  std::string path;
  std::string typed_path;  // the same path as typed
  bool overwrite;
};

// The path runs from behind /F to the next blank and gets a closing backslash unless it has one,
// so a bare /F gives "\". Slashes inside stay slashes. "/fSrv/Files" holds "/F" twice and the
// first one counts, unlike /N, where a later option wins.
TEST(ParseCommandTail, DirectoryPathAndOverwrite) {
  const std::vector<PathCase> cases = {
      {"/N1-12", "", "", false},
      {"/F /N1-12", "\\", "\\", false},
      {"/FD:\\CD", "D:\\CD\\", "D:\\CD\\", false},
      {"/FD:\\CD\\ /N1-12", "D:\\CD\\", "D:\\CD\\", false},
      {"/fc:\\files", "C:\\FILES\\", "c:\\files\\", false},
      {"/n1-12 /fSrv/Files ", "SRV/FILES\\", "Srv/Files\\", false},
      {"/O /N1-12", "", "", true},
      {"/FC:\\OLD/OUT", "C:\\OLD/OUT\\", "C:\\OLD/OUT\\", true},  // "/O" anywhere, even inside the path
  };
  for (const PathCase& c : cases) {
    const Options o = ParseCommandTail("IN.BBS OUT.LST " + c.options);
    EXPECT_EQ(o.directory_path, c.path) << c.options;
    EXPECT_EQ(o.typed_directory_path, c.typed_path) << c.options;
    EXPECT_EQ(o.overwrite_allowed, c.overwrite) << c.options;
  }
}

// /D takes a start only, so the "-40" behind 32 has no effect. /X60 and /Q match no option and
// disturb nothing.
TEST(ParseCommandTail, RecordLengthAndIgnoredOptions) {
  const Options o = ParseCommandTail("IN.BBS OUT.LST /X60 /L60 /D32-40 /Q");
  EXPECT_EQ(o.input_record_length, 60);
  EXPECT_EQ(o.columns.description_column, 32);
}

// A column of 0 means none was given, and ContinuationStart() then returns the description column.
// Other values are kept, even -2. "/C 3" works because the slice " 3" still holds the digit. In
// "/FC:/CD" the path's "/CD" is taken for a /C, but "CD" reads as 0 and so changes nothing.
TEST(ParseCommandTail, ContinuationColumnFallsBackToTheDescriptionColumn) {
  struct ContinuationCase {
    const char* options;
    std::int16_t column;  // as read
    std::int16_t start;   // where a continuation line's piece starts
  };
  const std::vector<ContinuationCase> cases = {
      {"/D32", 0, 32},        {"/D32 /C3", 3, 3},      {"/D32 /c3", 3, 3},    {"/D32 /C 3", 3, 3},
      {"/D32 /C", 0, 32},     {"/D32 /C0", 0, 32},     {"/D32 /C-2", -2, 32}, {"/C99 /D32", 99, 99},
      {"/D32 /C3 /C5", 5, 5}, {"/D32 /FC:/CD", 0, 32},
  };
  for (const ContinuationCase& c : cases) {
    const Options o = ParseCommandTail(std::string("IN.BBS OUT.LST /N1-12 ") + c.options);
    EXPECT_EQ(o.columns.continuation_column, c.column) << c.options;
    EXPECT_EQ(o.columns.ContinuationStart(), c.start) << c.options;
  }
}

// The scan works on the capitalised text, which is why the small "/e" counts.
TEST(ParseCommandTail, EntriesWithoutADescriptionListedWithE) {
  EXPECT_FALSE(ParseCommandTail("IN.BBS OUT.LST /N1-12 /D32").lists_entries_without_description);
  EXPECT_TRUE(ParseCommandTail("IN.BBS OUT.LST /N1-12 /D32 /e").lists_entries_without_description);
  // "/E" anywhere, even inside the path, as "/O" is read.
  EXPECT_TRUE(ParseCommandTail("IN.BBS OUT.LST /FC:\\BBS/EXTRA").lists_entries_without_description);
}

TEST(ParseCommandTail, DescriptionsFromArchivesWithA) {
  EXPECT_FALSE(ParseCommandTail("IN.BBS OUT.LST /N1-12 /D32 /FFILES").takes_archive_descriptions);
  EXPECT_TRUE(ParseCommandTail("IN.BBS OUT.LST /N1-12 /D32 /a /FFILES").takes_archive_descriptions);
  // "/A" anywhere, even inside the path; the path's own "\A" is no option.
  EXPECT_TRUE(ParseCommandTail("IN.BBS OUT.LST /FC:\\BBS/ARC").takes_archive_descriptions);
  EXPECT_FALSE(ParseCommandTail("IN.BBS OUT.LST /FC:\\ARC").takes_archive_descriptions);
}

// The program's own name is left out. The empty argument still gets its blank, so two stand
// between the names, and ParseCommandTail would read that as an empty output name.
TEST(CommandTailFromArguments, JoinsWithOneBlank) {
  const char* argv[] = {"kevra", "in.bbs", "", "out.lst"};
  EXPECT_EQ(CommandTailFromArguments(4, argv), "in.bbs  out.lst");
  const char* none[] = {"kevra"};
  EXPECT_EQ(CommandTailFromArguments(1, none), "");
}

}  // namespace
}  // namespace kevra
