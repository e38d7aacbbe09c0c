// Unknown option words, and option codes hidden in the "/F" path.
#include "run/option_warnings.h"

#include <algorithm>

#include "run/option_letters.h"

namespace kevra {
namespace {

// What an option code inside the "/F" path is read as; empty when it changes nothing.
std::string_view ReadAs(char letter) {
  // A character with no entry and a letter whose entry has an empty `read_as` (/F and /L) give the
  // same empty answer, so the caller needs one test to pass over both.
  const OptionLetter* option = FindOptionLetter(letter);
  return option == nullptr ? std::string_view() : option->read_as;
}

// Word positions found in `text` also cut `shown`, so the two must have the same length;
// OptionWarnings sees to that before calling.
void WordWarnings(std::string_view text, std::string_view shown, std::vector<std::string>& warnings) {
  bool first_directory_word = true;
  std::size_t at = 0;
  while (at < text.size()) {
    // After the last blank `find` gives npos, which `min` turns into the end of the text, so a
    // last word without a blank behind it is still read.
    const std::size_t end = std::min(text.find(' ', at), text.size());
    const std::string_view word = text.substr(at, end - at);
    const std::string typed(shown.substr(at, end - at));
    at = end + 1;
    // Two blanks in a row give an empty word, which must be dropped here before its first
    // character is looked at.
    if (word.empty() || word[0] != '/') continue;
    // This test comes first because the branches below read `word[1]`, which a lone slash does not
    // have.
    if (word.size() == 1) {
      warnings.emplace_back("warning: a / alone is not an option and is passed over");
    } else if (FindOptionLetter(word[1]) == nullptr) {
      warnings.push_back("warning: " + typed + " is not an option and is passed over; the options are " +
                         OptionLetterList());
    } else if (word[1] == 'F') {
      if (!first_directory_word) {
        warnings.push_back("warning: " + typed + " is passed over: only the first /F gives the directory");
      }
      first_directory_word = false;
    }
  }
}

void DirectoryPathWarnings(std::string_view text, std::string_view shown, std::vector<std::string>& warnings) {
  // The same rule as in DirectoryPathOf: the first "/F" anywhere in the text starts the path and
  // the next blank ends it.
  const std::size_t option = text.find("/F");
  if (option == std::string_view::npos) return;
  const std::size_t path_start = option + 2;
  const std::size_t path_end = std::min(text.find(' ', path_start), text.size());
  // Where the path is read, and how it was typed.
  const std::string_view read = text.substr(path_start, path_end - path_start);
  const std::string_view path = shown.substr(path_start, path_end - path_start);
  std::string with_backslashes(path);
  for (char& c : with_backslashes) {
    if (c == '/') c = '\\';
  }
  // For "/F/HOME/ANN" the path read is "/HOME/ANN": the slash at 0 is followed by H, no option
  // letter, and the one at 5 by A, so a single warning quotes "/A" and offers '/F\HOME\ANN'.
  for (std::size_t slash = read.find('/'); slash != std::string_view::npos; slash = read.find('/', slash + 1)) {
    // A slash that ends the path has no letter behind it; the size test keeps the index inside the
    // view.
    const std::string_view read_as = slash + 1 < read.size() ? ReadAs(read[slash + 1]) : std::string_view();
    if (read_as.empty()) continue;
    warnings.push_back("warning: the /F path " + std::string(path) + " holds " + std::string(path.substr(slash, 2)) +
                       ", which is also read as " + std::string(read_as) +
                       "; write the path with backslashes, quoted for the shell: '/F" + with_backslashes + "'");
  }
}

}  // namespace

std::vector<std::string> OptionWarnings(std::string_view option_text, std::string_view typed_option_text) {
  // Without a typed text of the same shape the words are quoted as read.
  const std::string_view shown = typed_option_text.size() == option_text.size() ? typed_option_text : option_text;
  std::vector<std::string> warnings;
  WordWarnings(option_text, shown, warnings);
  DirectoryPathWarnings(option_text, shown, warnings);
  return warnings;
}

}  // namespace kevra
