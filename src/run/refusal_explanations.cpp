// Explanations of the refused input and output files.
#include "run/refusal_explanations.h"

namespace kevra {
namespace {

std::string Where(const std::string& directory) { return directory.empty() ? "the working directory" : directory; }

std::string Slashed(std::string name) {
  for (char& c : name) {
    if (c == '\\') c = '/';
  }
  return name;
}

}  // namespace

std::vector<std::string> ExplainInputNotFound(std::string_view name, const MissingFile& missing) {
  const std::string list = "the input list " + std::string(name);
  std::vector<std::string> lines;
  switch (missing.reason) {
    case MissingFile::Reason::kNoSuchDrive:
      lines.push_back(list + " was not found: there is no drive " + std::string(name.substr(0, 2)) +
                      " here; C: stands for the host's file tree");
      break;
    case MissingFile::Reason::kDirectoryMissing:
      lines.push_back(list + " was not found: the directory " + Where(missing.directory) + " does not exist");
      break;
    case MissingFile::Reason::kNothingThere:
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
  if (!missing.with_separator.empty()) {
    lines.push_back(missing.with_separator +
                    " exists: the shell removes a backslash that is not quoted, so write the name as '" +
                    missing.with_separator + "' or as " + Slashed(missing.with_separator));
  }
  return lines;
}

std::string ExplainOutputExists(std::string_view name, ExistingOutput existing) {
  if (existing == ExistingOutput::kNotAListing) {
    return std::string(name) +
           " already exists and is not a listing: KEVRA appends only to listings of 78-byte records, so name a "
           "new file";
  }
  return "the listing " + std::string(name) +
         " already exists: add /O to append this run's records to it, or name a new listing";
}

}  // namespace kevra
