// Everything the run tells the user in words on standard error: option
// warnings, refusal reasons, report explanations and the summary.
#pragma once

#include <bitset>
#include <optional>
#include <string_view>

#include "convert/run_progress.h"
#include "host/console.h"
#include "host/env.h"
#include "host/error_stream.h"
#include "run/options.h"
#include "run/refusal_explanations.h"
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
  void OutputExists(ExistingOutput existing) noexcept;
  // Before the first entry: what keeps the "/F" directory from giving files.
  void ConversionStarts() noexcept;
  // Explains the first report of each error number.
  void Failed(int error_number, FailureCause cause, const Activity& activity) noexcept override;
  void Summary(const RunProgress& progress, RunEnding ending) noexcept;

 private:
  Env& env_;
  ErrorStream errors_;
  std::optional<Options> options_;
  std::bitset<256> explained_;
};

}  // namespace kevra
