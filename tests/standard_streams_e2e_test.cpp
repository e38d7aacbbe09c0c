// End-to-end runs with the standard streams where a careless shell line puts
// them: closed, or standard output appended to the listing itself. The
// listing's records stay byte for byte either way.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/expected_output.h"
#include "support/list_lines.h"
#include "support/run_kevra.h"
#include "support/temp_dir.h"

namespace kevra::testing {
namespace {

// Names in capitals are shown as typed, whichever form the words use.
const std::vector<std::string> kAppend = Arguments("IN.BBS", "OUT.LST", {"/O"});
// The records that a full run adds behind kEarlierListing, in the order of the two lists in
// IN.BBS.
const std::string kNewRecords = kGameRecords + kToolRecord;

// A file that is opened takes the lowest free descriptor. With standard output closed, the listing
// or the input list could become descriptor 1 and receive the console text among its own bytes.
TEST(StandardStreamsEndToEnd, ClosedDescriptorsNeverTakeTheListing) {
  // Each bit closes one stream, so 1 to 7 are all the combinations with at least one closed; 5,
  // for example, closes input and standard error.
  for (int closed = 1; closed < 8; ++closed) {
    const StreamSetup streams{
        .close_input = (closed & 1) != 0, .close_output = (closed & 2) != 0, .close_error = (closed & 4) != 0};
    const std::string what = std::string("closed:") + (streams.close_input ? " input" : "") +
                             (streams.close_output ? " output" : "") + (streams.close_error ? " error" : "");
    TempDir dir;
    dir.Write("IN.BBS", kGameList + kToolList);
    dir.Write("OUT.LST", kEarlierListing);
    const RunResult run = RunKevra(dir.path(), kAppend, streams);
    EXPECT_EQ(run.exit_code, 0) << what;
    EXPECT_EQ(dir.Read("OUT.LST"), kEarlierListing + kNewRecords) << what;
    // The input list is opened as well and could land on a freed descriptor, so it must come out
    // unchanged too.
    EXPECT_EQ(dir.Read("IN.BBS"), kGameList + kToolList) << what;
    // A closed stream has nothing to collect, but the run still does its work and ends with 0.
    EXPECT_EQ(run.console, streams.close_output ? "" : kNewRecords + ClosingText()) << what;
    // The new records start at 3 because the earlier listing already holds two.
    EXPECT_EQ(run.errors,
              streams.close_error
                  ? ""
                  : "kevra: 2 entries converted, 3 records written into OUT.LST from record 3, 0 descriptions cut at "
                    "19 lines\n")
        << what;
  }
}

TEST(StandardStreamsEndToEnd, AStreamAppendedToTheListingIsRefused) {
  // Expected only where standard error is not itself sent to the listing. It shows the name
  // OUT.LST even for the run that was given "out.lst".
  const std::string refused =
      "kevra: error 70 (permission denied): the listing OUT.LST is standard output itself, which would put the "
      "console text among its records; send standard output elsewhere\n";
  struct Case {
    const char* what;
    std::vector<std::string> args;
  };
  // The refusal must come before the other checks: a listing that exists without /O, or a missing
  // input list, would otherwise be reported instead.
  const std::vector<Case> runs = {
      {"with /O", kAppend},
      {"without /O, where the listing would be said to exist", Arguments("IN.BBS", "OUT.LST")},
      {"with an input list that is not there", Arguments("MISSING.BBS", "OUT.LST", {"/O"})},
      {"named in other letters", Arguments("IN.BBS", "out.lst", {"/O"})},
  };
  struct Streams {
    const char* what;
    bool output;  // standard output is appended to the listing
    bool error;   // standard error is
  };
  const std::vector<Streams> streams = {
      {">> OUT.LST", true, false},
      {">> OUT.LST 2>&1", true, true},
      {"2>> OUT.LST", false, true},
  };
  for (const Streams& into : streams) {
    for (const Case& c : runs) {
      const std::string what = std::string(into.what) + ", " + c.what;
      TempDir dir;
      dir.Write("IN.BBS", kGameList + kToolList);
      dir.Write("OUT.LST", kEarlierListing);
      const std::string listing = dir.Join("OUT.LST");
      // An empty path leaves a stream to be collected by the test. append_console has the console
      // file opened for appending, as ">>" does.
      const RunResult run = KevraProcess(dir.path(), c.args, {}, into.output ? listing : "",
                                         {.append_console = true, .error_path = into.error ? listing : ""})
                                .Finish();
      EXPECT_EQ(run.exit_code, 1) << what;
      // Not even the refusal may reach the listing. With both streams sent there, the exit code is
      // all that tells of it.
      EXPECT_EQ(dir.Read("OUT.LST"), kEarlierListing) << what;
      // Whatever is not the listing says what happened.
      EXPECT_EQ(run.console, into.output ? "" : QuitAfterFive(70)) << what;
      EXPECT_EQ(run.errors, into.error ? "" : refused) << what;
    }
  }
}

TEST(StandardStreamsEndToEnd, AStreamAppendedToTheInputListIsRefused) {
  // Without the refusal the run would read its own echo behind the entries.
  const std::string refused =
      "kevra: error 70 (permission denied): the input list IN.BBS is standard output itself, which would put the "
      "console text behind its entries for the run to read again; send standard output elsewhere\n";
  struct Streams {
    const char* what;
    bool output;  // standard output is appended to the input list
    bool error;   // standard error is
  };
  const std::vector<Streams> streams = {
      {">> IN.BBS", true, false},
      {">> IN.BBS 2>&1", true, true},
      {"2>> IN.BBS", false, true},
  };
  for (const Streams& into : streams) {
    // Both ways are run because a refused run must neither create a listing nor touch one that
    // exists.
    for (const bool listing_exists : {false, true}) {
      const std::string what = std::string(into.what) + (listing_exists ? ", onto a listing" : ", a new listing");
      TempDir dir;
      dir.Write("IN.BBS", kGameList + kToolList);
      if (listing_exists) dir.Write("OUT.LST", kEarlierListing);
      const std::string input = dir.Join("IN.BBS");
      // The list is typed in small letters, yet the message names IN.BBS, and the refusal holds
      // whichever way it is typed.
      const RunResult run =
          KevraProcess(dir.path(), Arguments("in.bbs", "OUT.LST", {"/O"}), {}, into.output ? input : "",
                       {.append_console = true, .error_path = into.error ? input : ""})
              .Finish();
      EXPECT_EQ(run.exit_code, 1) << what;
      EXPECT_EQ(dir.Read("IN.BBS"), kGameList + kToolList) << what;
      EXPECT_EQ(std::filesystem::exists(dir.Join("OUT.LST")), listing_exists) << what;
      // Without a listing there is nothing to read; the line above has already checked that none
      // was made.
      if (listing_exists) {
        EXPECT_EQ(dir.Read("OUT.LST"), kEarlierListing) << what;
      }
      EXPECT_EQ(run.console, into.output ? "" : QuitAfterFive(70)) << what;
      EXPECT_EQ(run.errors, into.error ? "" : refused) << what;
    }
  }
}

// The counterpart of the refusals: appending is fine as long as the file is neither the listing
// nor the input list.
TEST(StandardStreamsEndToEnd, StandardOutputAppendedToAnotherFileTakesTheConsoleText) {
  TempDir dir;
  dir.Write("IN.BBS", kGameList + kToolList);
  dir.Write("OUT.LST", kEarlierListing);
  dir.Write("RUN.LOG", "earlier log\n");
  const RunResult run = KevraProcess(dir.path(), kAppend, {}, dir.Join("RUN.LOG"), {.append_console = true}).Finish();
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(dir.Read("OUT.LST"), kEarlierListing + kNewRecords);
  // The earlier log line must still stand in front, which shows that the console text was appended
  // and the file not emptied.
  EXPECT_EQ(dir.Read("RUN.LOG"), "earlier log\n" + kNewRecords + ClosingText());
}

}  // namespace
}  // namespace kevra::testing
