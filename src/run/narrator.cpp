// Composing the run's words and writing them to standard error.
#include "run/narrator.h"

#include "host/missing_file.h"
#include "run/list_notes.h"
#include "run/option_warnings.h"
#include "run/report_explanations.h"
#include "run/typing_mistakes.h"
#include "run/usage_reasons.h"

namespace kevra {

void Narrator::OptionsRead(const Options& options) noexcept {
  try {
    options_ = options;
    for (const std::string& warning : OptionWarnings(options.option_text)) errors_.Line(warning);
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
    const std::string_view name = FileNameOf(options_->input_name);
    for (const std::string& line : ExplainInputNotFound(name, DiagnoseMissingFile(env_, name))) errors_.Line(line);
  } catch (...) {
    // Out of memory: the explanation is left out.
  }
}

void Narrator::OutputExists(ExistingOutput existing) noexcept {
  if (!options_) return;
  try {
    errors_.Line(ExplainOutputExists(FileNameOf(options_->output_name), existing));
  } catch (...) {
    // Out of memory: the explanation is left out.
  }
}

void Narrator::ConversionStarts() noexcept {
  if (!options_ || options_->directory_path.empty()) return;
  try {
    for (const std::string& line : DirectoryMistakes(env_, options_->directory_path)) errors_.Line(line);
  } catch (...) {
    // Out of memory: the warning is left out.
  }
}

void Narrator::Failed(int error_number, FailureCause cause, const Activity& activity) noexcept {
  const auto index = static_cast<std::size_t>(error_number) % explained_.size();
  if (explained_.test(index)) return;
  explained_.set(index);
  try {
    errors_.Line(ExplainReport(error_number, cause, activity, options_ ? &*options_ : nullptr));
  } catch (...) {
    // Out of memory (perhaps the very failure reported): nothing more to say.
  }
}

void Narrator::Summary(const RunProgress& progress, RunEnding ending) noexcept {
  if (!options_ || !progress.loop_started()) return;
  try {
    for (const std::string& note : ListNotes(progress, ending)) errors_.Line(note);
    errors_.Line(SummaryLine(progress, FileNameOf(options_->output_name), ending));
  } catch (...) {
    // Out of memory: the summary is left out.
  }
}

}  // namespace kevra
