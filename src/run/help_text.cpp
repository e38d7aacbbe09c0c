// The help and version texts, and their answer through the host.
#include "run/help_text.h"

#include "host/console.h"
#include "run/run_sequence.h"

#ifndef KEVRA_VERSION
#error "KEVRA_VERSION must be defined by the build"
#endif

namespace kevra {
namespace {

// Answers a command line whose single argument asks for help or the version.
// AnswerInformationRequest is the entry: InformationText turns the argument into text, assembled
// from a fixed table for the help words, and the text goes to standard output. An empty optional
// travels back through both when the argument is something else, which leaves the command line to
// the caller with nothing written; a value is the exit code.
constexpr int kExitNotWritten = 1;

// The console's usage line is the program's own text, kept word for word;
// this one shows every option and no drive letter, which means nothing here.
// Every line of the help fits 80 columns.
constexpr const char* kHelpLines[] = {
    "Usage: kevra in.bbs out.lst /Ns-n /Ss-n /Ts-n /Dc [/Cc] [/E] [/A] [/Xn]",
    "                            [/Fdir] [/O] [/Rn]",
    "       kevra --layout LIST",
    "       kevra --help | -h | --version",
    // The options, then --layout, then what the stop signals do.
    "  /Ns-n    the file name starts in column s and is n characters long",
    "  /Ss-n    the size starts in column s and is n characters long",
    "  /Ts-n    the date starts in column s and is n characters long",
    "  /Dc      the description starts in column c (one column to the left on an",
    "           entry's first line)",
    "  /Cc      continuation lines are read from column c instead (as in /C3 for",
    "           lines indented by two blanks)",
    "  /E       list an entry without a description by its name, size and date",
    "           when the name is a file's",
    "  /A       take a missing description from the FILE_ID.DIZ or DESC.SDI in",
    "           the entry's archive in /F",
    "  /Xn      read the list as records of n bytes instead of lines",
    "  /Fdir    take short sizes and dates from the files in directory dir",
    "  /O       append to an existing listing",
    "  /Rn      begin at line n of the list (record n with /X); n is all the",
    "           digits, up to nine, unlike the two-character numbers of the other",
    "           options. A full listing prints the command that goes on with /R;",
    "           the entry at the seam is in both listings, whole in the new one",
    "  /Ln      accepted and passed over: records are always 78 bytes",
    "  --layout LIST  find the columns of LIST: prints the options to paste (as",
    "                 /N1-12 /S14-8 /T23-8 /D32, with /C and /E where they apply),",
    "                 how sure each is and what a run would lose, then the first",
    "                 three records such a run writes",
    "Ctrl-C, SIGTERM and SIGHUP stop a run after the record being written. A signal",
    "ignored when kevra starts stays ignored: a run that a script starts in the",
    "background ignores Ctrl-C, and one started under nohup ignores SIGHUP.",
};

// Adds the line end to each table entry, so an entry must not bring its own. A comma left out
// between two entries still compiles, but joins them into one line.
std::string HelpText() {
  std::string text;
  for (const char* line : kHelpLines) text += std::string(line) + "\n";
  text += "See man kevra.\n";
  return text;
}

}  // namespace

// The match is exact, so --HELP or --help=x gives nothing.
std::optional<std::string> InformationText(std::string_view argument) {
  if (argument == "--help" || argument == "-h") return HelpText();
  // KEVRA_VERSION must expand to something a std::string takes with +, such as a quoted literal; a
  // bare 1.2 would not compile.
  if (argument == "--version") return std::string("kevra ") + KEVRA_VERSION + "\n";
  return std::nullopt;
}

std::optional<int> AnswerInformationRequest(Env& env, int argc, const char* const* argv) {
  // argc counts the program's name, so 2 means one argument, and argv[1] can be read below. With
  // --help and a second word the request is not answered here.
  if (argc != 2) return std::nullopt;
  const std::optional<std::string> text = InformationText(argv[1]);
  if (!text) return std::nullopt;
  if (WriteAllToStandardOutput(env, *text)) return kExitNormal;
  const char message[] = "kevra: standard output cannot be written\n";
  std::size_t written = 0;
  // sizeof counts the closing null character, hence the - 1. message has to stay an array, as
  // sizeof a pointer would give the pointer's size. How much was written is not looked at: the
  // exit code is the same either way.
  env.WriteError(message, sizeof message - 1, &written);
  return kExitNotWritten;
}

}  // namespace kevra
