// Finding the words of the option text that the option scan reads nothing of.
#include "run/typing_mistakes.h"

#include <algorithm>
#include <string_view>

#include "dirsearch/directory_search.h"
#include "host/missing_file.h"
#include "run/option_letters.h"

namespace kevra {
namespace {

// Marks the characters the option scan reads: each option code, the two
// characters of its number (all the digits of /R), the "-#" of /N, /S and /T wherever it stands,
// and the /F path.
std::vector<bool> ReadByOptions(std::string_view text) {
  // One flag per character, at the same index as in the text, so that a word can later be tested
  // by its own range of positions.
  std::vector<bool> read(text.size(), false);
  const auto mark = [&](std::size_t from, std::size_t count) {
    // The bound on the text's size lets callers ask for a fixed count even where an option stands
    // at the very end.
    for (std::size_t i = from; i < text.size() && i < from + count; ++i) read[i] = true;
  };
  for (std::size_t p = text.find('/'); p != std::string_view::npos; p = text.find('/', p + 1)) {
    // A slash that ends the text has no letter behind it; the blank stands in so that nothing is
    // read past the end.
    const char letter = p + 1 < text.size() ? text[p + 1] : ' ';
    if (FindOptionLetter(letter) == nullptr) continue;
    mark(p, 2);
    if (letter == 'F') {
      // The path runs up to the next blank or, where find returns npos, to the end of the text. A
      // letter was found at p + 1, so p + 2 is at most the text's size and the difference cannot
      // wrap.
      mark(p + 2, std::min(text.find(' ', p + 2), text.size()) - (p + 2));
    } else if (letter == 'N' || letter == 'S' || letter == 'T' || letter == 'D' || letter == 'C' || letter == 'X') {
      mark(p + 2, 2);
    }
    if (letter == 'R') {
      std::size_t digits = 0;
      FirstLineNumber(text.substr(p + 2), &digits);
      mark(p + 2, digits);
    }
    if (letter == 'N' || letter == 'S' || letter == 'T') {
      // The search is not held to the option's own word. In "/N1 -12 OLD.BBS" the dash at position
      // 4 is marked with its two digits, so "-12" counts as read and only OLD.BBS is reported.
      const std::size_t dash = text.find('-', p);
      if (dash != std::string_view::npos) mark(dash, 3);
    }
  }
  return read;
}

}  // namespace

std::vector<std::string> TypingMistakes(const Options& options) {
  std::vector<std::string> mistakes;
  const std::string_view text = options.option_text;
  const std::string_view typed = options.typed_option_text;
  // The flags and the word positions both index `text`, and the same positions cut the quoted word
  // out of `typed`. The two spellings must therefore stay aligned character by character.
  const std::vector<bool> read = ReadByOptions(text);
  std::size_t at = 0;
  // The word behind an option letter followed by a blank is meant as its
  // value: that one mistake has its one warning already.
  bool value_of_bare_letter = false;
  while (at < text.size()) {
    // Each single blank ends a word, so two blanks in a row give an empty word. It is never
    // reported and leaves value_of_bare_letter as it is.
    const std::size_t end = std::min(text.find(' ', at), text.size());
    const std::string_view word = text.substr(at, end - at);
    const OptionLetter* option = word.size() == 2 && word[0] == '/' ? FindOptionLetter(word[1]) : nullptr;
    // A non-empty example marks an option that needs a value; a letter without one may stand alone
    // and gets no warning.
    if (option != nullptr && !option->example.empty()) {
      const std::string_view what = word[1] == 'F' ? "its directory" : "its numbers";
      mistakes.push_back(std::string(word) + " is followed by a blank: " + std::string(what) +
                         " must follow the letter, as in " + std::string(option->example));
      value_of_bare_letter = true;
      at = end + 1;
      continue;
    }
    // A word is reported only when none of its characters was read; one marked character is enough
    // to pass it. Words that begin with a slash are not reported here, whatever letter follows.
    if (!word.empty() && word[0] != '/' && !value_of_bare_letter &&
        std::none_of(read.begin() + static_cast<std::ptrdiff_t>(at), read.begin() + static_cast<std::ptrdiff_t>(end),
                     [](bool r) { return r; })) {
      mistakes.push_back(std::string(typed.substr(at, end - at)) +
                         " is not an option and is ignored; KEVRA reads one list per run");
    }
    // The exemption covers one word: in "/N 1-12 OLD.BBS" it is used up by "1-12", and OLD.BBS is
    // still reported.
    if (!word.empty()) value_of_bare_letter = false;
    at = end + 1;
  }
  if (options.takes_archive_descriptions && options.directory_path.empty()) {
    mistakes.emplace_back(
        "/A is given without /F: it takes descriptions from the archives in the /F directory, so it changes nothing");
  }
  return mistakes;
}

std::vector<std::string> DirectoryMistakes(Env& env, std::string_view path, std::string_view typed) {
  std::vector<std::string> mistakes;
  const std::string nothing_taken = ", so no size or date can be taken from it";
  const MissingDirectory missing = DiagnoseDirectory(env, path, typed);
  switch (missing.reason) {
    case MissingDirectory::Reason::kNone: break;
    case MissingDirectory::Reason::kMissing:
      mistakes.push_back("the /F directory " + missing.directory + " does not exist" + nothing_taken);
      break;
    case MissingDirectory::Reason::kNotADirectory:
      mistakes.push_back("the /F directory " + missing.directory + " is not a directory" + nothing_taken);
      break;
    case MissingDirectory::Reason::kNoSuchDrive:
      // The drive is quoted from the first two characters as typed, "D:" for "D:\FILES".
      mistakes.push_back("the /F directory " + std::string(typed) + " is on drive " + std::string(typed.substr(0, 2)) +
                         ", which is not here (C: stands for the host's file tree)" + nothing_taken);
      break;
  }
  // This test stands apart from the diagnosis above, so a directory that exists can be reported
  // too, and one path can give two lines. A path of exactly kSearchTextRoom characters already
  // leaves no room for a file name.
  if (path.size() >= kSearchTextRoom) {
    mistakes.push_back("the /F path has " + std::to_string(path.size()) + " characters, but a search holds " +
                       std::to_string(kSearchTextRoom) + " with the file name, so no file can be found in it");
  }
  return mistakes;
}

}  // namespace kevra
