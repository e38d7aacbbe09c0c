// Explanations of the refused input and output files.
#include "run/refusal_explanations.h"

namespace kevra {
namespace {

std::string Where(const std::string& directory) { return directory.empty() ? "the working directory" : directory; }

// Works on its own copy, since the caller quotes the name with backslashes in the same message.
std::string Slashed(std::string name) {
  for (char& c : name) {
    if (c == '\\') c = '/';
  }
  return name;
}

}  // namespace

// One line gives the reason; a second follows when `with_separator` holds a name.
// Narrator::InputNotFound passes the spelling from the diagnosis, or the typed name when that is
// empty.
std::vector<std::string> ExplainInputNotFound(std::string_view name, const MissingFile& missing) {
  const std::string list = "the input list " + std::string(name);
  std::vector<std::string> lines;
  switch (missing.reason) {
    case MissingFile::Reason::kNoSuchDrive:
      // The first two characters are the drive: "D:LIST.TXT" is answered with "there is no drive
      // D: here".
      lines.push_back(list + " was not found: there is no drive " + std::string(name.substr(0, 2)) +
                      " here; C: stands for the host's file tree");
      break;
    case MissingFile::Reason::kDirectoryMissing:
      lines.push_back(list + " was not found: the directory " + Where(missing.directory) + " does not exist");
      break;
    case MissingFile::Reason::kNothingThere:
      // A wild card names no single file, so the message speaks of nothing matching rather than of
      // a file that is absent.
      if (name.find_first_of("*?") != std::string_view::npos) {
        lines.push_back(list + " was not found: no normal file in " + Where(missing.directory) + " matches it");
      } else {
        lines.push_back(list + " was not found in " + Where(missing.directory));
      }
      break;
    case MissingFile::Reason::kNotAFile:
      lines.push_back(list + " in " + Where(missing.directory) + " is a directory or a special file, not a file list");
      break;
    case MissingFile::Reason::kLinkLoop:
      lines.push_back(list + " in " + Where(missing.directory) + " is a loop of symbolic links, which names no file");
      break;
    case MissingFile::Reason::kHidden:
      lines.push_back(list + " in " + Where(missing.directory) +
                      " is a hidden file (its name starts with a dot), which is not read");
      break;
    case MissingFile::Reason::kUnknown: lines.push_back(list + " was not found"); break;
  }
  // The hint does not depend on the reason above. For "LISTS\A.TXT" it offers two spellings that
  // survive the shell: 'LISTS\A.TXT' in quotes, or LISTS/A.TXT.
  if (!missing.with_separator.empty()) {
    lines.push_back(missing.with_separator +
                    " exists: the shell removes a backslash that is not quoted, so write the name as '" +
                    missing.with_separator + "' or as " + Slashed(missing.with_separator));
  }
  return lines;
}

// The wild card is tested before the verdict because it settles the answer whatever the file is:
// advice to add /O would not help a name that cannot open a listing.
std::string ExplainOutputExists(std::string_view name, ExistingOutput existing, bool append_asked) {
  const std::string file(name);
  // Such a name finds a file, but no listing can be opened by it, with /O or without.
  if (file.find_first_of("*?") != std::string::npos) {
    return file +
           " matches a file that exists, but a wild card (* or ?) cannot name the listing; write the "
           "listing's name in full";
  }
  switch (existing) {
    // Leaves the switch for the last return, the one answer that recommends /O without
    // reservation.
    case ExistingOutput::kListing: break;
    case ExistingOutput::kNotAListing:
      // With /O already given, the advice must not mention it again, so the wording differs; in
      // the other cases `append_asked` plays no part.
      if (append_asked) {
        return file +
               " already exists and is not a listing: KEVRA appends only to listings of 78-byte records, so name a "
               "new file";
      }
      return file +
             " already exists and is not a listing of 78-byte records: KEVRA would refuse to append to it, even with "
             "/O, so name a new file for the listing";
    case ExistingOutput::kUnreadable:
      // Nothing is known of the contents here, so the line gives both ways on and leaves the
      // choice to the user.
      return file +
             " already exists and could not be read to tell whether it is a listing: if it is one, add /O to append "
             "this run's records to it; otherwise name a new file for the listing";
  }
  return "the listing " + file + " already exists: add /O to append this run's records to it, or name a new listing";
}

}  // namespace kevra
