// Composing the run's words and writing them to standard error.
#include "run/narrator.h"

#include "convert/entry_fields.h"
#include "host/dos_path.h"
#include "host/file_lookup.h"
#include "host/listing_check.h"
#include "host/missing_file.h"
#include "host/record_file.h"
#include "host/run_error.h"
#include "run/archive_summary.h"
#include "run/go_on_command.h"
#include "run/list_notes.h"
#include "run/option_warnings.h"
#include "run/typing_mistakes.h"
#include "run/usage_reasons.h"

namespace kevra {
namespace {

// A name as typed, or as spelled on disk once the run has found it there.
std::string Shown(std::string_view typed_piece, const std::string& host_path) {
  const std::string_view typed = FileNameOf(typed_piece);
  return host_path.empty() ? std::string(typed) : SpelledOnDisk(typed, host_path);
}

ExistingOutput Existing(ListingVerdict verdict) {
  switch (verdict) {
    case ListingVerdict::kListing: return ExistingOutput::kListing;
    case ListingVerdict::kNotAListing: return ExistingOutput::kNotAListing;
    case ListingVerdict::kUndecided: break;
  }
  return ExistingOutput::kUnreadable;
}

}  // namespace

FileNames Narrator::Names() const {
  if (!options_) return {};
  return {Shown(options_->typed_input_name, input_path_), Shown(options_->typed_output_name, listing_path_)};
}

std::string Narrator::ListingPath() noexcept {
  if (!listing_path_.empty() || !options_) return listing_path_;
  try {
    listing_path_ = LookUpName(env_, FileNameOf(options_->output_name)).host_path;
  } catch (...) {
    // A name the host refuses, or a host failure: the name stays as typed.
  }
  return listing_path_;
}

void Narrator::OptionsRead(const Options& options) noexcept {
  try {
    options_ = options;
    for (const std::string& warning : OptionWarnings(options.option_text, options.typed_option_text)) {
      errors_.Line(warning);
    }
    for (const std::string& mistake : TypingMistakes(options)) errors_.Line(mistake);
  } catch (...) {
    // Out of memory: the warnings are left out.
  }
}

void Narrator::UsageRefused() noexcept {
  if (!options_) return;
  try {
    for (const std::string& reason : UsageReasons(*options_)) errors_.Line(reason);
  } catch (...) {
    // Out of memory: the reasons are left out.
  }
}

void Narrator::InputNotFound() noexcept {
  if (!options_) return;
  try {
    const std::string_view typed = FileNameOf(options_->typed_input_name);
    const MissingFile missing = DiagnoseMissingFile(env_, FileNameOf(options_->input_name), typed);
    const std::string_view shown = missing.spelled.empty() ? typed : std::string_view(missing.spelled);
    for (const std::string& line : ExplainInputNotFound(shown, missing)) errors_.Line(line);
  } catch (...) {
    // Out of memory: the explanation is left out.
  }
}

void Narrator::InputFound(const std::string& host_path) noexcept {
  try {
    input_path_ = host_path;
  } catch (...) {
    // Out of memory: the name stays as typed.
  }
}

void Narrator::ListingFound(const std::string& host_path) noexcept {
  try {
    listing_path_ = host_path;
  } catch (...) {
    // Out of memory: the name stays as typed.
  }
}

void Narrator::OutputExists() noexcept {
  if (!options_) return;
  try {
    const std::string path = ListingPath();
    const ListingVerdict verdict = path.empty()
                                       ? ListingVerdict::kUndecided
                                       : InspectListing(env_, path, static_cast<int>(kListRecordLength), kMaxRecords);
    errors_.Line(ExplainOutputExists(Names().listing, Existing(verdict), false));
  } catch (...) {
    // Out of memory: the explanation is left out.
  }
}

void Narrator::OutputNotAListing() noexcept {
  if (!options_) return;
  try {
    ListingPath();
    errors_.Line(ExplainOutputExists(Names().listing, ExistingOutput::kNotAListing, true));
  } catch (...) {
    // Out of memory: the explanation is left out.
  }
}

void Narrator::ConversionStarts() noexcept {
  if (!options_ || options_->directory_path.empty()) return;
  try {
    for (const std::string& line : DirectoryMistakes(env_, options_->directory_path, options_->typed_directory_path))
      errors_.Line(line);
  } catch (...) {
    // Out of memory: the warning is left out.
  }
}

void Narrator::Failed(int error_number, FailureCause cause, const Activity& activity) noexcept {
  const auto index = static_cast<std::size_t>(error_number) % explained_.size();
  if (explained_.test(index)) return;
  explained_.set(index);
  try {
    errors_.Line(ExplainReport(error_number, cause, activity, options_ ? &*options_ : nullptr, Names()));
  } catch (...) {
    // Out of memory (perhaps the very failure reported): nothing more to say.
  }
}

void Narrator::Summary(const RunProgress& progress, RunEnding ending) noexcept {
  if (!options_ || !progress.loop_started()) return;
  try {
    for (const std::string& note : ListNotes(progress, ending)) errors_.Line(note);
    if (const auto archives = ArchiveSummaryLine(progress.archive_findings())) errors_.Line(*archives);
    if (listing_full_) errors_.Line(ListingFullLine(env_, *options_, progress, Names().listing));
    errors_.Line(SummaryLine(progress, Names().listing, ending));
  } catch (...) {
    // Out of memory: the summary is left out.
  }
}

}  // namespace kevra
