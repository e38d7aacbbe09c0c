// Everything the run tells the user in words on standard error: option
// warnings, refusal reasons, report explanations and the summary.
#pragma once

#include <bitset>
#include <optional>
#include <string>
#include <string_view>

#include "convert/run_progress.h"
#include "host/console.h"
#include "host/env.h"
#include "host/error_stream.h"
#include "run/options.h"
#include "run/refusal_explanations.h"
#include "run/report_explanations.h"
#include "run/run_summary.h"
#include "trap/activity.h"

namespace kevra {

// None of these calls throws or changes the run: a line that cannot be
// composed or written is left out.
class Narrator final : public FailureListener {
 public:
  Narrator(Env& env, Console& console) : env_(env), errors_(env, console) {}

  // Warns about the option words; from now on the names are known (a copy:
  // the summary comes after the run's own Options are gone).
  void OptionsRead(const Options& options) noexcept;
  void UsageRefused() noexcept;
  // Looks at the input name again to say why it was not found.
  void InputNotFound() noexcept;
  // The run found the file at this host path: from now on it is named as it
  // is spelled there rather than as typed.
  void InputFound(const std::string& host_path) noexcept;
  void ListingFound(const std::string& host_path) noexcept;
  // The listing is there, though the run has not opened it: looks it up so
  // that it is named as spelled on disk.
  void ListingIsThere() noexcept { ListingPath(); }
  // The output exists and /O was not given: reads the file, outside the run,
  // to tell whether /O would append to it.
  void OutputExists() noexcept;
  // With /O, the opening found the existing output not to be a listing.
  void OutputNotAListing() noexcept;
  // Before the first entry: what keeps the "/F" directory from giving files.
  void ConversionStarts() noexcept;
  // Explains the first report of each error number.
  void Failed(int error_number, FailureCause cause, const Activity& activity) noexcept override;
  // The trap quit at a full listing: the summary is preceded by where the
  // list goes on.
  void ListingFull() noexcept { listing_full_ = true; }
  void Summary(const RunProgress& progress, RunEnding ending) noexcept;
  // Says nothing more: standard error is a file that must stay as it is.
  void Silence() noexcept { errors_.Silence(); }

 private:
  // How the words name the files at this point of the run.
  FileNames Names() const;
  // The host path of the output, looked up now if the run has not found it.
  std::string ListingPath() noexcept;

  Env& env_;
  ErrorStream errors_;
  std::optional<Options> options_;
  std::string input_path_;  // host paths, once found
  std::string listing_path_;
  std::bitset<256> explained_;
  bool listing_full_ = false;
};

}  // namespace kevra
