// End-to-end runs of the kevra binary: the listing bytes and the console text
// for the main paths, the line and record reading rules and the refusals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/expected_output.h"
#include "support/list_lines.h"
#include "support/run_kevra.h"
#include "support/temp_dir.h"

namespace kevra::testing {
namespace {

// The listing is compared byte for byte, and the console must show the same bytes followed by the
// closing text, so an extra or missing line in either output fails here.
TEST(ListingEndToEnd, AnEntryWithAContinuationGivesTwoJustifiedRecords) {
  TempDir dir;
  dir.Write("in.bbs", kGameList);
  const RunResult run = RunKevra(dir.path(), Arguments("in.bbs", "out.lst"));
  EXPECT_EQ(dir.Read("out.lst"), kGameRecords);
  // Each record is echoed as its 76 characters and CR LF: the same bytes.
  EXPECT_EQ(run.console, kGameRecords + ClosingText());
  EXPECT_EQ(run.exit_code, 0);
}

TEST(ListingEndToEnd, OptionsAndNamesMayBeTypedInLowerCase) {
  TempDir dir;
  dir.Write("in.bbs", kGameList);
  // The output name mixes cases on purpose: option letters are taken in either case, yet the new
  // file must not be renamed to capitals on the way.
  const RunResult run = RunKevra(dir.path(), {"in.bbs", "Out.Lst", "/n1-12", "/s14-8", "/t23-8", "/d32"});
  EXPECT_EQ(run.exit_code, 0);
  // A created file keeps the spelling the user typed.
  EXPECT_EQ(dir.Read("Out.Lst"), kGameRecords);
  EXPECT_FALSE(dir.Exists("OUT.LST"));
}

// The name typed and the name on disk differ in case, and the run still has to open the file.
TEST(ListingEndToEnd, ExistingFilesAreFoundWhateverTheirCase) {
  TempDir dir;
  dir.Write("MiXed.BbS", kGameList);
  const RunResult run = RunKevra(dir.path(), Arguments("mixed.bbs", "out.lst"));
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(dir.Read("out.lst"), kGameRecords);
}

// `size` is what stands in the input's size field, `aligned` the 8 characters that the listing
// shows for it, set to the right.
struct SizeCase {
  std::string size;
  std::string aligned;
};

TEST(ListingEndToEnd, SizeFieldsLoseTheirCommasAndLongCountsTakeAUnit) {
  // A unit is a power of 1024. 123,456,789 / 1024 is 120563.3, rounded up to 120564K. 9,999,999 K
  // is exactly 10,239,998,976 bytes and just fits in 8 characters with its K; one byte more would
  // need 10000000K, which is 9 characters, so the figure moves on to M: 9765.6, rounded up to
  // 9766M. Eighteen digits still get a unit, while the 19-digit count is cut to its last 8
  // characters like plain text.
  const std::vector<SizeCase> cases = {
      {"123,456", "  123456"},
      {"1,234,567", " 1234567"},
      {"12,345,678", "12345678"},
      // More than 8 digits: the figure in K, M, G or T, rounded up, that fits.
      {"123,456,789", " 120564K"},
      {"1,234,567,890", "1205633K"},
      {"1234567890", "1205633K"},
      {"10,239,998,976", "9999999K"},
      {"10,239,998,977", "   9766M"},
      {"12,345,678,901", "  11774M"},
      {"12345678901234", "  11498G"},
      {"999999999999999999", " 909495T"},
      // Leading zeros do not count as digits.
      {"000000123", "00000123"},
      {"0012345678", "12345678"},
      // Anything else keeps its last 8 characters.
      {"1234567890123456789", "23456789"},
      {"123456789 bytes", "89 bytes"},
      {"-123456789", "23456789"},
      {" 42 ", "      42"},
      {"", "        "},
  };
  TempDir dir;
  std::string list;
  std::string expected;
  // The cases share one list and one run, a line for each, so the expected records must be put
  // together in the same order.
  for (const SizeCase& c : cases) {
    // The size gets its own wide columns here so long sizes fit: /S14-24.
    std::string line = "A.ZIP";
    // Columns are counted from 1: 13 characters of name put the size at column 14. The size's 24
    // characters and one blank put the date at 39, and the date's 8 and three blanks put the
    // description at 50, as the options below say.
    line.resize(13, ' ');
    std::string size = c.size;
    size.resize(24, ' ');
    line += size + " 01-01-90   DESCRIPTION TEXT";
    list += line + "\r\n";
    // The description is written in capitals in the list and therefore comes back title-cased.
    expected += Record("A.ZIP         " + c.aligned + "  01-01-90  Description Text");
  }
  dir.Write("in.bbs", list);
  const RunResult run = RunKevra(dir.path(), {"in.bbs", "out.lst", "/N1-12", "/S14-24", "/T39-8", "/D50"});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(dir.Read("out.lst"), expected);
}

TEST(ListingEndToEnd, NameIsUpperCasedAndCutToThirteen) {
  TempDir dir;
  // With /D12 the description is still read from column 11 when a character stands there: the x of
  // "x some words" and the l of "lename.zip more" are in that column. The name field overlaps the
  // description here, so the same characters show up in both.
  dir.Write("in.bbs", "game.zip  x some words\r\nverylongfilename.zip more\r\ncaf\x82\x87\xE1.zip  fine\r\n\r\n");
  // The name field is 20 wide, more than the 13 characters the listing has room for. Size and date
  // point at column 30, behind the end of each line, so both come out blank and 21 blanks follow
  // the name.
  const RunResult run = RunKevra(dir.path(), {"in.bbs", "out.lst", "/N1-20", "/S30-1", "/T30-1", "/D12"});
  EXPECT_EQ(run.exit_code, 0);
  // The CP437 small letters with a capital take it too; ß has none.
  EXPECT_EQ(dir.Read("out.lst"), Record("GAME.ZIP  X S" + std::string(21, ' ') + "x some words") +
                                     Record("VERYLONGFILEN" + std::string(21, ' ') + "lename.zip more") +
                                     Record("CAF\x90\x80\xE1.ZIP  F" + std::string(21, ' ') + "fine"));
}

// `description` goes into the list as it stands; `listed` is the text expected in the record,
// after any change of case and any justifying.
struct TitleCaseCase {
  std::string description;
  std::string listed;
};

TEST(ListingEndToEnd, DescriptionsInCapitalsAreTitleCased) {
  // The share of capitals among all characters decides, blanks included: 5 of 9 in "ABCDE fgh" are
  // too few, 6 of 9 in "ABCDEF gh" are enough. Only the first character of a word becomes a
  // capital, so a word that opens with a sign or a digit ends up small, as "(VER" and "3-D" do.
  // The 29-character text has 6 gaps, and the 12 missing characters widen each from 1 blank to 3.
  const std::vector<TitleCaseCase> cases = {
      {"ABCDE fgh", "ABCDE fgh"},
      {"ABCDEF gh", "Abcdef Gh"},
      {"AB", "Ab"},
      {"X", "X"},
      // 29 characters: justified to 41 as well.
      {"NEW! 3-D MAZE (VER 2) FOR VGA", "New!   3-d   Maze   (ver   2)   For   Vga"},
      // CP437 capitals count as capitals and take their small letters; ß has no capital.
      {"\x8E"
       "RGER \x9A"
       "BER \x90"
       "COLE \x81"
       "BER \xE1",
       "\x8E"
       "rger \x9A"
       "ber \x90"
       "cole \x9A"
       "ber \xE1"},
      {"\x8F\x92\x80\x99\xA5\x90\x9A \x86\x91", "\x8F\x91\x87\x94\xA4\x82\x81 \x8F\x91"},
      {"\x8E\x84 \x9A\x81 xy", "\x8E\x84 \x9A\x81 xy"},
  };
  for (const TitleCaseCase& c : cases) {
    // Each case gets a directory of its own: a listing left by the case before would make the run
    // refuse, as /O is not given.
    TempDir dir;
    dir.Write("in.bbs", FirstLine("A.ZIP", "1", "01-01-90", c.description) + "\r\n\r\n");
    RunKevra(dir.path(), Arguments("in.bbs", "out.lst"));
    EXPECT_EQ(dir.Read("out.lst"), Listed("A.ZIP", "1", "01-01-90", c.listed)) << c.description;
  }
}

// Three one-line entries and what the line ends make of them.
struct LineEndCase {
  // The listed entries are taken from the front, so `entries` of 2 means ONE and TWO. `third`
  // differs from its default just where a continuation line adds to the last entry.
  const char* what;
  std::string list;
  int entries;  // how many of ONE, TWO, THREE are listed
  std::string third = "third";
};

TEST(ListingEndToEnd, EveryEntryIsConvertedWhateverTheLineEnds) {
  const std::string one = FirstLine("ONE.ZIP", "1", "01-01-90", "first");
  const std::string two = FirstLine("TWO.ZIP", "2", "01-01-90", "second");
  const std::string three = FirstLine("THREE.ZIP", "3", "01-01-90", "third");
  // An end of input without a line end still completes the entry being read. Ctrl-Z ends the list
  // even with THREE.ZIP behind it, whether it stands at the start of a line or directly after
  // text. Zero bytes go before the columns are counted; otherwise TWO.ZIP would sit two columns
  // too far right.
  const std::vector<LineEndCase> cases = {
      {"CR LF", one + "\r\n" + two + "\r\n" + three + "\r\n", 3},
      {"one more empty line", one + "\r\n" + two + "\r\n" + three + "\r\n\r\n", 3},
      {"a continuation line behind the last entry",
       one + "\r\n" + two + "\r\n" + three + "\r\n" + Continuation("more") + "\r\n", 3, "third more"},
      {"CR alone", one + "\r" + two + "\r" + three + "\r", 3},
      {"bare LF", one + "\n" + two + "\n" + three + "\n", 3},
      {"CR LF, CR and LF mixed", one + "\r\n" + two + "\r" + three + "\n", 3},
      {"no line end at all", one + "\r\n" + two + "\r\n" + three, 3},
      {"a single line", one, 1},
      {"a single line with its LF", one + "\n", 1},
      {"Ctrl-Z ends the input behind the last entry", one + "\r\n" + two + "\r\n\x1a" + three + "\r\n", 2},
      {"Ctrl-Z right behind the last line", one + "\n" + two + "\x1a" + three, 2},
      {"zero bytes are dropped", one + "\r\n" + std::string("\0\0", 2) + two + "\r\n" + three + "\r\n", 3},
  };
  for (const LineEndCase& c : cases) {
    const std::vector<std::string> listed = {
        Listed("ONE.ZIP", "1", "01-01-90", "first"),
        Listed("TWO.ZIP", "2", "01-01-90", "second"),
        Listed("THREE.ZIP", "3", "01-01-90", c.third),
    };
    TempDir dir;
    dir.Write("in.bbs", c.list);
    const RunResult run = RunKevra(dir.path(), Arguments("in.bbs", "out.lst"));
    std::string expected;
    // The expected text is the first `entries` records, and the console check below uses the same
    // string, so file and echo cannot drift apart unnoticed.
    for (int i = 0; i < c.entries; ++i) expected += listed[static_cast<std::size_t>(i)];
    EXPECT_EQ(dir.Read("out.lst"), expected) << c.what;
    EXPECT_EQ(run.console, expected + ClosingText()) << c.what;
    EXPECT_EQ(run.exit_code, 0) << c.what;
  }
}

// A list and the listing a run with kColumns makes of it.
struct ListingCase {
  const char* what;
  std::string list;
  std::string listing;
};

// Runs each case in a fresh directory and checks the listing and the exit code. The console text
// is not looked at, so tests that care about it call RunKevra themselves.
void ExpectListings(const std::vector<ListingCase>& cases) {
  for (const ListingCase& c : cases) {
    TempDir dir;
    dir.Write("in.bbs", c.list);
    const RunResult run = RunKevra(dir.path(), Arguments("in.bbs", "out.lst"));
    EXPECT_EQ(dir.Read("out.lst"), c.listing) << c.what;
    EXPECT_EQ(run.exit_code, 0) << c.what;
  }
}

TEST(ListingEndToEnd, ContinuationLinesAfterAnyLineEnd) {
  const std::string first = FirstLine("A.ZIP", "1", "01-01-90", "one");
  // The first case also leaves its last continuation line without a line end, and "four" must
  // still be joined.
  const std::vector<ListingCase> cases = {
      {"CR LF, CR and LF in one entry",
       first + "\r\n" + Continuation("two") + "\r" + Continuation("three") + "\n" + Continuation("four"),
       Listed("A.ZIP", "1", "01-01-90", "one two three four")},
      // The CR behind a LF is a line end of its own, so an empty line stands
      // between: the continuation line is an entry with a blank header.
      {"LF CR is two line ends", first + "\n\r" + Continuation("two") + "\n",
       Listed("A.ZIP", "1", "01-01-90", "one") + Record(std::string(34, ' ') + "two")},
  };
  ExpectListings(cases);
}

TEST(ListingEndToEnd, OneBlankJoinsTheFirstLineAndTheContinuation) {
  // The blank between the pieces depends on the first one having text. It also matters to the case
  // rule: 4 capitals in the 6 characters of "ABC D " are enough for title case, but 4 in the 7 of
  // " ABC D " are not.
  const std::vector<ListingCase> cases = {
      {"two words are not glued together",
       FirstLine("UNZIP.EXE", "45,012", "11-02-93", "Handles all") + "\r\n" + Continuation("archives") + "\r\n",
       Listed("UNZIP.EXE", "45012", "11-02-93", "Handles all archives")},
      // "ABC D " is mostly capitals and so is title-cased; a leading blank
      // would make it " ABC D ", which is not.
      {"an empty first piece gets no blank in front",
       FirstLine("E.ZIP", "1", "01-01-90", "") + "\r\n" + Continuation("ABC D") + "\r\n",
       Listed("E.ZIP", "1", "01-01-90", "Abc D")},
  };
  ExpectListings(cases);
}

TEST(ListingEndToEnd, ContinuationRules) {
  std::string first = FirstLine("FIRST.ZIP", "1", "01-01-90", "FIRST LINE");
  // Index 30 is column 31, one to the left of the description column 32. The X joins the text
  // directly, giving "XFIRST LINE", which is title-cased to "Xfirst Line" and not to two words.
  first[30] = 'X';
  // One list holds all the rules, because they concern what a line means after the one before it.
  // The line of five blanks leaves no trace in the result: its blank and the joining ones come out
  // as a single blank between "Line" and "Next".
  const std::string list =
      // A first line whose column 31 holds a character: it leads the description.
      first + "\r\n" +
      // A continuation line that ends before the description column adds one blank.
      std::string(5, ' ') + "\r\n" + Continuation("NEXT") + "\r\n" +
      // A line with one leading blank starts an entry.
      FirstLine(" SECOND.ZIP", "2", "01-01-90", "second") + "\r\n" +
      // An empty line followed by continuation lines: an entry with a blank header.
      "\r\n" + Continuation("orphan text") + "\r\n" +
      // An empty line followed by a first line writes nothing.
      "\r\n" + FirstLine("LAST.ZIP", "3", "01-01-90", "last") + "\r\n\r\n";
  TempDir dir;
  dir.Write("in.bbs", list);
  const RunResult run = RunKevra(dir.path(), Arguments("in.bbs", "out.lst"));
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(dir.Read("out.lst"), Listed("FIRST.ZIP", "1", "01-01-90", "Xfirst Line Next") +
                                     Listed(" SECOND.ZIP", "2", "01-01-90", "second") +
                                     Record(std::string(34, ' ') + "orphan text") +
                                     Listed("LAST.ZIP", "3", "01-01-90", "last"));
}

// Two leading blanks mark a continuation elsewhere in a list, but at the very start there is no
// entry to continue. The blanks stay part of the name in the listing.
TEST(ListingEndToEnd, FirstLineOfTheInputIsAFirstLineEvenWithTwoBlanks) {
  TempDir dir;
  dir.Write("in.bbs", FirstLine("  X.ZIP", "1", "01-01-90", "indented") + "\r\n\r\n");
  RunKevra(dir.path(), Arguments("in.bbs", "out.lst"));
  EXPECT_EQ(dir.Read("out.lst"), Listed("  X.ZIP", "1", "01-01-90", "indented"));
}

// Pads `text` with blanks to a whole record. A longer text would be cut at `length`, so callers
// pass texts that fit.
std::string FixedRecord(const std::string& text, std::size_t length) {
  std::string record = text;
  record.resize(length, ' ');
  return record;
}

TEST(ListingEndToEnd, RecordModeUsesEveryRecordAndThePartAtTheEnd) {
  const std::string a = FixedRecord(FirstLine("A.ZIP", "1", "01-01-90", "alpha"), 60);
  const std::string b = FixedRecord(FirstLine("B.ZIP", "2", "01-01-90", "beta"), 60);
  const std::string alpha = Listed("A.ZIP", "1", "01-01-90", "alpha");
  const std::string expected = alpha + Listed("B.ZIP", "2", "01-01-90", "beta");
  struct Case {
    const char* what;
    std::string bytes;
    std::string listing;
  };
  // 36 bytes are enough for a first line here: the description starts at column 32, so "alpha"
  // fills columns 32 to 36 and "beta" ends at 35. Unlike in a list of lines, Ctrl-Z is data in
  // record mode: it makes up a part-record of its own, and since nothing is left of it after the
  // clean-up, no record is written.
  const std::vector<Case> cases = {
      {"an exact multiple of the record length", a + b, expected},
      // A part-record is padded with zero bytes, which the clean-up drops.
      {"a closing Ctrl-Z is an entry that cleans to nothing", a + b + "\x1a", expected},
      {"a part-record that begins with two blanks continues the entry", a + b + Continuation("gamma"),
       alpha + Listed("B.ZIP", "2", "01-01-90", "beta gamma")},
      {"a part-record holding a first line is one more entry", a + b.substr(0, 36), expected},
      {"a part-record that is the whole input is its entry", a.substr(0, 36), alpha},
      {"a lone Ctrl-Z", "\x1a", ""},
      {"an empty file", "", ""},
  };
  for (const Case& c : cases) {
    TempDir dir;
    dir.Write("in.dat", c.bytes);
    // /X60 must equal the length given to FixedRecord above, or the second record would be cut at
    // the wrong place.
    const RunResult run = RunKevra(dir.path(), Arguments("in.dat", "out.lst", {"/X60"}));
    EXPECT_EQ(dir.Read("out.lst"), c.listing) << c.what;
    EXPECT_EQ(run.console, c.listing + ClosingText()) << c.what;
    EXPECT_EQ(run.exit_code, 0) << c.what;
  }
}

TEST(ListingEndToEnd, RecordModeKeepsLineEndBytesAsData) {
  // Records of 40 bytes holding CR LF: the bytes are data, the clean-up drops
  // them, and the joining blank keeps the two pieces apart.
  const std::string a = FixedRecord("A.ZIP        1 01-01-90 one\r\n", 40);
  // Both pieces fit the /D26 used below: "one" in the first record starts at column 25, directly
  // before the description column, and "continued" after 25 blanks at column 26.
  const std::string b = FixedRecord(std::string(25, ' ') + "continued\r\n", 40);
  TempDir dir;
  dir.Write("in.dat", a + b);
  RunKevra(dir.path(), {"in.dat", "out.lst", "/N1-12", "/S13-2", "/T16-8", "/D26", "/X40"});
  EXPECT_EQ(dir.Read("out.lst"), Listed("A.ZIP", "1", "01-01-90", "one continued"));
}

TEST(ListingEndToEnd, AppendsBehindWholeRecordsOverAPartialTail) {
  TempDir dir;
  dir.Write("in.bbs", kGameList);
  std::string existing;
  for (int i = 0; i < 10; ++i) existing += Record("OLD " + std::to_string(i));
  // Ten whole records of 78 bytes end at byte 780, and the 20 bytes behind them are the partial
  // tail. The new records start at 780 and are longer than the tail, so no x may remain.
  dir.Write("out.lst", existing + std::string(20, 'x'));
  const RunResult run = RunKevra(dir.path(), Arguments("in.bbs", "out.lst", {"/O"}));
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(dir.Read("out.lst"), existing + kGameRecords);
}

// /O does not empty the listing: the second run writes behind the first one's records, so the same
// two records appear twice.
TEST(ListingEndToEnd, OverwriteTwiceCollectsBothRuns) {
  TempDir dir;
  dir.Write("in.bbs", kGameList);
  EXPECT_EQ(RunKevra(dir.path(), Arguments("in.bbs", "out.lst")).exit_code, 0);
  EXPECT_EQ(RunKevra(dir.path(), Arguments("in.bbs", "out.lst", {"/O"})).exit_code, 0);
  EXPECT_EQ(dir.Read("out.lst"), kGameRecords + kGameRecords);
}

// /L is accepted, but the output records keep their length and layout whatever number it carries.
TEST(ListingEndToEnd, RecordLengthOptionChangesNothing) {
  TempDir dir;
  dir.Write("in.bbs", kGameList);
  RunKevra(dir.path(), Arguments("in.bbs", "out.lst", {"/L60"}));
  EXPECT_EQ(dir.Read("out.lst"), kGameRecords);
}

TEST(ListingEndToEnd, UsageLineForMissingNamesOrColumns) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
  };
  // Two blanks between the names arrive as an empty argument, which takes the place of the output
  // name. A one-letter input name is too short, and a start column of 0 counts as not given, as
  // columns begin at 1.
  const std::vector<Case> cases = {
      {"empty command line", {}},
      {"two blanks between the names", {"in.bbs", "", "out.lst", "/N1-12", "/S14-8", "/T23-8", "/D32"}},
      {"input name too short", {"a", "out.lst", "/N1-12", "/S14-8", "/T23-8", "/D32"}},
      {"no output name", {"in.bbs"}},
      {"no name start", {"in.bbs", "out.lst", "/S14-8", "/T23-8", "/D32"}},
      {"no size start", {"in.bbs", "out.lst", "/N1-12", "/T23-8", "/D32"}},
      {"date start 0", {"in.bbs", "out.lst", "/N1-12", "/S14-8", "/T0-8", "/D32"}},
  };
  for (const Case& c : cases) {
    TempDir dir;
    dir.Write("in.bbs", kGameList);
    const RunResult run = RunKevra(dir.path(), c.args);
    EXPECT_EQ(run.console, kUsageMessage + ClosingText()) << c.what;
    EXPECT_EQ(run.exit_code, 2) << c.what;
    // The refusal must come before the output is created, so that a mistyped command leaves no
    // empty listing behind to block the next run.
    EXPECT_FALSE(dir.Exists("out.lst")) << c.what;
  }
}

TEST(ListingEndToEnd, InputNotFound) {
  TempDir dir;
  // The hidden file does exist under exactly the name asked for, and is still reported as not
  // found. The other two names lack the file and the directory.
  dir.Write(".hidden.bbs", kGameList);
  for (const std::string name : {"missing.bbs", ".hidden.bbs", "nodir/in.bbs"}) {
    const RunResult run = RunKevra(dir.path(), Arguments(name, "out.lst"));
    EXPECT_EQ(run.console, "BAD input file name, not found\r\n" + ClosingText()) << name;
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_FALSE(dir.Exists("out.lst"));
  }
}

TEST(ListingEndToEnd, OutputExistsWithoutOverwrite) {
  TempDir dir;
  dir.Write("in.bbs", kGameList);
  dir.Write("out.lst", "keep me");
  // The name differs in case from the file on disk and must still count as existing; otherwise a
  // second listing would appear beside the first.
  const RunResult run = RunKevra(dir.path(), Arguments("in.bbs", "OUT.LST"));
  EXPECT_EQ(run.console, kOutputExistsMessage + ClosingText());
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_EQ(dir.Read("out.lst"), "keep me");
}

TEST(ListingEndToEnd, OverwriteFlagCountsAnywhereInTheOptions) {
  TempDir dir;
  dir.Write("in.bbs", kGameList);
  dir.Write("out.lst", "");
  // The /O is found inside /OLD, in the middle of another option's text. Without it the existing
  // out.lst, empty as it is, would stop the run.
  const RunResult run = RunKevra(dir.path(), Arguments("in.bbs", "out.lst", {"/FC:\\X/OLD"}));
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(dir.Read("out.lst"), kGameRecords);
}

TEST(ListingEndToEnd, PathsTakeBothSeparatorsAndTheCDrive) {
  TempDir dir;
  std::filesystem::create_directories(dir.path() / "Lists" / "Area1");
  dir.Write("Lists/Area1/in.bbs", kGameList);
  std::filesystem::create_directories(dir.path() / "out");
  // After C++ escaping the input name holds two backslashes in a row, which act as one separator,
  // and a slash. "C:" is dropped, so the output lands under the run's own directory. Directory
  // names are matched without regard to case too.
  const RunResult run = RunKevra(dir.path(), Arguments("lists\\\\area1/IN.BBS", "C:out\\new.lst"));
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(dir.Read("out/new.lst"), kGameRecords);
}

TEST(ListingEndToEnd, AWordLongerThanALineIsCutAt41AndNothingIsLost) {
  TempDir dir;
  // The word has 50 letters. The first 41 fill one description line completely, and the other 9
  // start the next record, followed by " end", under a header of 34 blanks.
  const std::string word =
      "abcdefghij"
      "klmnopqrst"
      "uvwxyzabcd"
      "efghijklmn"
      "opqrstuvwx";
  dir.Write("in.bbs", FirstLine("A.ZIP", "1", "01-01-90", word + " end") + "\r\n\r\n");
  const RunResult run = RunKevra(dir.path(), Arguments("in.bbs", "out.lst"));
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(dir.Read("out.lst"), Listed("A.ZIP", "1", "01-01-90", word.substr(0, 41)) +
                                     Record(std::string(34, ' ') + word.substr(41) + " end"));
}

TEST(ListingEndToEnd, LineNoiseIsCleanedBeforeTheWrap) {
  TempDir dir;
  dir.Write("in.bbs", FirstLine("FUN.ZIP", "9", "01-01-90",
                                "-->\tGreat new game!!! Sooo much fun...  1000 levels, BOOKKEEPER mode") +
                          "\r\n\r\n");
  RunKevra(dir.path(), Arguments("in.bbs", "out.lst"));
  // Signs in a row shrink to one, letters to two, which turns "Sooo" into "Soo" and leaves
  // BOOKKEEPER alone, and the zeros of 1000 all stay. The arrow and the tab in front vanish. What
  // remains up to "1000" is 34 characters; " levels," would make it 42, over the limit of 41, so
  // the line breaks there and is widened by 7 blanks.
  EXPECT_EQ(dir.Read("out.lst"), Listed("FUN.ZIP", "9", "01-01-90", "Great   new   game!   Soo  much fun. 1000") +
                                     Record(std::string(34, ' ') + "levels, BOOKKEEPER mode"));
}

TEST(ListingEndToEnd, WebAddressesKeepTheirCharactersWhileOtherWordsAreCleaned) {
  // A word holding "://" or "www." keeps its repeats, "~" and "}"; "now!!!"
  // and "not//this" beside it are cleaned as usual.
  TempDir dir;
  dir.Write("in.bbs", FirstLine("WEB.ZIP", "1", "01-01-90", "Get it from http://www.example.com/~me/ now!!!") + "\r\n" +
                          Continuation("or <WWW.Files.ORG>... Mirror: ftp://ftp.x.org//pub//a--b.zip} not//this") +
                          "\r\n");
  const RunResult run = RunKevra(dir.path(), Arguments("in.bbs", "out.lst"));
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(dir.Read("out.lst"), Listed("WEB.ZIP", "1", "01-01-90", "Get  it  from http://www.example.com/~me/") +
                                     Record(std::string(34, ' ') + "now!    or    <WWW.Files.ORG>...  Mirror:") +
                                     Record(std::string(34, ' ') + "ftp://ftp.x.org//pub//a--b.zip}  not/this"));
}

}  // namespace
}  // namespace kevra::testing
