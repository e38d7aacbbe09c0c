// End-to-end runs of the words on standard error (explanations, reasons,
// warnings, summary, --help), with standard output byte for byte unchanged.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "convert/entry_fields.h"
#include "run/run_sequence.h"
#include "support/expected_output.h"
#include "support/list_lines.h"
#include "support/run_kevra.h"
#include "support/temp_dir.h"

namespace kevra::testing {
namespace {

// Builds the exact text expected on standard error: each message gets the "kevra: " prefix and its
// own newline, so {"a", "b"} becomes "kevra: a\nkevra: b\n". An empty list gives an empty string,
// which is how a case asserts that nothing was said at all.
std::string Said(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += "kevra: " + line + "\n";
  return text;
}

// The working directory as the program sees it.
std::string Where(const TempDir& dir) { return std::filesystem::canonical(dir.path()).string(); }

// One run and everything it must produce. The console and the errors are compared whole, not
// searched for a phrase, so an extra, missing or reordered line fails the case.
struct WordsCase {
  const char* what;
  std::vector<std::string> args;
  std::string input;  // written as in.bbs
  std::string console;
  // Messages without the "kevra: " prefix and the newline, in the order they must appear; Said
  // adds both.
  std::vector<std::string> errors;
  // In these tests 0 means the run did its work, 1 that it was stopped by runtime errors, and 2
  // that it was refused before converting anything (a usage line, an input that was not found, an
  // existing output).
  int exit_code;
};

// Runs one case in a directory of its own, so no listing left by an earlier case can change the
// result. The three checks use EXPECT, so a wrong console text does not hide what was said on
// standard error or the exit code.
void Expect(const WordsCase& c) {
  TempDir dir;
  // Written for every case, even where the arguments never name it, as with an empty command line
  // or --help.
  dir.Write("in.bbs", c.input);
  const RunResult run = RunKevra(dir.path(), c.args);
  EXPECT_EQ(run.console, c.console) << c.what;
  EXPECT_EQ(run.errors, Said(c.errors)) << c.what;
  EXPECT_EQ(run.exit_code, c.exit_code) << c.what;
}

// An error number that repeats on the console is explained just once on standard error, at its
// first report. The cases cover a bad option, an empty list, and names that cannot be looked up,
// opened or created.
TEST(ExplanationsEndToEnd, FirstReportOfEachErrorNumberIsExplained) {
  // The closing summary expected when error 5 or 62 stops the run. The cases that fail over a file
  // name or over opening the listing (64, 68, 70, 76) expect the explanation alone, with no counts
  // after it.
  const std::string stopped =
      "stopped by too many errors: 0 entries converted, 0 records written into out.lst, "
      "0 descriptions cut at 19 lines";
  // Names in the messages follow the disk where the file exists and the typing where it does not:
  // IN.BBS is reported as in.bbs, while NoDir\Out.Lst stays as typed.
  const std::vector<WordsCase> cases = {
      {"76: the listing's directory is missing, named as typed",
       Arguments("in.bbs", "NoDir\\Out.Lst"),
       kGameList,
       QuitAfterFive(76),
       {"error 76 (path not found): creating the listing NoDir\\Out.Lst: its directory does not exist"},
       1},
      {"5: no /D",
       {"in.bbs", "out.lst", "/N1-12", "/S14-8", "/T23-8"},
       kGameList,
       QuitAfterFive(5),
       {"error 5 (illegal function call): the description column /D is missing or below 2", stopped},
       1},
      {"5: a negative name start",
       {"in.bbs", "out.lst", "/N-3", "/S14-8", "/T23-8", "/D32"},
       kGameList,
       QuitAfterFive(5),
       {"error 5 (illegal function call): the name field /N starts in column -3, but columns count from 1", stopped},
       1},
      {"62: an empty list, named as spelled on disk",
       Arguments("IN.BBS", "out.lst"),
       "",
       QuitAfterFive(62),
       {"error 62 (input past end of file): reading the input list in.bbs: the list holds no line at all", stopped},
       1},
      {"70: the listing is the input list",
       Arguments("in.bbs", "in.bbs", {"/O"}),
       kGameRecords,
       QuitAfterFive(70),
       {"error 70 (permission denied): the listing in.bbs is the input list itself, which cannot take its own "
        "records; name another"},
       1},
      {"64: a plus sign in the input name",
       Arguments("in+x.bbs", "out.lst"),
       kGameList,
       QuitAfterFive(64),
       {"error 64 (bad file name): looking up the input list in+x.bbs: the character + cannot stand in a file name"},
       1},
      {"64: a wild card that finds the input but cannot open it",
       Arguments("in.b?s", "out.lst"),
       kGameList,
       QuitAfterFive(64),
       {"error 64 (bad file name): opening the input list in.b?s: a wild card (* or ?) can find a file but cannot "
        "open it; write its name in full"},
       1},
      {"68: a listing on another drive",
       Arguments("in.bbs", "d:\\out.lst"),
       kGameList,
       QuitAfterFive(68),
       {"error 68 (device unavailable): creating the listing d:\\out.lst: there is no drive d: here; C: stands "
        "for the host's file tree"},
       1},
  };
  for (const WordsCase& c : cases) Expect(c);
}

// Two error numbers take part in one failure. The first write reports 61 and closes the listing,
// so the next four attempts report 52, which makes five reports before the quit line. Standard
// error then holds one explanation for each number, followed by the summary.
TEST(ExplanationsEndToEnd, DiskFullExplainsSixtyOneAndFiftyTwoOnceEach) {
  // Every write to this device fails with "no space left", which gives a full disk without filling
  // one. Not every platform has it, so its absence skips the test instead of failing it.
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  // The first 78 bytes of the expected records stand on the console although the listing took none
  // of them: a record is shown even when writing it to the file fails. That is also why the
  // summary counts 0 records.
  Expect({"disk full",
          Arguments("in.bbs", "/dev/full"),
          kGameList,
          kGameRecords.substr(0, 78) + Report(61) + Repeat(Report(52), 4) + kQuitLine,
          {"error 61 (disk full): writing record 1 of the listing /dev/full: the disk is full; the records written "
           "before stay",
           "error 52 (bad file name or number): writing record 1 of the listing /dev/full: the listing was closed "
           "when its disk filled up",
           "stopped by too many errors: 0 entries converted, 0 records written into /dev/full, 0 descriptions cut "
           "at 19 lines"},
          1});
}

// A process limit on file size also ends in error 61, but the advice differs: freeing disk space
// would not help, so the words must name the limit. The summary must also admit an entry converted
// only in part, since its first record was written and its second was not.
TEST(ExplanationsEndToEnd, TheFileSizeLimitIsExplainedAsTheLimitNotAFullDisk) {
  TempDir dir;
  dir.Write("in.bbs", kGameList);
  KevraLimits limits;
  // With 78-byte records the limit is 118 bytes: record 1 ends at 78 and fits, while record 2
  // would end at 156.
  limits.file_size = kListRecordLength + 40;  // the second record does not fit
  const RunResult run = KevraProcess(dir.path(), Arguments("in.bbs", "out.lst"), limits).Finish();
  // Both records are on the console, the second one included, although only the first reached the
  // listing.
  EXPECT_EQ(run.console, kGameRecords + QuitAfterDiskFull());
  EXPECT_EQ(run.errors,
            Said({"error 61 (disk full): writing record 2 of the listing out.lst: the listing reached the file-size "
                  "limit set for this process (ulimit -f); the records written before stay",
                  "error 52 (bad file name or number): writing record 2 of the listing out.lst: the listing was closed "
                  "when it reached the file-size limit",
                  "stopped by too many errors: 0 entries converted and one in part, 1 record written into out.lst "
                  "from record 1, 0 descriptions cut at 19 lines"}));
  EXPECT_EQ(run.exit_code, 1);
  // The limit leaves room for 40 more bytes, yet the listing must end at a record boundary. A
  // fragment of record 2 left behind would put later appended records out of step.
  EXPECT_EQ(dir.Read("out.lst"), kGameRecords.substr(0, kListRecordLength));
}

// A directory in the listing's place gives error 75 and exit code 1 with and without /O. It must
// not fall into the "already exists" refusal, whose advice to add /O would be useless here.
TEST(ExplanationsEndToEnd, AListingNamedByADirectoryIsSaidToBeOne) {
  for (const bool append : {false, true}) {
    TempDir dir;
    dir.Write("in.bbs", kGameList);
    // Spelled differently from the out.lst on the command line: the lookup must ignore case, and
    // the message must then use the spelling on disk.
    std::filesystem::create_directory(dir.Join("Out.Lst"));
    const RunResult run =
        RunKevra(dir.path(),
                 Arguments("in.bbs", "out.lst", append ? std::vector<std::string>{"/O"} : std::vector<std::string>{}));
    EXPECT_EQ(run.console, QuitAfterFive(75)) << append;
    EXPECT_EQ(run.errors, Said({"error 75 (path/file access error): the listing Out.Lst is a directory, which cannot "
                                "hold records; name a file for the listing"}))
        << append;
    EXPECT_EQ(run.exit_code, 1) << append;
    // The run must not have created a file inside the directory either.
    EXPECT_TRUE(std::filesystem::is_empty(dir.Join("Out.Lst"))) << append;
  }
}

TEST(ExplanationsEndToEnd, FilesAreNamedAsSpelledOnDiskOrElseAsTyped) {
  // Both cases share this directory, so a listing written by one is still there for the next. They
  // write to different files; a further case that used All.Lst would find it already longer.
  TempDir dir;
  dir.Write("Games.BBS", kGameList);
  dir.Write("All.Lst", kEarlierListing);
  std::filesystem::create_directory(dir.Join("Sub"));
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::string listing;  // on disk, after the run
    std::string summary;
  };
  // The earlier listing holds two records, so the appended ones start at record 3, while a new
  // listing starts at record 1. In sub\New.Lst only the directory exists, so only that part takes
  // the spelling on disk: Sub\New.Lst.
  const std::vector<Case> cases = {
      {"an existing listing, spelled as on disk", Arguments("games.bbs", "ALL.LST", {"/O"}), "All.Lst",
       "1 entry converted, 2 records written into All.Lst from record 3, 0 descriptions cut at 19 lines"},
      {"a new listing: its directory as on disk, its own name as typed", Arguments("GAMES.BBS", "sub\\New.Lst"),
       "Sub/New.Lst",
       "1 entry converted, 2 records written into Sub\\New.Lst from record 1, 0 descriptions cut at 19 lines"},
  };
  for (const Case& c : cases) {
    // Empty when the listing is new, so the single comparison after the run, old content plus the
    // new records, covers both creating and appending.
    const std::string before = dir.Exists(c.listing) ? dir.Read(c.listing) : std::string();
    const RunResult run = RunKevra(dir.path(), c.args);
    // Standard output is the console text, whatever the names.
    EXPECT_EQ(run.console, kGameRecords + ClosingText()) << c.what;
    EXPECT_EQ(run.errors, Said({c.summary})) << c.what;
    EXPECT_EQ(run.exit_code, 0) << c.what;
    EXPECT_EQ(dir.Read(c.listing), before + kGameRecords) << c.what;
  }
}

// The console shows the same usage line whatever was wrong; the reasons go to standard error
// alone. All reasons that hold are listed, not just the first, in a fixed order: input name,
// output name, /N, /S, /T, then the pointer to --help.
TEST(ExplanationsEndToEnd, UsageLineNamesEachReasonThatHolds) {
  const std::string usage = Line(kUsageLine) + ClosingText();
  const std::string help = "kevra --help lists the options";
  const std::string no_n = "/N is missing: it gives the name field's start column and length, as in /N1-12";
  const std::string no_s = "/S is missing: it gives the size field's start column and length, as in /S14-8";
  const std::string no_t = "/T is missing: it gives the date field's start column and length, as in /T23-8";
  // A missing /D is not among the reasons, even for the empty command line: it passes this check
  // and comes up later as error 5. When the listing's name is left out, /N1-12 is taken as the
  // output name, so /N is reported missing as well, while /S and /T are still found.
  const std::vector<WordsCase> cases = {
      {"an empty command line",
       {},
       kGameList,
       usage,
       {"the input name is missing", "the output name is missing", no_n, no_s, no_t, help},
       2},
      {"a one-character input name",
       Arguments("i", "out.lst"),
       kGameList,
       usage,
       {"the input name i is shorter than 2 characters", help},
       2},
      {"a one-character output name",
       Arguments("in.bbs", "o"),
       kGameList,
       usage,
       {"the output name o is shorter than 2 characters", help},
       2},
      {"two blanks between the names",
       Arguments("in.bbs", ""),
       kGameList,
       usage,
       {"the output name is missing", help},
       2},
      {"the listing's name left out",
       {"in.bbs", "/N1-12", "/S14-8", "/T23-8", "/D32"},
       kGameList,
       usage,
       {"the output name /N1-12 looks like an option: the listing's name may be missing before the options", no_n,
        help},
       2},
      {"/N, /S and /T missing", {"in.bbs", "out.lst", "/D32"}, kGameList, usage, {no_n, no_s, no_t, help}, 2},
      {"start columns of 0",
       {"in.bbs", "out.lst", "/N0-12", "/S14-8", "/TX-8", "/D32"},
       kGameList,
       usage,
       {"the start column of /N is 0 or not a number; columns count from 1",
        "the start column of /T is 0 or not a number; columns count from 1", help},
       2},
  };
  for (const WordsCase& c : cases) Expect(c);
}

TEST(ExplanationsEndToEnd, InputNotFoundSaysWhatWasLookedForAndWhere) {
  // All cases print this same console text; only standard error tells them apart.
  const std::string refused = Line(kInputNotFound) + ClosingText();
  struct Case {
    const char* what;
    std::string name;
    std::vector<std::string> errors;  // "@" stands for the working directory
  };
  // A name is given as typed while nothing of it is found, and as spelled on
  // disk when it names an entry there (Bbs, Files.bbs, .Hidden.bbs).
  const std::string quoting =
      "Bbs\\Files.bbs exists: the shell removes a backslash that is not quoted, so write the name as "
      "'Bbs\\Files.bbs' or as Bbs/Files.bbs";
  // In the first two cases the shell has turned Bbs\Files.bbs into one word. The program is
  // expected to notice that an existing path, with its separator removed and case ignored, equals
  // the name it was given, and to suggest two spellings that survive the shell.
  const std::vector<Case> cases = {
      {"the shell took the backslash", "BBSFILES.BBS", {"the input list BBSFILES.BBS was not found in @", quoting}},
      {"the shell took the backslash, lower case",
       "bbsfiles.bbs",
       {"the input list bbsfiles.bbs was not found in @", quoting}},
      {"nothing of that name", "nothere.bbs", {"the input list nothere.bbs was not found in @"}},
      {"a directory that does not exist",
       "nodir\\in.bbs",
       {"the input list nodir\\in.bbs was not found: the directory @/nodir does not exist"}},
      {"in a directory that exists", "bbs\\other.bbs", {"the input list bbs\\other.bbs was not found in @/Bbs"}},
      {"a wild card that matches nothing",
       "x*.bbs",
       {"the input list x*.bbs was not found: no normal file in @ matches it"}},
      {"a hidden file",
       ".hidden.BBS",
       {"the input list .Hidden.bbs in @ is a hidden file (its name starts with a dot), which is not read"}},
      {"a directory", "BBS", {"the input list Bbs in @ is a directory or a special file, not a file list"}},
      {"another drive",
       "D:in.bbs",
       {"the input list D:in.bbs was not found: there is no drive D: here; C: stands for the host's file tree"}},
  };
  for (const Case& c : cases) {
    TempDir dir;
    std::filesystem::create_directory(dir.Join("Bbs"));
    dir.Write("Bbs/Files.bbs", kGameList);
    dir.Write(".Hidden.bbs", kGameList);
    const RunResult run = RunKevra(dir.path(), Arguments(c.name, "out.lst"));
    std::vector<std::string> expected;
    // Taken by value because the placeholders are replaced in place, while the case itself is
    // const.
    for (std::string line : c.errors) {
      for (std::size_t at = line.find('@'); at != std::string::npos; at = line.find('@')) {
        // The resolved path is needed because the temporary directory may be reached through a
        // symbolic link, and the program reports where it really is. It is filled in here since
        // every case has a new directory.
        line.replace(at, 1, Where(dir));
      }
      expected.push_back(line);
    }
    EXPECT_EQ(run.console, refused) << c.what;
    EXPECT_EQ(run.errors, Said(expected)) << c.what;
    EXPECT_EQ(run.exit_code, 2) << c.what;
    // The refusal must come before the listing is created, or a mistyped input name would leave an
    // empty file behind.
    EXPECT_FALSE(dir.Exists("out.lst")) << c.what;
  }
}

TEST(ExplanationsEndToEnd, AListingHeldByAnotherRunIsExplained) {
  TempDir dir;
  dir.Write("in.bbs", kGameList);
  dir.Write("all.lst", kGameRecords);
  // This test process holds the listing the way a running kevra does.
  const int held = ::open((dir.path() / "all.lst").c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(held, 0);
  // An flock lock belongs to the open file description, so the child's own open of the same file
  // conflicts with it. LOCK_NB makes an unexpected holder fail the test at once instead of hanging
  // it. The descriptor is closed only after the run, because closing it releases the lock.
  ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
  const RunResult run = RunKevra(dir.path(), Arguments("in.bbs", "all.lst", {"/O"}));
  ::close(held);
  EXPECT_EQ(run.console, QuitAfterFive(70));
  EXPECT_EQ(run.errors, Said({"error 70 (permission denied): the listing all.lst is in use by another run"}));
  EXPECT_EQ(run.exit_code, 1);
  // Being refused must leave the other run's records untouched, although /O asked to append to
  // them.
  EXPECT_EQ(dir.Read("all.lst"), kGameRecords);
}

TEST(ExplanationsEndToEnd, AnExistingOutputWithoutAppendIsReadToGiveTheRightAdvice) {
  // Looking at the file is no action of the run: no report line, the console
  // as always, and every file as it was.
  const std::string refused = Line(kOutputExists) + ClosingText();
  // A well-formed file list, but not made of 78-byte records, so advising /O for it would send the
  // user into a second refusal.
  const std::string other_list = FirstLine("OTHER.ZIP", "1", "01-01-90", "another list") + "\r\n";
  struct Case {
    const char* what;
    std::vector<std::string> names;  // the input and the output, as typed
    std::string advice;
    bool unreadable = false;  // the output's permissions refuse reading, to root too
  };
  // The advice depends on what the existing file holds, not on its extension. Only the readable
  // listing gets the plain advice to add /O; the unreadable one gets it with a condition, since
  // its content could not be checked. A wild card is quoted as typed, because the cure is to write
  // the name in full.
  const std::vector<Case> cases = {
      {"a listing",
       {"in.bbs", "ALL.LST"},
       "the listing all.lst already exists: add /O to append this run's records to it, or name a new listing"},
      {"a file list named as the output, as kevra *.bbs names it here",
       {"in.bbs", "other.bbs"},
       "other.bbs already exists and is not a listing of 78-byte records: KEVRA would refuse to append to it, even "
       "with /O, so name a new file for the listing"},
      {"the two names swapped",
       {"all.lst", "in.bbs"},
       "in.bbs already exists and is not a listing of 78-byte records: KEVRA would refuse to append to it, even with "
       "/O, so name a new file for the listing"},
      {"a wild card that finds a listing, which /O could not open",
       {"in.bbs", "all.l?t"},
       "all.l?t matches a file that exists, but a wild card (* or ?) cannot name the listing; write the listing's "
       "name in full"},
      {"a listing that cannot be read",
       {"in.bbs", "all.lst"},
       "all.lst already exists and could not be read to tell whether it is a listing: if it is one, add /O to append "
       "this run's records to it; otherwise name a new file for the listing",
       true},
  };
  for (const Case& c : cases) {
    TempDir dir;
    dir.Write("in.bbs", kGameList);
    dir.Write("other.bbs", other_list);
    dir.Write("all.lst", kEarlierListing);
    if (c.unreadable) std::filesystem::permissions(dir.Join("all.lst"), std::filesystem::perms::none);
    KevraLimits limits;
    // Root normally reads files whatever their mode bits say, so without this the unreadable case
    // would behave like the first one when the tests run as root.
    limits.without_permission_override = c.unreadable;
    const RunResult run = KevraProcess(dir.path(), Arguments(c.names[0], c.names[1]), limits).Finish();
    EXPECT_EQ(run.console, refused) << c.what;
    EXPECT_EQ(run.errors, Said({c.advice})) << c.what;
    EXPECT_EQ(run.exit_code, 2) << c.what;
    // The mode must be restored before the checks below, since this process has to read all.lst
    // too.
    std::filesystem::permissions(dir.Join("all.lst"), std::filesystem::perms::owner_all);
    EXPECT_EQ(dir.Read("in.bbs"), kGameList) << c.what;
    EXPECT_EQ(dir.Read("other.bbs"), other_list) << c.what;
    EXPECT_EQ(dir.Read("all.lst"), kEarlierListing) << c.what;
  }
}

TEST(ExplanationsEndToEnd, OptionWordsTheScanPassesOverOrReadsBySurprise) {
  const std::string summary =
      "1 entry converted, 2 records written into out.lst from record 1, 0 descriptions cut at 19 lines";
  const std::string unknown =
      " is not an option and is passed over; the options are /N /S /T /D /C /E /A /X /F /O /R and /L";
  // Warnings come first and do not by themselves stop a run: the first and last cases still
  // convert and exit with 0. In the middle case the /s of /srv is read as a size field whose start
  // column would be "rv", which is no number, so the run ends with the usage line and code 2.
  const std::vector<WordsCase> cases = {
      {"an unknown option letter, in either case",
       Arguments("in.bbs", "out.lst", {"/Q", "/verbose"}),
       kGameList,
       kGameRecords + ClosingText(),
       {"warning: /Q" + unknown, "warning: /verbose" + unknown, summary},
       0},
      {"/s inside a /F path, quoted as typed",
       Arguments("in.bbs", "out.lst", {"/Fc:/srv/bbs"}),
       kGameList,
       Line(kUsageLine) + ClosingText(),
       {"warning: the /F path c:/srv/bbs holds /s, which is also read as the size field /S; write the path with "
        "backslashes, quoted for the shell: '/Fc:\\srv\\bbs'",
        "the start column of /S is 0 or not a number; columns count from 1", "kevra --help lists the options"},
       2},
      {"a second /F",
       Arguments("in.bbs", "out.lst", {"/F.", "/FB"}),
       kGameList,
       kGameRecords + ClosingText(),
       {"warning: /FB is passed over: only the first /F gives the directory", summary},
       0},
  };
  for (const WordsCase& c : cases) Expect(c);
}

TEST(ExplanationsEndToEnd, OptionCodeInTheDirectoryPathAppendsWithoutAWordFromTheUser) {
  // "/O" inside the path lets the run append to a listing the user did not
  // mean to touch; the warning is the only sign of it.
  TempDir dir;
  dir.Write("in.bbs", kGameList);
  dir.Write("out.lst", Record("EARLIER"));
  // No /O is given as a word of its own; the append comes solely from the /O in D:/OLD. Without
  // that reading, the existing out.lst would have been refused.
  const RunResult run = RunKevra(dir.path(), Arguments("in.bbs", "out.lst", {"/FD:/OLD"}));
  EXPECT_EQ(run.console, kGameRecords + ClosingText());
  // One word causes two separate remarks: the option code inside the path, and a drive that does
  // not exist. Neither stops the run, and "from record 2" confirms that it appended after the one
  // earlier record.
  EXPECT_EQ(run.errors,
            Said({"warning: the /F path D:/OLD holds /O, which is also read as /O, which lets the run append to an "
                  "existing listing; write the path with backslashes, quoted for the shell: '/FD:\\OLD'",
                  "the /F directory D:/OLD\\ is on drive D:, which is not here (C: stands for the host's file tree), "
                  "so no size or date can be taken from it",
                  "1 entry converted, 2 records written into out.lst from record 2, 0 descriptions cut at 19 lines"}));
  EXPECT_EQ(dir.Read("out.lst"), Record("EARLIER") + kGameRecords);
}

// A description long enough for more than 19 lines.
std::string LongDescription(int words) {
  // With 300 words the text has 60 + 630 + 1600 = 2290 characters, from the words with one, two
  // and three digits. Nineteen full lines of 78 would hold only 1482, so the description is sure
  // to be cut.
  std::string text;
  for (int i = 0; i < words; ++i) text += "word" + std::to_string(i) + " ";
  return text;
}

TEST(ExplanationsEndToEnd, SummaryCountsEntriesRecordsAndCutDescriptions) {
  TempDir dir;
  const std::string list = FirstLine("SMALL.ZIP", "1", "01-01-90", "small") + "\r\n" +
                           FirstLine("BIG.ZIP", "2", "01-01-90", LongDescription(300)) + "\r\n" +
                           FirstLine("LAST.ZIP", "3", "01-01-90", "last") + "\r\n\r\n";
  dir.Write("in.bbs", list);
  dir.Write("out.lst", Record("EARLIER ONE") + Record("EARLIER TWO"));
  const RunResult run = RunKevra(dir.path(), Arguments("in.bbs", "out.lst", {"/O"}));
  const std::string listing = dir.Read("out.lst");
  // Two earlier records, one for SMALL.ZIP, 19 for BIG.ZIP at its limit and one for LAST.ZIP make
  // 23 records, or 1794 bytes. This is an ASSERT because the substr below would throw on a listing
  // shorter than two records.
  ASSERT_EQ(listing.size(), (2u + 1 + 19 + 1) * 78);
  // The console shows only what this run wrote, so the 156 bytes of the two earlier records are
  // skipped.
  EXPECT_EQ(run.console, listing.substr(2 * 78) + ClosingText());
  // The count of 21 leaves out the earlier records, and the entry whose description was cut is
  // named so that the user can find it.
  EXPECT_EQ(run.errors,
            Said({"3 entries converted, 21 records written into out.lst from record 3, 1 description cut at 19 "
                  "lines: BIG.ZIP"}));
  EXPECT_EQ(run.exit_code, 0);
}

TEST(ExplanationsEndToEnd, HelpAndVersionAloneAnswerOnStandardOutput) {
  // A usage line of its own: every option, and no drive letter.
  const std::string help =
      "Usage: kevra in.bbs out.lst /Ns-n /Ss-n /Ts-n /Dc [/Cc] [/E] [/A] [/Xn]\n"
      "                            [/Fdir] [/O] [/Rn]\n"
      "       kevra --layout LIST\n"
      "       kevra --help | -h | --version\n"
      "  /Ns-n    the file name starts in column s and is n characters long\n"
      "  /Ss-n    the size starts in column s and is n characters long\n"
      "  /Ts-n    the date starts in column s and is n characters long\n"
      "  /Dc      the description starts in column c (one column to the left on an\n"
      "           entry's first line)\n"
      "  /Cc      continuation lines are read from column c instead (as in /C3 for\n"
      "           lines indented by two blanks)\n"
      "  /E       list an entry without a description by its name, size and date\n"
      "           when the name is a file's\n"
      "  /A       take a missing description from the FILE_ID.DIZ or DESC.SDI in\n"
      "           the entry's archive in /F\n"
      "  /Xn      read the list as records of n bytes instead of lines\n"
      "  /Fdir    take short sizes and dates from the files in directory dir\n"
      "  /O       append to an existing listing\n"
      "  /Rn      begin at line n of the list (record n with /X); n is all the\n"
      "           digits, up to nine, unlike the two-character numbers of the other\n"
      "           options. A full listing prints the command that goes on with /R;\n"
      "           the entry at the seam is in both listings, whole in the new one\n"
      "  /Ln      accepted and passed over: records are always 78 bytes\n"
      "  --layout LIST  find the columns of LIST: prints the options to paste (as\n"
      "                 /N1-12 /S14-8 /T23-8 /D32, with /C and /E where they apply),\n"
      "                 how sure each is and what a run would lose, then the first\n"
      "                 three records such a run writes\n"
      "Ctrl-C, SIGTERM and SIGHUP stop a run after the record being written. A signal\n"
      "ignored when kevra starts stays ignored: a run that a script starts in the\n"
      "background ignores Ctrl-C, and one started under nohup ignores SIGHUP.\n"
      "See man kevra.\n";
  // It fits a terminal of 80 columns.
  for (std::size_t at = 0, end = 0; at < help.size(); at = end + 1) {
    // Every help line ends in a newline, so the search always succeeds, and after the last line
    // the start equals the text's size and ends the loop. The length compared below leaves the
    // newline out.
    end = help.find('\n', at);
    EXPECT_LE(end - at, 80U) << help.substr(at, end - at);
  }
  // The empty error lists demand complete silence on standard error: these are answers, not
  // refusals, so there is no summary and no closing text either. KEVRA_VERSION has to be a string
  // literal, since it is joined to its neighbours at compile time.
  const std::vector<WordsCase> cases = {
      {"--help", {"--help"}, kGameList, help, {}, 0},
      {"-h", {"-h"}, kGameList, help, {}, 0},
      {"--version", {"--version"}, kGameList, "kevra " KEVRA_VERSION "\n", {}, 0},
  };
  for (const WordsCase& c : cases) Expect(c);

  // With anything beside it, --help is a name like any other.
  TempDir dir;
  // Here --help is taken as the input name and out.lst as the output. The missing field options
  // are found before any file is looked up, so the result is the usage line and not "input not
  // found", and no in.bbs is needed.
  const RunResult run = RunKevra(dir.path(), {"--help", "out.lst"});
  EXPECT_EQ(run.console, Line(kUsageLine) + ClosingText());
  EXPECT_EQ(run.exit_code, 2);
}

}  // namespace
}  // namespace kevra::testing
