// The run sequence: every step is an action under the error trap, and every
// way out closes the files.
#include "run/run_sequence.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

#include "convert/convert_entries.h"
#include "convert/entry_fields.h"
#include "convert/list_records.h"
#include "convert/run_progress.h"
#include "dirsearch/directory_search.h"
#include "host/console.h"
#include "host/file_lookup.h"
#include "host/input_file.h"
#include "host/record_file.h"
#include "host/run_error.h"
#include "run/closing_notice.h"
#include "run/narrator.h"
#include "run/options.h"
#include "trap/error_trap.h"

namespace kevra {
namespace {

constexpr int kBrightWhite = 15;
constexpr int kGreen = 2;
constexpr int kBlack = 0;

bool NamesAreValid(const Options& options) {
  const ColumnLayout& columns = options.columns;
  return options.input_name.size() >= 3 && options.output_name.size() >= 3 && columns.name_start != 0 &&
         columns.size_start != 0 && columns.date_start != 0;
}

class Run {
 public:
  Run(Env& env, Console& console, ErrorTrap& trap, Narrator& narrator, RunProgress& progress)
      : env_(env), console_(console), trap_(trap), narrator_(narrator), progress_(progress) {}

  // The run's steps in order, any of which may end it; the exit code.
  int Sequence(std::string_view raw_tail) {
    auto records = trap_.Act([] { return std::make_unique<ListRecords>(); });
    trap_.Act([&] { console_.SetColour(kBrightWhite, kBlack); });
    const Options options = trap_.Act([&] { return ParseCommandTail(raw_tail); });
    narrator_.OptionsRead(options);
    RefuseStreamsIntoFiles(options);
    // The test cannot fail; it is an action all the same, as every step is.
    if (trap_.Act([&] { return !NamesAreValid(options); })) return Refuse(kUsageLine, &Narrator::UsageRefused);
    if (!OpenInput(options)) return Refuse(kInputNotFound, &Narrator::InputNotFound);
    if (const std::optional<int> exit_code = OpenListing(options)) return *exit_code;
    return Convert(options, *records);
  }

  // After the trap's quit: a listing this run created that took no whole
  // record is not left behind to block the corrected command.
  void CloseAfterQuit() noexcept {
    if (output_) output_->CloseAfterQuit();
  }

 private:
  // A file that standard output or standard error appends to would take
  // their text: the listing among its records, the input list behind its
  // entries, where the run would read its own echo. Either is refused, like
  // a listing that is the input list, before anything is said into it.
  void RefuseStreamsIntoFiles(const Options& options) {
    trap_.Doing(Operation::kLookingUpListing);
    trap_.Act([&] { RefuseStreamsInto(FileNameOf(options.output_name), FailureCause::kSameAsConsole); });
    trap_.Doing(Operation::kLookingUpInput);
    trap_.Act([&] { RefuseStreamsInto(FileNameOf(options.input_name), FailureCause::kInputIsConsole); });
  }

  // Looks up the input list and opens it; false when it is no normal file.
  bool OpenInput(const Options& options) {
    const std::string_view input_name = FileNameOf(options.input_name);
    trap_.Doing(Operation::kLookingUpInput);
    const LookedUp input = trap_.Act([&] { return LookUpName(env_, input_name); });
    if (!input.normal_file) return false;
    narrator_.InputFound(input.host_path);
    trap_.Doing(Operation::kOpeningInput);
    input_ = trap_.Act([&] { return InputFile::Open(env_, input_name, options.input_record_length); });
    return true;
  }

  // Looks up the listing and opens it, or creates it; the exit code when the
  // run ends here instead.
  std::optional<int> OpenListing(const Options& options) {
    const std::string_view output_name = FileNameOf(options.output_name);
    trap_.Doing(Operation::kLookingUpListing);
    const LookedUp output = trap_.Act([&] { return LookUpName(env_, output_name); });
    const bool output_exists = output.normal_file;
    narrator_.ListingFound(output.host_path);
    // The test cannot fail; it is an action all the same, as every step is.
    if (trap_.Act([&] { return output_exists && !options.overwrite_allowed; })) {
      return Refuse(kOutputExists, &Narrator::OutputExists);
    }
    // A stop that came during the checks leaves the listing uncreated.
    if (progress_.StopRequested()) return Stopped();
    trap_.Doing(output_exists ? Operation::kOpeningListing : Operation::kCreatingListing);
    RecordFile::Opening opening = trap_.Act([&] {
      return RecordFile::Open(env_, output_name, FileNameOf(options.typed_output_name), kListRecordLength,
                              options.overwrite_allowed, &input_->identity());
    });
    // Taken in between by another run, or a file that is not a listing (the
    // file list itself, named twice by mistake): nothing is written.
    switch (opening.refusal) {
      case RecordFile::Refusal::kNone: break;
      case RecordFile::Refusal::kExists: return Refuse(kOutputExists, &Narrator::OutputExists);
      case RecordFile::Refusal::kNotAListing: return Refuse(kOutputExists, &Narrator::OutputNotAListing);
    }
    output_ = std::move(opening.file);
    narrator_.ListingFound(output_->path());
    return std::nullopt;
  }

  // Converts the entries behind the whole records the listing holds, then
  // closes the files.
  int Convert(const Options& options, ListRecords& records) {
    trap_.Doing(Operation::kMeasuringListing);
    const std::int16_t record_start = trap_.Act([&] { return output_->WholeRecords(); });
    trap_.Doing(Operation::kPrintingMessage);
    trap_.Act([&] { console_.SetColour(kGreen, kBlack); });
    DirectorySearch directory_search(env_);
    // /A reads archives only where /F names their directory.
    const bool reads_archives = options.takes_archive_descriptions && !options.directory_path.empty();
    progress_.archive_findings().set_reading(reads_archives);
    ConversionContext context{.columns = options.columns,
                              .directory_path = options.directory_path,
                              .lists_entries_without_description = options.lists_entries_without_description,
                              .input = *input_,
                              .output = *output_,
                              .console = console_,
                              .trap = trap_,
                              .records = records,
                              .record_start = record_start,
                              .directory_search = directory_search,
                              .progress = progress_,
                              .archive_host = reads_archives ? &env_ : nullptr,
                              .first_line = std::max<std::int32_t>(options.first_line, 1)};
    narrator_.ConversionStarts();
    progress_.LoopStarted(record_start);
    ConvertEntries(context);
    if (progress_.StopRequested()) return Stopped();

    trap_.Doing(Operation::kClosingInput);
    trap_.Act([&] { input_->Close(); });
    trap_.Doing(Operation::kClosingListing);
    trap_.Act([&] { output_->Close(); });
    return Closing(kExitNormal);
  }

  // Prints `line`, has the narrator say why the run does nothing, and ends
  // the run as refused.
  int Refuse(const char* line, void (Narrator::*why)() noexcept) {
    trap_.Doing(Operation::kPrintingMessage);
    trap_.Act([&] { console_.PrintLine(line); });
    (narrator_.*why)();
    return Closing(kExitRefused);
  }

  // Throws 70 with `cause` when standard output or standard error writes into
  // the file `name` names; that stream stays silent from then on.
  void RefuseStreamsInto(std::string_view name, FailureCause cause) {
    const bool into_console = NamesStandardOutput(env_, name);
    const bool into_errors = NamesStandardError(env_, name);
    if (!into_console && !into_errors) return;
    if (into_console) console_.Silence();
    if (into_errors) narrator_.Silence();
    // The file is there: the explanation spells it as on disk.
    if (cause == FailureCause::kSameAsConsole) {
      narrator_.ListingIsThere();
    } else {
      narrator_.InputFound(LookUpName(env_, name).host_path);
    }
    throw RunError(err::kPermissionDenied, cause);
  }

  // After a stop signal the files are closed, but no closing notice is
  // printed; the terminal is restored on the way out. A listing this run
  // created that took no whole record is not left behind to block the same
  // command run again.
  int Stopped() {
    if (output_) output_->RemoveIfUnused();
    CloseFiles();
    return kExitBySignalBase + progress_.stop_signal();
  }

  void CloseFiles() {
    trap_.Doing(Operation::kClosingInput);
    if (input_) trap_.Act([&] { input_->Close(); });
    trap_.Doing(Operation::kClosingListing);
    if (output_) trap_.Act([&] { output_->Close(); });
  }

  int Closing(int exit_code) {
    CloseFiles();
    trap_.Doing(Operation::kPrintingMessage);
    trap_.Act([&] { console_.SetColour(kBrightWhite, kBlack); });
    trap_.Act([&] { console_.PrintLine(""); });
    for (const char* line : kClosingNotice) trap_.Act([&] { console_.PrintLine(line); });
    trap_.Act([&] { console_.SetColour(kGreen, kBlack); });
    trap_.Act([&] { console_.Flush(); });
    return exit_code;
  }

  Env& env_;
  Console& console_;
  ErrorTrap& trap_;
  Narrator& narrator_;
  RunProgress& progress_;
  std::unique_ptr<InputFile> input_;
  std::unique_ptr<RecordFile> output_;
};

}  // namespace

int RunSequence(Env& env, std::string_view raw_tail) {
  Console console(env);
  ErrorTrap trap(console);
  Narrator narrator(env, console);
  trap.set_listener(&narrator);
  RunProgress progress(env);
  int exit_code = kExitNormal;
  RunEnding ending = RunEnding::kNormal;
  Run run(env, console, trap, narrator, progress);
  try {
    exit_code = run.Sequence(raw_tail);
    if (progress.stop_signal() != 0) ending = RunEnding::kStopSignal;
  } catch (const RunAborted& quit) {
    // What was written stays; the files are closed on the way out.
    run.CloseAfterQuit();
    exit_code = kExitTrapQuit;
    ending = RunEnding::kTrapQuit;
    // A full listing, not the count of failures, is what tells where the list goes on.
    if (quit.error_number == err::kBadRecordNumber) narrator.ListingFull();
  }
  // The terminal is restored before the summary, which closes the run.
  console.Finish();
  narrator.Summary(progress, ending);
  return exit_code;
}

}  // namespace kevra
