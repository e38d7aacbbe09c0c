// End-to-end runs on small lists in the layouts that BBS packages publish:
// continuation lines indented by two blanks, a download counter in front of
// the description, "|"-marked continuation lines, entries without a
// description between rules and titles. Each compares the listing's bytes,
// standard output and the lines on standard error.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/expected_output.h"
#include "support/run_kevra.h"
#include "support/temp_dir.h"

namespace kevra::testing {
namespace {

// The layouts' own options.
const std::vector<std::string> kIndentedColumns = {"/N1-12", "/S14-9", "/T24-10", "/D35"};
const std::vector<std::string> kCounterColumns = {"/N1-12", "/S14-8", "/T23-8", "/D37"};

std::vector<std::string> With(std::vector<std::string> columns, const std::vector<std::string>& extra) {
  columns.insert(columns.end(), extra.begin(), extra.end());
  return columns;
}

std::string Fixture(const std::string& name) { return ReadFileBytes(std::string(KEVRA_TEST_LISTS) + "/" + name); }

std::string Records(const std::vector<std::string>& lines) {
  std::string records;
  for (const std::string& line : lines) records += Record(line);
  return records;
}

struct LayoutCase {
  const char* what;
  const char* fixture;  // under tests/lists, converted as in.bbs into out.lst
  std::vector<std::string> options;
  std::vector<std::string> listing;  // the records' lines
  std::vector<std::string> errors;   // without "kevra: "
};

void ExpectConverted(const LayoutCase& c) {
  TempDir dir;
  const std::string list = Fixture(c.fixture);
  ASSERT_FALSE(list.empty()) << c.fixture;
  dir.Write("in.bbs", list);
  std::vector<std::string> arguments = {"in.bbs", "out.lst"};
  arguments.insert(arguments.end(), c.options.begin(), c.options.end());
  const RunResult run = RunKevra(dir.path(), arguments);
  const std::string listing = Records(c.listing);
  EXPECT_EQ(dir.Read("out.lst"), listing) << c.what;
  EXPECT_EQ(run.console, listing + ClosingText()) << c.what;
  std::string errors;
  for (const std::string& line : c.errors) errors += "kevra: " + line + "\n";
  EXPECT_EQ(run.errors, errors) << c.what;
  EXPECT_EQ(run.exit_code, 0) << c.what;
}

const std::string kIndentedNotTaken =
    "3 continuation lines hold text left of column 35, which is not taken (the first at line 2); /C3 takes it";
const std::string kCounterNotTaken =
    "2 continuation lines hold text left of column 37, which is not taken (the first at line 2); /C32 takes it";

std::string Summary(int entries, int records) {
  return std::to_string(entries) + (entries == 1 ? " entry" : " entries") + " converted, " + std::to_string(records) +
         (records == 1 ? " record" : " records") +
         " written into OUT.LST from record 1, 0 descriptions cut at 19 lines";
}

TEST(PublishedLayouts, ContinuationColumnTakesTheTextLeftOfTheDescription) {
  const std::vector<std::string> indented_lost = {
      "TELIX322.ZIP  .234.567  12/16/20  Telix   3.22,   the   terminal program m,",
      "QMODEM5.ZIP    345 678  19-Jul-9  Qmodem 5.0 for callers",
      "TERMLIST.TXT     2.048  2010-12-  Terminal programs, a list",
  };
  const std::vector<std::string> indented_taken = {
      "TELIX322.ZIP  .234.567  12/16/20  Telix  3.22, the terminal program for all",
      "                                  sorts  of services: zmodem, scripts and a",
      "                                  phone book",
      "QMODEM5.ZIP    345 678  19-Jul-9  Qmodem  5.0  for callers with a host mode",
      "TERMLIST.TXT     2.048  2010-12-  Terminal programs, a list",
  };
  const std::vector<LayoutCase> cases = {
      {"indented by two blanks, without /C",
       "indented.bbs",
       kIndentedColumns,
       indented_lost,
       {kIndentedNotTaken, Summary(3, 3)}},
      {"indented by two blanks, /C3", "indented.bbs", With(kIndentedColumns, {"/C3"}), indented_taken, {Summary(3, 5)}},
      {"in small letters", "indented.bbs", With(kIndentedColumns, {"/c3"}), indented_taken, {Summary(3, 5)}},
      {"/C0 is the description column",
       "indented.bbs",
       With(kIndentedColumns, {"/C0"}),
       indented_lost,
       {kIndentedNotTaken, Summary(3, 3)}},
      {"a counter column, without /C",
       "counter.bbs",
       kCounterColumns,
       {"DOOM19S.ZIP     394516  12-15-94  Doom  shareware  1.9 ll sorts of services",
        "                                  and 386 with VGA", "PKZ204G.EXE     202574  02-01-93  PKZIP 2.04g archiver"},
       {kCounterNotTaken, Summary(2, 3)}},
      {"a counter column, /C32: the first line still starts left of the description column",
       "counter.bbs",
       With(kCounterColumns, {"/C32"}),
       {"DOOM19S.ZIP     394516  12-15-94  Doom  shareware  1.9  for  all  sorts  of",
        "                                  services   and   every   386   with   VGA",
        "PKZ204G.EXE     202574  02-01-93  PKZIP 2.04g archiver"},
       {Summary(2, 3)}},
  };
  for (const LayoutCase& c : cases) ExpectConverted(c);
}

TEST(PublishedLayouts, ContinuationTextNotTakenIsCountedBeforeTheSummary) {
  const std::vector<LayoutCase> cases = {
      {"a \"|\"-marked area list: marks and blanks left of the column are no text",
       "area_marks.bbs",
       {"/N1-12", "/S14-8", "/T23-8", "/D32"},
       {"GPP295.ZIP      812334  08-01-95  GNU  C+ compiler for DOS, with g+ and the",
        "                                  libraries;   runs   on   a  386 or better",
        "NPP.ZIP          41220  07-12-96  Notepad+ style editor for the WW pages of",
        "                                  your BBS",
        "UTIL3.ZIP        12000  01-01-96  Utilities   II:   XXII   tools  (VII new)",
        "WEB.ZIP           8000  01-02-96  See   www.example.com   or   WW,   for II"},
       {Summary(4, 6)}},
      {"a column too far right counts every continuation line, and suggests the leftmost text",
       "counter.bbs",
       {"/N1-12", "/S14-8", "/T23-8", "/D37", "/C40"},
       {"DOOM19S.ZIP     394516  12-15-94  Doom  shareware 1.9 sorts of services and",
        "                                  6 with VGA", "PKZ204G.EXE     202574  02-01-93  PKZIP 2.04g archiver"},
       {"2 continuation lines hold text left of column 40, which is not taken (the first at line 2); /C32 takes "
        "it",
        Summary(2, 3)}},
  };
  for (const LayoutCase& c : cases) ExpectConverted(c);
}

}  // namespace
}  // namespace kevra::testing
