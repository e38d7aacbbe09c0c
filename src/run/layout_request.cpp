// The --layout request: reading the list, finding its columns, trying them
// out in memory, and the one text that goes to standard output.
#include "run/layout_request.h"

#include <string>
#include <string_view>
#include <vector>

#include "convert/text.h"
#include "host/code_page_437.h"
#include "host/console.h"
#include "host/error_stream.h"
#include "host/file_lookup.h"
#include "host/memory_listing.h"
#include "host/record_file.h"
#include "host/run_error.h"
#include "host/terminal_character_set.h"
#include "layout/find_layout.h"
#include "layout/list_lines.h"
#include "layout/options_line.h"
#include "run/conversion_in_memory.h"
#include "run/layout_account.h"
#include "run/options.h"
#include "run/report_explanations.h"
#include "run/run_sequence.h"
#include "trap/error_trap.h"

namespace kevra {
namespace {

constexpr std::string_view kLayoutWord = "--layout";
constexpr int kPreviewRecords = 3;

// Says why on standard error, as every word of our own is said there.
int Refuse(Env& env, int exit_code, const std::string& why) {
  Console console(env);
  ErrorStream(env, console).Line(why);
  return exit_code;
}

// The text as a terminal shows it, as the echo is shown: control codes as
// "?", the codes from 128 up as their CP437 characters on a UTF-8 terminal,
// and 128 to 159, which another may read as control codes, as "?" there.
std::string Shown(Env& env, const std::string& text) {
  if (!env.ConsoleIsTerminal()) return text;
  const bool utf8 = TerminalTakesUtf8(env);
  std::string shown;
  shown.reserve(text.size());
  for (const char c : text) {
    const auto code = static_cast<unsigned char>(c);
    if (c == '\n' || (code >= 32 && code < 127) || (code >= 160 && !utf8)) {
      shown.push_back(c);
    } else if (code >= 128 && utf8) {
      shown.append(Cp437AsUtf8(code));
    } else {
      shown.push_back('?');
    }
  }
  return shown;
}

std::string WhyNotFound(Env& env, std::string_view typed, const LookedUp& looked_up) {
  if (!looked_up.host_path.empty()) {
    FileInfo info;
    if (env.Stat(looked_up.host_path, &info) == 0 && info.type == FileInfo::Type::kDirectory) {
      return std::string(typed) + " is a directory, not a list";
    }
    return std::string(typed) + " is no regular file a list can be read from";
  }
  std::string directory;
  if (env.WorkingDirectory(&directory) != 0) directory = "the working directory";
  return "the list " + std::string(typed) + " was not found in " + directory;
}

std::string WhyUnread(std::string_view typed, int error, std::size_t lines_read) {
  switch (error) {
    case err::kInputPastEnd: return "the list " + std::string(typed) + " is empty: it holds no line";
    case err::kIllegalFunctionCall:
      return "line " + std::to_string(lines_read + 1) + " of " + std::string(typed) +
             " is longer than 32767 characters, which no run reads";
    default:
      return "the list " + std::string(typed) + " cannot be read: error " + std::to_string(error) + " (" +
             std::string(ErrorMeaning(error)) + ")";
  }
}

int AnswerLayout(Env& env, std::string_view typed) {
  // The name is read as a run reads the input name: in capitals, matched in any case.
  const std::string name = UpperCase(typed);
  ListText text;
  try {
    const LookedUp looked_up = LookUpName(env, name);
    if (!looked_up.normal_file) return Refuse(env, kExitRefused, WhyNotFound(env, typed, looked_up));
    text = ReadListLines(env, name);
  } catch (const RunError& error) {
    return Refuse(env, kExitRefused, WhyUnread(typed, error.number(), 0));
  }
  if (text.error != 0) return Refuse(env, kExitRefused, WhyUnread(typed, text.error, text.lines.size()));

  const LayoutFinding finding = FindLayout(text.lines);
  if (!finding.found)
    return Refuse(env, kExitNoLayout, "no layout found in " + std::string(typed) + ": " + finding.failure);
  const std::string options_line = OptionsLine(finding);
  // The conversions read the printed line, as a run would.
  const Options options = ParseCommandTail("IN.BBS OUT.LST " + options_line);

  RunProgress counted(env);
  MemoryListing tally(0);
  RunProgress previewed(env);
  MemoryListing preview(kPreviewRecords);
  try {
    ConvertInMemory(env, name, options, tally, counted, 0);
    ConvertInMemory(env, name, options, preview, previewed, kPreviewRecords);
  } catch (const RunAborted&) {
    return Refuse(env, kExitRefused, "the list " + std::string(typed) + " cannot be read again to try the columns out");
  }
  const bool listing_full = counted.records() >= kMaxRecords;

  std::string out = options_line + "\n";
  for (const std::string& line : LayoutAccount(finding, counted, listing_full)) out += line + "\n";
  out += PreviewHeading(preview.records().size()) + "\n";
  for (const std::string& line : PreviewLines(preview.records())) out += line + "\n";
  if (!WriteAllToStandardOutput(env, Shown(env, out)))
    return Refuse(env, kExitRefused, "standard output cannot be written");
  return kExitNormal;
}

}  // namespace

std::optional<int> AnswerLayoutRequest(Env& env, int argc, const char* const* argv) {
  bool asked = false;
  for (int i = 1; i < argc; ++i) asked = asked || argv[i] == kLayoutWord;
  if (!asked) return std::nullopt;
  if (argc != 3 || argv[1] != kLayoutWord) {
    return Refuse(env, kExitRefused, "--layout takes one list and no other word, as in: kevra --layout files.bbs");
  }
  return AnswerLayout(env, argv[2]);
}

}  // namespace kevra
