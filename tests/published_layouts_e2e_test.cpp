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
#include "support/file_times.h"
#include "support/run_kevra.h"
#include "support/temp_dir.h"

namespace kevra::testing {
namespace {

// The layouts' own options.
const std::vector<std::string> kIndentedColumns = {"/N1-12", "/S14-9", "/T24-10", "/D35"};
// /S14-8 covers columns 14 to 21 and /T23-8 covers 23 to 30. With /D37, columns 31 to 36 of an
// entry's line belong to no field, which keeps the counter out of the description.
const std::vector<std::string> kCounterColumns = {"/N1-12", "/S14-8", "/T23-8", "/D37"};

// Takes `columns` by value, so the shared constants stay as they are. The extra options go behind
// the layout's own.
std::vector<std::string> With(std::vector<std::string> columns, const std::vector<std::string>& extra) {
  columns.insert(columns.end(), extra.begin(), extra.end());
  return columns;
}

// KEVRA_TEST_LISTS is a macro that the build must define as the directory of the lists.
std::string Fixture(const std::string& name) { return ReadFileBytes(std::string(KEVRA_TEST_LISTS) + "/" + name); }

// No lines give an empty string, which is what the cases that convert nothing expect of the
// listing.
std::string Records(const std::vector<std::string>& lines) {
  std::string records;
  for (const std::string& line : lines) records += Record(line);
  return records;
}

// The cases fill this by position, so a new field belongs at the end and needs a default, as
// `files` has.
struct LayoutCase {
  const char* what;
  const char* fixture;  // under tests/lists, converted as in.bbs into out.lst
  std::vector<std::string> options;
  std::vector<std::string> listing;  // the records' lines
  // Compared as one joined text, so the order of the lines counts and an unexpected warning fails
  // the case.
  std::vector<std::string> errors;   // without "kevra: "
  // Files made in the directory files/, which /Ffiles names.
  std::vector<std::string> files = {};
};

// Runs one case in a directory of its own, so nothing is left over for the next. The ASSERT macros
// return from this function only, which is why it must return void; the caller's loop then goes on
// with its next case.
void ExpectConverted(const LayoutCase& c) {
  TempDir dir;
  const std::string list = Fixture(c.fixture);
  ASSERT_FALSE(list.empty()) << c.fixture;
  dir.Write("in.bbs", list);
  // Made for each case, even without /Ffiles; it must exist before the files are put into it.
  std::filesystem::create_directory(dir.path() / "files");
  for (const std::string& file : c.files) {
    // This size and date are what a listing shows where the list has none: ARCHIVE.TXT appears
    // with 4321 and 02-03-01.
    ASSERT_TRUE(MakeSparseFile(dir.Join("files/" + file), 4321, Utc(2001, 2, 3))) << file;
  }
  std::vector<std::string> arguments = {"in.bbs", "out.lst"};
  arguments.insert(arguments.end(), c.options.begin(), c.options.end());
  const RunResult run = RunKevra(dir.path(), arguments);
  const std::string listing = Records(c.listing);
  EXPECT_EQ(dir.Read("out.lst"), listing) << c.what;
  // The run echoes the records it writes, so the console holds the listing's bytes again before
  // the closing text.
  EXPECT_EQ(run.console, listing + ClosingText()) << c.what;
  // "{dir}" stands for the run's directory as the program sees it.
  const std::string where = std::filesystem::canonical(dir.path()).string();
  std::string errors;
  for (std::string line : c.errors) {
    // The line is a copy so that it can be changed here. 5 is the length of "{dir}", and only the
    // first one in a line is replaced.
    if (const std::size_t at = line.find("{dir}"); at != std::string::npos) line.replace(at, 5, where);
    errors += "kevra: " + line + "\n";
  }
  EXPECT_EQ(run.errors, errors) << c.what;
  // Warnings do not change the exit code: it is 0 even when no entry was converted.
  EXPECT_EQ(run.exit_code, 0) << c.what;
}

// 35 comes from /D35, and 3 is the column where text behind two blanks starts.
const std::string kIndentedNotTaken =
    "3 continuation lines hold text left of column 35, which is not taken (the first at line 2); /C3 takes it";
// The suggested /C32 is where the continuation text starts, 5 columns left of /D37.
const std::string kCounterNotTaken =
    "2 continuation lines hold text left of column 37, which is not taken (the first at line 2); /C32 takes it";

// The "|"-marked area list read with /N1-12 /S14-8 /T23-8 /D32: the "++" of
// a name, a Roman numeral and "WWW" keep their repeats; "(VIII" is no word of
// capitals alone, so it loses its third I.
const std::vector<std::string> kAreaMarksListing = {
    "GPP295.ZIP      812334  08-01-95  GNU  C++  compiler  for DOS, with g++ and",
    "                                  the  libraries;  runs  on a 386 or better",
    "NPP.ZIP          41220  07-12-96  Notepad++  style editor for the WWW pages",
    "                                  of your BBS",
    "UTIL3.ZIP        12000  01-01-96  Utilities  III:  XXIII  tools  (VII  new)",
    "WEB.ZIP           8000  01-02-96  See  www.example.com  or  WWW,  for  IIII",
};

// Fits runs that write at least one record into a new out.lst. With no record the program leaves
// out "from record 1", so those cases spell the line out themselves.
std::string Summary(int entries, int records) {
  return std::to_string(entries) + (entries == 1 ? " entry" : " entries") + " converted, " + std::to_string(records) +
         (records == 1 ? " record" : " records") +
         " written into out.lst from record 1, 0 descriptions cut at 19 lines";
}

TEST(PublishedLayouts, ContinuationColumnTakesTheTextLeftOfTheDescription) {
  // What is left with /D35 alone: of the indented lines only the characters from column 35 on are
  // joined to the description, hence the stray "m,". The first line is spread to the full 41
  // characters by widening its gaps.
  const std::vector<std::string> indented_lost = {
      "TELIX322.ZIP   1234567  12/16/10  Telix   3.22,   the   terminal program m,",
      "QMODEM5.ZIP     345678  07-19-91  Qmodem 5.0 for callers",
      "TERMLIST.TXT      2048  12-16-10  Terminal programs, a list",
  };
  // TELIX322.ZIP now needs three records and the other two entries one each, which makes the 5 in
  // the summary.
  const std::vector<std::string> indented_taken = {
      "TELIX322.ZIP   1234567  12/16/10  Telix  3.22, the terminal program for all",
      "                                  sorts  of services: zmodem, scripts and a",
      "                                  phone book",
      "QMODEM5.ZIP     345678  07-19-91  Qmodem  5.0  for callers with a host mode",
      "TERMLIST.TXT      2048  12-16-10  Terminal programs, a list",
  };
  // The counter list shows where the text is cut. "for all sorts" starts in column 32, so with
  // /D37 alone the five characters "for a" are lost and "ll sorts" remains. The next line loses
  // "every" and leaves "386 with VGA". With /C32 both lines come through whole, while the entry's
  // own line is still read from column 37, so its counter stays out.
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
  // With /C40 eight characters are lost from each continuation line: "for all " from the first and
  // "every 38" from the second, which leaves "6 with VGA". The advice names column 32, where the
  // text starts, and not the /C or /D that was given. In the area list the four entries take 2, 2,
  // 1 and 1 records.
  const std::vector<LayoutCase> cases = {
      {"a \"|\"-marked area list: marks and blanks left of the column are no text",
       "area_marks.bbs",
       {"/N1-12", "/S14-8", "/T23-8", "/D32"},
       kAreaMarksListing,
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

TEST(PublishedLayouts, EntriesWithoutADescriptionAreListedByNameWithE) {
  const std::vector<std::string> columns = {"/N1-12", "/S14-8", "/T23-8", "/D32"};
  // The one entry of the list with a description. It appears in all these cases, and although
  // 4DOS.ZIP is not among the files, the /F warning does not count it.
  const std::string shell = "4DOS.ZIP        345678  04-01-94  4DOS command shell";
  // "3-dim.mwb" shows that the letters' case does not matter, and "UTILITIES.D" that a longer name
  // does not stand for UTILITIES.
  const std::vector<std::string> directory = {"3-dim.mwb", "ARCHIVE.TXT", "UTILITIES.D"};
  // With the three files present, UTILITIES and BASIC.ZIP are the 2 that are missing; with
  // ARCHIVE.TXT alone, 3-DIM.MWB joins them and makes 3. An entry missing from the directory is
  // counted there and not among those without a description. 3-DIM.MWB keeps the list's 12345
  // though its file has 4321 bytes, as only fields the list leaves short are completed.
  const std::vector<LayoutCase> cases = {
      {"without /E they are counted, rules, titles and names no file can have aside",
       "empty_descriptions.bbs",
       columns,
       {shell},
       {"4 entries without a description were not listed (the first: 3-DIM.MWB at line 4); /E lists them by name, "
        "size and date",
        Summary(1, 1)}},
      {"/E lists them by their header",
       "empty_descriptions.bbs",
       With(columns, {"/E"}),
       {"3-DIM.MWB        12345  03-15-94", shell, "UTILITIES", "ARCHIVE.TXT", "BASIC.ZIP         9876  05-05-95"},
       {Summary(5, 5)}},
      {"with /F only the files in the directory, their short fields completed from it",
       "empty_descriptions.bbs",
       With(columns, {"/e", "/Ffiles"}),
       {"3-DIM.MWB        12345  03-15-94", shell, "ARCHIVE.TXT       4321  02-03-01"},
       {"2 entries name a file that is not in the /F directory (the first: UTILITIES at line 6)", Summary(3, 3)},
       directory},
      {"with /F and without /E, only the files in the directory are counted",
       "empty_descriptions.bbs",
       With(columns, {"/Ffiles"}),
       {shell},
       {"2 entries without a description were not listed (the first: 3-DIM.MWB at line 4); /E lists them by name, "
        "size and date",
        "2 entries name a file that is not in the /F directory (the first: UTILITIES at line 6)", Summary(1, 1)},
       directory},
      {"one entry",
       "empty_descriptions.bbs",
       With(columns, {"/Ffiles"}),
       {shell},
       {"1 entry without a description was not listed (ARCHIVE.TXT at line 7); /E lists it by name, size and date",
        "3 entries name a file that is not in the /F directory (the first: 3-DIM.MWB at line 4)", Summary(1, 1)},
       {"ARCHIVE.TXT"}},
  };
  for (const LayoutCase& c : cases) ExpectConverted(c);
}

TEST(PublishedLayouts, SizesAndDatesAsOtherCountriesWriteThem) {
  // The descriptions are the same in both cases. Those that follow a header begin with the two
  // blanks between the date and the description.
  const std::vector<std::string> descriptions = {
      "  Telix  3.22, the terminal program for all",
      "                                  sorts  of services: zmodem, scripts and a",
      "                                  phone book",
      "  Qmodem  5.0  for callers with a host mode",
      "  Terminal programs, a list",
  };
  // Puts the three headers in front of their descriptions; the two continuation records in between
  // carry no header.
  const auto listing = [&](const std::string& telix, const std::string& qmodem, const std::string& termlist) {
    return std::vector<std::string>{telix + descriptions[0], descriptions[1], descriptions[2], qmodem + descriptions[3],
                                    termlist + descriptions[4]};
  };
  // Read with ten columns, the third date becomes 12-16-10. Eight columns leave "2010-12-", which
  // is passed on as it stands, and the second date likewise ends as "19-Jul-9". The cut "12/16/20"
  // looks like a whole date but has lost its year.
  const std::vector<LayoutCase> cases = {
      {"grouped sizes lose their separators, long dates their century",
       "indented.bbs",
       With(kIndentedColumns, {"/C3"}),
       listing("TELIX322.ZIP   1234567  12/16/10", "QMODEM5.ZIP     345678  07-19-91",
               "TERMLIST.TXT      2048  12-16-10"),
       {Summary(3, 5)}},
      {"a date cut to 8 columns is no longer one of the long forms",
       "indented.bbs",
       {"/N1-12", "/S14-9", "/T24-8", "/D35", "/C3"},
       listing("TELIX322.ZIP   1234567  12/16/20", "QMODEM5.ZIP     345678  19-Jul-9",
               "TERMLIST.TXT      2048  2010-12-"),
       {Summary(3, 5)}},
  };
  for (const LayoutCase& c : cases) ExpectConverted(c);
}

// Shares its expected listing with the marked list's case above, so a change to kAreaMarksListing
// affects both.
TEST(PublishedLayouts, NamesKeepTheirRepeatsThroughTheCleanUp) {
  const std::vector<LayoutCase> cases = {
      {"C++, Notepad++, WWW and Roman numerals",
       "area_marks.bbs",
       {"/N1-12", "/S14-8", "/T23-8", "/D32"},
       kAreaMarksListing,
       {Summary(4, 6)}},
  };
  for (const LayoutCase& c : cases) ExpectConverted(c);
}

TEST(PublishedLayouts, LikelyTypingMistakesAreWarnedAbout) {
  const std::vector<std::string> counter_listing = {
      "DOOM19S.ZIP     394516  12-15-94  Doom  shareware  1.9  for  all  sorts  of",
      "                                  services   and   every   386   with   VGA",
      "PKZ204G.EXE     202574  02-01-93  PKZIP 2.04g archiver"};
  // 78 letters and the closing backslash make the 79 characters in the warning, which fills the
  // search and leaves no room for a file name.
  const std::string long_path = "/F" + std::string(78, 'A');
  // 5 and not 4: with the description column at 60 or 90, 4DOS.ZIP has no description left either
  // and is counted with the others.
  const std::string nothing_converted =
      "5 entries without a description were not listed (the first: 3-DIM.MWB at line "
      "4); /E lists them by name, size and date";
  // "/S 14-8" reads the slice " 1" as start 1 and takes 8 from behind the dash, so the size field
  // shows columns 1 to 8 of the line, "DOOM19S.". The loose "14-8" gets no second warning of its
  // own. Warnings come before the summary, and substr(2) takes the "/F" off the path that the
  // message shows. At /D90 no line is long enough; at /D60 some are, but nothing is left of their
  // text.
  const std::vector<LayoutCase> cases = {
      {"a blank after an option letter: one warning, and /S reads its numbers from the blank on",
       "counter.bbs",
       {"/N1-12", "/S", "14-8", "/T23-8", "/D37", "/C32"},
       {"DOOM19S.ZIP   DOOM19S.  12-15-94  Doom  shareware  1.9  for  all  sorts  of",
        "                                  services   and   every   386   with   VGA",
        "PKZ204G.EXE   PKZ204G.  02-01-93  PKZIP 2.04g archiver"},
       {"/S is followed by a blank: its numbers must follow the letter, as in /S14-8", Summary(2, 3)}},
      {"a blank after /R: the number behind it is the same mistake, warned about once",
       "counter.bbs",
       {"/N1-12", "/S14-8", "/T23-8", "/D37", "/C32", "/R", "3"},
       counter_listing,
       {"/R is followed by a blank: its numbers must follow the letter, as in /R24113", Summary(2, 3)}},
      {"a word that no option reads, named as typed",
       "counter.bbs",
       {"/N1-12", "/S14-8", "/T23-8", "/D37", "/C32", "More.bbs"},
       counter_listing,
       {"More.bbs is not an option and is ignored; KEVRA reads one list per run", Summary(2, 3)}},
      {"an /F directory that does not exist",
       "counter.bbs",
       {"/N1-12", "/S14-8", "/T23-8", "/D37", "/C32", "/Fnodir"},
       counter_listing,
       {"the /F directory {dir}/nodir does not exist, so no size or date can be taken from it", Summary(2, 3)}},
      {"an /F path too long for a search to hold a name",
       "counter.bbs",
       {"/N1-12", "/S14-8", "/T23-8", "/D37", "/C32", long_path},
       counter_listing,
       {"the /F directory {dir}/" + long_path.substr(2) + " does not exist, so no size or date can be taken from it",
        "the /F path has 79 characters, but a search holds 79 with the file name, so no file can be found in it",
        Summary(2, 3)}},
      {"no line reaches the description column",
       "empty_descriptions.bbs",
       {"/N1-12", "/S14-8", "/T23-8", "/D90"},
       {},
       {nothing_converted,
        "no entry was converted: no line reaches the description column 90 (the longest has 78 characters)",
        "0 entries converted, 0 records written into out.lst, 0 descriptions cut at 19 lines"}},
      {"every description cleans to nothing",
       "empty_descriptions.bbs",
       {"/N1-12", "/S14-8", "/T23-8", "/D60"},
       {},
       {nothing_converted, "no entry was converted: every description cleans to nothing",
        "0 entries converted, 0 records written into out.lst, 0 descriptions cut at 19 lines"}},
  };
  for (const LayoutCase& c : cases) ExpectConverted(c);
}

}  // namespace
}  // namespace kevra::testing
