// Composing the command that goes on where a full listing stopped.
#include "run/go_on_command.h"

#include <algorithm>

#include "host/file_lookup.h"
#include "host/record_file.h"

namespace kevra {
namespace {

// Builds the message for a listing that filled up, ending where possible in a shell command that
// converts the rest of the list. ListingFullLine is the entry: it takes the typed names and
// options and the entry where the run stopped, has NextListingName pick the output name and
// OptionsGoingOn replace the old start line, and sends the words through ShellWord. Only
// NextListingName looks anything up through env; the other helpers work on text alone.
constexpr std::size_t kBaseWidth = 8;

// Plain ASCII ranges keep the answer independent of the locale; one character outside them and the
// list makes ShellWord quote the whole word.
bool IsPlainForShell(char c) {
  if (c >= 'A' && c <= 'Z') return true;
  if (c >= 'a' && c <= 'z') return true;
  if (c >= '0' && c <= '9') return true;
  return std::string_view("_-.,/:+@%=").find(c) != std::string_view::npos;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Whether `word`, upper-cased, is an /O or /R option word.
bool IsLeftOut(std::string_view word) {
  // The size test keeps word[1] in range, and only that letter decides, so /R100 matches as /R
  // does.
  if (word.size() < 2 || word[0] != '/') return false;
  return word[1] == 'O' || word[1] == 'o' || word[1] == 'R' || word[1] == 'r';
}

}  // namespace

std::string ShellWord(std::string_view word) {
  // all_of is true for an empty word, which would then vanish from the command; the extra test
  // makes it come out as ''.
  if (!word.empty() && std::all_of(word.begin(), word.end(), IsPlainForShell)) return std::string(word);
  std::string quoted = "'";
  for (const char c : word) {
    if (c == '\'') {
      // Nothing can be escaped inside single quotes, so the quote is closed, an escaped one added
      // and a new one opened: it's becomes 'it'\''s'.
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  quoted += '\'';
  return quoted;
}

std::string NextListingName(Env& env, std::string_view full_name) {
  const std::size_t directory_end = full_name.find_last_of("/\\:");
  const std::size_t base_start = directory_end == std::string_view::npos ? 0 : directory_end + 1;
  // Searching from the base passes over dots in directory names; the first dot ends the base, so
  // A.B.LST keeps .B.LST.
  const std::size_t dot = full_name.find('.', base_start);
  const std::size_t base_end = dot == std::string_view::npos ? full_name.size() : dot;
  std::string_view base = full_name.substr(base_start, base_end - base_start);
  if (!base.empty() && IsDigit(base.back())) base.remove_suffix(1);
  // Leaves room for the digit within eight characters: DOWNLOAD is cut to DOWNLOA and becomes
  // DOWNLOA2.
  base = base.substr(0, std::min(base.size(), kBaseWidth - 1));
  const std::string before = std::string(full_name.substr(0, base_start)) + std::string(base);
  const std::string after(full_name.substr(base_end));
  std::string name;
  for (char digit = '2'; digit <= '9'; ++digit) {
    name = before;
    name += digit;
    name += after;
    // The full listing's own name is not offered, even if the lookup finds no such file.
    if (name == full_name) continue;
    if (LookUpName(env, name).host_path.empty()) break;
  }
  return name;
}

std::string OptionsGoingOn(std::string_view typed_option_text, int line) {
  std::string options;
  std::size_t at = 0;
  while (at < typed_option_text.size()) {
    const std::size_t end = std::min(typed_option_text.find(' ', at), typed_option_text.size());
    const std::string_view word = typed_option_text.substr(at, end - at);
    at = end + 1;
    if (word.empty() || IsLeftOut(word)) continue;
    options += ShellWord(word) + " ";
  }
  return options + "/R" + std::to_string(line);
}

std::string ListingFullLine(Env& env, const Options& options, const RunProgress& progress, std::string_view listing) {
  const std::string_view typed_listing = FileNameOf(options.typed_output_name);
  const std::string place = progress.findings().reads_records() ? "record " : "line ";
  const std::string where = "the listing " + std::string(listing) + " is full at " + std::to_string(kMaxRecords) +
                            " records; the list goes on at " + place + std::to_string(progress.entry_line()) +
                            " (entry " + std::string(progress.entry_name()) + ")";
  // A command with a line /R cannot read back would go on at another one.
  if (progress.entry_line() > kMaxFirstLine) {
    return where + ", past the last one /R can name (" + std::to_string(kMaxFirstLine) + ")";
  }
  return where + ": kevra " + ShellWord(FileNameOf(options.typed_input_name)) + " " +
         ShellWord(NextListingName(env, typed_listing)) + " " +
         OptionsGoingOn(options.typed_option_text, progress.entry_line());
}

}  // namespace kevra
