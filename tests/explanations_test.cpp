// The words on standard error as composed, and in their place among the
// console lines of a run through the in-memory host.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <functional>
#include <string>
#include <vector>

#include "convert/entry_fields.h"
#include "convert/run_progress.h"
#include "run/option_warnings.h"
#include "run/options.h"
#include "run/refusal_explanations.h"
#include "run/report_explanations.h"
#include "run/run_sequence.h"
#include "run/run_summary.h"
#include "support/expected_output.h"
#include "support/fault_env.h"
#include "support/list_lines.h"
#include "support/memory_env.h"
#include "support/run_kevra.h"

namespace kevra::testing {
namespace {

// Checks the words a run puts on standard error: explanations of trapped errors, warnings about
// options, the closing summary and the refusal of an existing output. The first tests call the
// composing functions directly with hand-made values and compare exact words, so a change of
// wording has to be made here too. The later tests call RunSequence on a MemoryEnv wrapped in a
// FaultEnv, which makes chosen host calls fail, and compare console, standard error and the
// transcript that holds both in order. Files, faults and hooks have to be in place before
// RunSequence is called; the results are read after it returns.
struct ReportCase {
  int number;
  // With kUnstated the wording has to follow from the number, the operation and the options alone.
  FailureCause cause;
  // The second value, where one is given, is a record number: {kWritingRecord, 9} becomes "writing
  // record 9".
  Activity activity;
  std::string tail;  // the command line the options come from
  std::string explained;
};

// One number can need different words. Error 70 with the same cause blames "another run" when the
// listing is being created, but "another program" when the input is being opened. An unknown
// number such as 99 still names the activity, and ends there because no cause can be told.
TEST(ExplainReport, SaysTheMeaningTheWorkAndTheCause) {
  const std::string good = "IN.BBS ALL.LST /N1-12 /S14-8 /T23-8 /D32";
  const auto held = FailureCause::kHeldElsewhere;
  const auto none = FailureCause::kUnstated;
  // Record -32768 is what 32,767 + 1 becomes in a signed 16-bit number, so that case has to read
  // "after record 32,767" and not show the negative value. The error 5 cases take their cause from
  // the options: /S14--8 gives the length -8 and /T-1-8 gives column -1. With sound options the
  // same number is blamed on a line that is too long.
  const std::vector<ReportCase> cases = {
      {70,
       held,
       {Operation::kCreatingListing},
       good,
       "error 70 (permission denied): the listing ALL.LST is in use by another run"},
      {70,
       held,
       {Operation::kOpeningInput},
       good,
       "error 70 (permission denied): the input list IN.BBS is in use by another program"},
      {70,
       FailureCause::kReadOnlyDisk,
       {Operation::kOpeningListing},
       good,
       "error 70 (permission denied): opening the listing ALL.LST: its disk is read-only"},
      {70,
       none,
       {Operation::kWritingRecord, 9},
       good,
       "error 70 (permission denied): writing record 9 of the listing ALL.LST: the file is busy or locked, or its "
       "disk is read-only"},
      {75,
       FailureCause::kIsDirectory,
       {Operation::kCreatingListing},
       good,
       "error 75 (path/file access error): the listing ALL.LST is a directory, which cannot hold records; name a "
       "file for the listing"},
      {61,
       none,
       {Operation::kWritingRecord, 7},
       good,
       "error 61 (disk full): writing record 7 of the listing ALL.LST: the disk is full; the records written before "
       "stay"},
      {61,
       FailureCause::kFileSizeLimit,
       {Operation::kWritingRecord, 7},
       good,
       "error 61 (disk full): writing record 7 of the listing ALL.LST: the listing reached the file-size limit set "
       "for this process (ulimit -f); the records written before stay"},
      {52,
       FailureCause::kFileSizeLimit,
       {Operation::kWritingRecord, 7},
       good,
       "error 52 (bad file name or number): writing record 7 of the listing ALL.LST: the listing was closed when it "
       "reached the file-size limit"},
      {52,
       none,
       {Operation::kWritingRecord, 7},
       good,
       "error 52 (bad file name or number): writing record 7 of the listing ALL.LST: the listing was closed when its "
       "disk filled up"},
      {75,
       none,
       {Operation::kWritingRecord, 3},
       good,
       "error 75 (path/file access error): writing record 3 of the listing ALL.LST: the listing is read-only; "
       "allow writing to it"},
      {75,
       none,
       {Operation::kOpeningInput},
       good,
       "error 75 (path/file access error): opening the input list IN.BBS: the system refuses reading it; check its "
       "permissions"},
      {63,
       none,
       {Operation::kWritingRecord, -32768},
       good,
       "error 63 (bad record number): writing a record after record 32,767 of the listing ALL.LST: the listing "
       "holds 32,767 records, the most it can take"},
      {57,
       none,
       {Operation::kEchoing, 4},
       good,
       "error 57 (device I/O error): echoing record 4 on standard output: standard output cannot be written"},
      {57,
       none,
       {Operation::kConvertingEntries},
       good,
       "error 57 (device I/O error): reading the input list IN.BBS: the device reported a read fault or another "
       "failure"},
      {53,
       none,
       {Operation::kOpeningInput},
       good,
       "error 53 (file not found): opening the input list IN.BBS: the file went away after it was looked up"},
      {71,
       none,
       {Operation::kLookingUpInput},
       good,
       "error 71 (disk not ready): looking up the input list IN.BBS: the drive holds no medium or is not ready"},
      {14, none, {Operation::kStarting}, "", "error 14 (out of string space): starting the run: the memory ran out"},
      {5,
       none,
       {Operation::kConvertingEntries},
       "IN.BBS ALL.LST /N1-12 /S14--8 /T23-8 /D32",
       "error 5 (illegal function call): the size field /S has the length -8, but a length cannot be below 0"},
      {5,
       none,
       {Operation::kConvertingEntries},
       "IN.BBS ALL.LST /N1-12 /S14-8 /T-1-8 /D32",
       "error 5 (illegal function call): the date field /T starts in column -1, but columns count from 1"},
      {5,
       none,
       {Operation::kConvertingEntries},
       good,
       "error 5 (illegal function call): reading the input list IN.BBS: a line, or a description gathered from its "
       "continuation lines, is longer than 32,767 characters"},
      {64,
       none,
       {Operation::kLookingUpInput},
       "IN\x01.BBS ALL.LST",
       "error 64 (bad file name): looking up the input list IN\x01.BBS: the name holds a control character (code 1)"},
      {64,
       none,
       {Operation::kCreatingListing},
       "IN.BBS ALL:LST",
       "error 64 (bad file name): creating the listing ALL:LST: a colon can only follow a leading drive letter"},
      {64,
       none,
       {Operation::kOpeningInput},
       "C:IN.BBS ALL.LST",
       "error 64 (bad file name): opening the input list C:IN.BBS: the name, or a part of it, is too long for the "
       "system"},
      {99, none, {Operation::kClosingListing}, good, "error 99 (run-time error): closing the listing ALL.LST"},
  };
  for (const ReportCase& c : cases) {
    // The options come from parsing a real command tail, so field values such as the length -8
    // reach the explanation the way the parser reads them.
    const Options options = ParseCommandTail(c.tail);
    // No disk look-up takes place here, so both names are the typed ones.
    const FileNames names{std::string(FileNameOf(options.typed_input_name)),
                          std::string(FileNameOf(options.typed_output_name))};
    EXPECT_EQ(ExplainReport(c.number, c.cause, c.activity, &options, names), c.explained) << c.number;
  }
  // Before the command line is read there are no names to give.
  EXPECT_EQ(ExplainReport(57, FailureCause::kUnstated, {Operation::kStarting}, nullptr, {}),
            "error 57 (device I/O error): starting the run: standard output cannot be written");
}

// An empty `warnings` means that the text must pass without a word; otherwise the order of the
// warnings counts too.
struct WarningCase {
  std::string option_text;
  std::vector<std::string> warnings;
};

TEST(OptionWarnings, OnlyWhatTheScanPassesOverOrFindsInThePath) {
  // This list of options ends the warning about an unknown letter, but not the one about a lone
  // slash or a second /F.
  const std::string options = "; the options are /N /S /T /D /C /E /A /X /F /O /R and /L";
  // The advice repeats the user's own path with its slashes turned round, ready to be typed again.
  const std::string advice = "; write the path with backslashes, quoted for the shell: '/FC:\\NEW\\DATA\\X'";
  // A path draws one warning for each slash followed by an option letter, in path order:
  // C:/NEW/DATA/X gives three, for /N, /D and /X. C:/BBS/ gives none because B is no option
  // letter, and C:\NEW gives none because it holds no forward slash.
  const std::vector<WarningCase> cases = {
      {"/N1-12 /S14-8 /T23-8 /D32 /X40 /FC:\\NEW /O /L60 ", {}},
      {"/Q ", {"warning: /Q is not an option and is passed over" + options}},
      {"/ /N1-12 ", {"warning: a / alone is not an option and is passed over"}},
      // Only a word's first letter counts: the scan reads "/Q" inside a word as nothing anyway.
      {"/N1-12/Q ", {}},
      {"NOSLASH ", {}},
      {"/FC:/NEW/DATA/X ",
       {"warning: the /F path C:/NEW/DATA/X holds /N, which is also read as the name field /N" + advice,
        "warning: the /F path C:/NEW/DATA/X holds /D, which is also read as the description column /D" + advice,
        "warning: the /F path C:/NEW/DATA/X holds /X, which is also read as the record length /X" + advice}},
      {"/FC:/BBS/ ", {}},
      {"/FA /FB/N ", {"warning: /FB/N is passed over: only the first /F gives the directory"}},
  };
  // These texts are in capitals already, so the same string serves as the text read and the text
  // typed.
  for (const WarningCase& c : cases)
    EXPECT_EQ(OptionWarnings(c.option_text, c.option_text), c.warnings) << c.option_text;
  // The words are found as read and quoted as typed.
  EXPECT_EQ(OptionWarnings("/VERBOSE /FC:/NEW ", "/verbose /Fc:/new "),
            (std::vector<std::string>{"warning: /verbose is not an option and is passed over" + options,
                                      "warning: the /F path c:/new holds /n, which is also read as the name field /N; "
                                      "write the path with backslashes, quoted for the shell: '/Fc:\\new'"}));
}

// The progress object is fed step by step and the summary is taken in between, so each expected
// line builds on all the calls above it.
TEST(SummaryLine, CountsNamesAndEnding) {
  MemoryEnv host;
  RunProgress progress(host);
  progress.LoopStarted(4);
  const std::string header = "BIG.ZIP          1  01-01-90  ";
  // Without a written record there is no first one to name, so "from record" is missing; a count
  // of zero takes the plural.
  EXPECT_EQ(SummaryLine(progress, "ALL.LST", RunEnding::kNormal),
            "0 entries converted, 0 records written into ALL.LST, 0 descriptions cut at 19 lines");
  progress.RecordWritten(5);
  // One entry of one line, not cut: both counts become 1 and switch to the singular, while the cut
  // count stays 0.
  progress.EntryDone("ONE.ZIP          1  01-01-90  ", 1, false);
  EXPECT_EQ(SummaryLine(progress, "ALL.LST", RunEnding::kNormal),
            "1 entry converted, 1 record written into ALL.LST from record 5, 0 descriptions cut at 19 lines");
  // The cut flag is set here, yet neither the entry count nor the cut count may rise, and BIG.ZIP
  // must not appear among the names.
  progress.EntryDone(header, 0, true);  // an entry of no lines is no entry
  for (const char* name : {"A.ZIP", "B.ZIP", "C.ZIP", "D.ZIP", "E.ZIP"}) {
    progress.RecordWritten(6);
    // The blanks that pad the name must not reach the summary, which lists the bare names.
    progress.EntryDone(std::string(name) + std::string(34, ' '), 19, true);
  }
  // No EntryDone follows this record, which is what makes the summary say "and one in part".
  progress.RecordWritten(7);
  // The records are counted by calls, not by their numbers: 1 + 5 + 1 = 7, although the numbers
  // run only from 5 to 7. Entries are 1 + 5 = 6. Of the five cut descriptions three are named,
  // which leaves "2 more".
  EXPECT_EQ(SummaryLine(progress, "ALL.LST", RunEnding::kTrapQuit),
            "stopped by too many errors: 6 entries converted and one in part, 7 records written into ALL.LST from "
            "record 5, 5 descriptions cut at 19 lines: A.ZIP, B.ZIP, C.ZIP and 2 more");
  host.set_stop_signal(SIGTERM);
  ASSERT_TRUE(progress.StopRequested());
  // SummaryLine is told the ending but not the signal, so SIGTERM has to come by way of
  // `progress`. The 20 characters compared are exactly "stopped by SIGTERM: "; the counts after
  // them are checked above.
  EXPECT_EQ(SummaryLine(progress, "ALL.LST", RunEnding::kStopSignal).substr(0, 20), "stopped by SIGTERM: ");
}

TEST(SummaryLine, NamesAUtf8ListAndTheCharactersItDropped) {
  MemoryEnv host;
  RunProgress progress(host);
  progress.LoopStarted(0);
  // This is a reference into `progress`, so what is recorded through it shows in the next summary.
  ListFindings& findings = progress.findings();
  findings.set_character_set(CharacterSet::kUtf8);
  const std::string counts = "0 entries converted, 0 records written into ALL.LST, 0 descriptions cut at 19 lines";
  // The character set is named even when nothing was dropped.
  EXPECT_EQ(SummaryLine(progress, "ALL.LST", RunEnding::kNormal), counts + "; read as UTF-8");
  findings.LineRead(10);
  findings.LineRead(10);
  findings.CharactersDropped(1);
  EXPECT_EQ(SummaryLine(progress, "ALL.LST", RunEnding::kNormal),
            counts + "; read as UTF-8, 1 character that CP437 lacks dropped (at line 2)");
  findings.LineRead(10);
  findings.CharactersDropped(4);
  EXPECT_EQ(SummaryLine(progress, "ALL.LST", RunEnding::kNormal),
            counts + "; read as UTF-8, 5 characters that CP437 lacks dropped (the first at line 2)");
}

// The last argument says whether /O was given. Advice to add /O may appear only when it was not,
// and never for a file known not to be a listing.
TEST(RefusalExplanations, ExistingOutputByWhatItIsAndWhetherAppendWasAsked) {
  EXPECT_EQ(ExplainOutputExists("notes.txt", ExistingOutput::kNotAListing, true),
            "notes.txt already exists and is not a listing: KEVRA appends only to listings of 78-byte records, so "
            "name a new file");
  EXPECT_EQ(ExplainOutputExists("files.bbs", ExistingOutput::kNotAListing, false),
            "files.bbs already exists and is not a listing of 78-byte records: KEVRA would refuse to append to it, "
            "even with /O, so name a new file for the listing");
  EXPECT_EQ(ExplainOutputExists("all.lst", ExistingOutput::kListing, false),
            "the listing all.lst already exists: add /O to append this run's records to it, or name a new listing");
  // The kind and flag are those of the all.lst case above, so the wild card in the name alone
  // changes the answer: adding /O would not help here.
  EXPECT_EQ(ExplainOutputExists("*.lst", ExistingOutput::kListing, false),
            "*.lst matches a file that exists, but a wild card (* or ?) cannot name the listing; write the listing's "
            "name in full");
  EXPECT_EQ(ExplainOutputExists("all.lst", ExistingOutput::kUnreadable, false),
            "all.lst already exists and could not be read to tell whether it is a listing: if it is one, add /O to "
            "append this run's records to it; otherwise name a new file for the listing");
}

const std::string kList = kGameList + kToolList;
// The game entry fills two records, kR0 and kR1, and the tool entry one, kR2. That is why the runs
// below report 2 entries but 3 records.
const std::string kR0 = kGameRecords.substr(0, kListRecordLength);
const std::string kR1 = kGameRecords.substr(kListRecordLength);
const std::string& kR2 = kToolRecord;

TEST(NarrationThroughTheHost, WordsFollowTheConsoleLinesTheyExplain) {
  // The second record's write fails once: its echo is still in the echo
  // buffer, which goes out before the report and its explanation.
  MemoryEnv host;
  host.AddFile("IN.BBS", kList);
  FaultEnv env(host);
  // The fault hits the second write and does not last, so the retry succeeds.
  env.Inject(Fault(Op::kWriteAt, 2, EIO));
  // The unknown /Q is there to draw a warning. Neither it nor a failure cured by a retry makes the
  // exit code differ from 0.
  EXPECT_EQ(RunSequence(env, "in.bbs OUT.LST /N1-12 /S14-8 /T23-8 /D32 /Q"), 0);
  EXPECT_EQ(host.Read("OUT.LST"), kR0 + kR1 + kR2);
  // kR1 is echoed once although its write was tried twice.
  EXPECT_EQ(env.console(), kR0 + kR1 + Report(25) + kR2 + ClosingText());
  // The transcript mixes both streams in the order written. Lines on standard error start with
  // "kevra: " and end in a bare newline, both added to what the composing functions return.
  EXPECT_EQ(env.transcript(),
            "kevra: warning: /Q is not an option and is passed over; the options are /N /S /T /D /C /E /A /X /F /O /R "
            "and /L\n" +
                kR0 + kR1 + Report(25) +
                "kevra: error 25 (device fault): writing record 2 of the listing OUT.LST: the device reported a write "
                "fault\n" +
                kR2 + ClosingText() +
                "kevra: 2 entries converted, 3 records written into OUT.LST from record 1, 0 descriptions cut at 19 "
                "lines\n");
}

TEST(NarrationThroughTheHost, EachNumberIsExplainedOnceAndCuredFailuresToo) {
  MemoryEnv host;
  host.AddFile("IN.BBS", kList);
  FaultEnv env(host);
  // The look-up fails twice, the first read once; each retry succeeds.
  env.Inject(Fault(Op::kStat, 1, ENOMEDIUM));
  // The first retry of the look-up is the second stat, so it fails too and the third one succeeds.
  env.Inject(Fault(Op::kStat, 2, ENOMEDIUM));
  env.Inject(Fault(Op::kReadAt, 1, EIO));
  EXPECT_EQ(RunSequence(env, "in.bbs OUT.LST /N1-12 /S14-8 /T23-8 /D32"), 0);
  // The console shows each failure, 71 twice, while standard error below explains 71 a single
  // time.
  EXPECT_EQ(env.console(), Report(71) + Report(71) + Report(57) + kR0 + kR1 + kR2 + ClosingText());
  // Until the look-up has found the list, it is named as typed; then as on disk.
  EXPECT_EQ(env.errors(),
            "kevra: error 71 (disk not ready): looking up the input list in.bbs: the drive holds no medium or is not "
            "ready\n"
            "kevra: error 57 (device I/O error): reading the input list IN.BBS: the device reported a read fault or "
            "another failure\n"
            "kevra: 2 entries converted, 3 records written into OUT.LST from record 1, 0 descriptions cut at 19 "
            "lines\n");
}

TEST(NarrationThroughTheHost, TheLookAtAnExistingOutputReadsARegularFileOnlyAndReportsNothing) {
  // The four cases in which the look fails share this text: the user gets the same advice whether
  // opening, reading or the file's type stood in the way.
  const std::string both =
      "kevra: OUT.LST already exists and could not be read to tell whether it is a listing: if it is one, add /O to "
      "append this run's records to it; otherwise name a new file for the listing\n";
  FileInfo fifo;
  fifo.type = FileInfo::Type::kOther;
  struct Case {
    const char* what;
    std::vector<Fault> faults;
    // Turns OUT.LST into a FIFO right before the first call that this accepts.
    std::function<bool(const Call&)> swap_before;
    std::string errors;
  };
  // The run's look-up stats the name twice; the look at it comes after.
  int stats = 0;
  // The counting predicate tests the operation and the path before ++stats, so stats of other
  // names do not move the count; the third stat of OUT.LST is the look itself. The last case waits
  // for the opening in kPeek mode, so the type changes after that stat has still shown a regular
  // file.
  const std::vector<Case> cases = {
      {"a listing",
       {},
       nullptr,
       "kevra: the listing OUT.LST already exists: add /O to append this run's records to it, or name a new "
       "listing\n"},
      {"its opening fails", {Fault(Op::kOpen, 2, EACCES)}, nullptr, both},
      {"its reading fails", {Fault(Op::kReadAt, 1, EIO, true, "")}, nullptr, both},
      {"a FIFO by the time it is looked at",
       {},
       [&](const Call& call) { return call.op == Op::kStat && call.path == "OUT.LST" && ++stats == 3; },
       both},
      {"a FIFO by the time it is opened",
       {},
       [](const Call& call) { return call.op == Op::kOpen && call.mode == OpenMode::kPeek; },
       both},
  };
  for (const Case& c : cases) {
    // The predicate holds this counter by reference, so each case has to start it from zero.
    stats = 0;
    MemoryEnv host;
    host.AddFile("IN.BBS", kList);
    // One whole record makes OUT.LST a listing, so what differs between the cases is only how the
    // look at it goes.
    host.AddFile("OUT.LST", kR0);
    FaultEnv env(host);
    for (const Fault& fault : c.faults) env.Inject(fault);
    bool swapped = false;
    env.set_before_call([&](const Call& call) {
      // The order of these tests matters: calling an empty std::function throws, so `swap_before`
      // is checked for null before it is called. Once swapped, the predicate is not asked again.
      if (swapped || !c.swap_before || !c.swap_before(call)) return;
      swapped = true;
      host.AddEntry("OUT.LST", fifo);
    });
    EXPECT_EQ(RunSequence(env, "in.bbs out.lst /N1-12 /S14-8 /T23-8 /D32"), kExitRefused) << c.what;
    // The console is the same in every case: a look that fails adds no error report to the
    // refusal.
    EXPECT_EQ(env.console(), Line(kOutputExists) + ClosingText()) << c.what;
    EXPECT_EQ(env.errors(), c.errors) << c.what;
    // Guards against a case that proves nothing: if its predicate never matched, the FIFO was
    // never put in place.
    EXPECT_EQ(swapped, c.swap_before != nullptr) << c.what;
    // The look has to close what it opened, also when the reading fails or the file turns out to
    // be a FIFO.
    EXPECT_EQ(host.open_handles(), 0) << c.what;
    // Nothing is ever read from a file that is not a regular one.
    for (const Call& call : env.calls()) {
      // Picks the successful openings of OUT.LST in runs where the FIFO came in. Without a swap,
      // reading the listing is what the look is meant to do.
      if (call.op != Op::kOpen || call.path != "OUT.LST" || call.error != 0 || !swapped) continue;
      for (const Call& later : env.calls()) {
        // Reads are matched by handle, which ties them to that one opening.
        EXPECT_FALSE(later.op == Op::kReadAt && later.handle == call.handle) << c.what;
      }
    }
  }
}

TEST(NarrationThroughTheHost, StandardErrorThatCannotBeWrittenChangesNothing) {
  MemoryEnv host;
  host.AddFile("IN.BBS", kList);
  FaultEnv env(host);
  // Lasting from the first write on, so neither the warning about /Q nor the explanation nor the
  // summary gets out.
  env.Inject(Fault(Op::kWriteError, 1, EIO, /*lasting=*/true));
  env.Inject(Fault(Op::kWriteAt, 1, EIO));
  EXPECT_EQ(RunSequence(env, "in.bbs OUT.LST /N1-12 /S14-8 /T23-8 /D32 /Q"), 0);
  // The failing write is the first one here, so its report follows the echo of kR0; the failures
  // on standard error add no report of their own.
  EXPECT_EQ(env.console(), kR0 + Report(25) + kR1 + kR2 + ClosingText());
  EXPECT_EQ(host.Read("OUT.LST"), kR0 + kR1 + kR2);
  EXPECT_EQ(env.errors(), "");
}

}  // namespace
}  // namespace kevra::testing
