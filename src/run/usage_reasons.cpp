// The reasons behind the usage line: names missing or too short, start
// columns missing or 0.
#include "run/usage_reasons.h"

#include <string_view>

#include "run/option_letters.h"

namespace kevra {
namespace {

// Measured on the name that FileNameOf returns, whereas the run's own check asks for 3 characters
// of the name before that call.
constexpr std::size_t kShortestName = 2;

void NameReason(std::string_view what, std::string_view piece, std::vector<std::string>& reasons) {
  const std::string_view name = FileNameOf(piece);
  if (name.empty()) {
    reasons.push_back("the " + std::string(what) + " name is missing");
  } else if (name.size() < kShortestName) {
    reasons.push_back("the " + std::string(what) + " name " + std::string(name) + " is shorter than 2 characters");
  }
}

// A name such as "/N1-12" or "/O" is an option written where a name belongs.
bool LooksLikeOption(std::string_view name) {
  // The size test comes first because name[1] is read in the same condition.
  if (name.size() < 2 || name[0] != '/' || FindOptionLetter(name[1]) == nullptr) {
    return false;
  }
  if (name.size() == 2) return true;
  // The third character tells an option from a path: "/N1-12" goes on with a digit and counts as
  // an option, while "/NEW.LST" goes on with a letter and passes as a name.
  const char next = name[2];
  return (next >= '0' && next <= '9') || next == '-' || next == ':' || next == '\\';
}

void StartReason(const Options& options, std::string_view option, std::string_view field, std::int16_t start,
                 std::string_view example, std::vector<std::string>& reasons) {
  if (start != 0) return;
  // A start of 0 has two causes, told apart by whether the option occurs in the text at all: left
  // out, or written without a usable number.
  if (options.option_text.find(option) == std::string::npos) {
    reasons.push_back(std::string(option) + " is missing: it gives the " + std::string(field) +
                      " field's start column and length, as in " + std::string(example));
  } else {
    reasons.push_back("the start column of " + std::string(option) + " is 0 or not a number; columns count from 1");
  }
}

}  // namespace

// The reasons come in a fixed order, names before columns, and several can apply at once. The help
// line is added unconditionally, so the result is never empty and cannot serve as a test of
// whether the command line is valid.
std::vector<std::string> UsageReasons(const Options& options) {
  std::vector<std::string> reasons;
  // The names are quoted as typed.
  NameReason("input", options.typed_input_name, reasons);
  NameReason("output", options.typed_output_name, reasons);
  if (LooksLikeOption(FileNameOf(options.output_name))) {
    reasons.push_back("the output name " + std::string(FileNameOf(options.typed_output_name)) +
                      " looks like an option: the listing's name may be missing before the options");
  }
  StartReason(options, "/N", "name", options.columns.name_start, "/N1-12", reasons);
  StartReason(options, "/S", "size", options.columns.size_start, "/S14-8", reasons);
  StartReason(options, "/T", "date", options.columns.date_start, "/T23-8", reasons);
  reasons.emplace_back("kevra --help lists the options");
  return reasons;
}

}  // namespace kevra
