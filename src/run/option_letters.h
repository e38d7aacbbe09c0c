// The option letters the command line knows, and what each one is read as,
// in one table for every message that names them.
#pragma once

#include <string>
#include <string_view>

namespace kevra {

struct OptionLetter {
  char letter;
  // How a message names the option it sets, as in "the size field /S"; empty
  // for /F and /L, whose codes inside the "/F" path change nothing.
  std::string_view read_as;
  // How the option is written, for a letter followed by a blank by mistake;
  // empty for an option that takes nothing, or whose value changes nothing.
  std::string_view example;
};

// The option letters in the order the messages list them.
inline constexpr OptionLetter kOptionLetters[] = {
    {'N', "the name field /N", "/N1-12"},
    {'S', "the size field /S", "/S14-8"},
    {'T', "the date field /T", "/T23-8"},
    {'D', "the description column /D", "/D32"},
    {'C', "the continuation column /C", "/C3"},
    {'E', "/E, which lists entries without a description by name", ""},
    {'A', "/A, which takes descriptions from archives", ""},
    {'X', "the record length /X", "/X73"},
    {'F', "", "/FC:\\FILES"},
    {'O', "/O, which lets the run append to an existing listing", ""},
    {'R', "the line to begin at /R", "/R24113"},
    {'L', "", ""},
};

// The entry of an option letter (upper case); null for any other character.
const OptionLetter* FindOptionLetter(char letter);

// "/N /S /T /D /C /E /A /X /F /O /R and /L".
std::string OptionLetterList();

}  // namespace kevra
