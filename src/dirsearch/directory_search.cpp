// Searches of host directories answered with the match as a value, device
// failures turned into error numbers.
#include "dirsearch/directory_search.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "host/dos_path.h"
#include "host/dos_time.h"
#include "host/error_numbers.h"
#include "host/wildcard.h"

namespace kevra {
namespace {

// The host receives at most this much of a search text.
constexpr std::size_t kSearchNameRoom = kSearchTextRoom;

std::uint8_t AttributesOf(std::string_view name, const FileInfo& info) {
  std::uint8_t bits = 0;
  switch (info.type) {
    case FileInfo::Type::kDirectory: bits |= attr::kDirectory; break;
    case FileInfo::Type::kRegular: bits |= attr::kArchive; break;
    case FileInfo::Type::kStream:
    case FileInfo::Type::kOther: bits |= attr::kSystem; break;
  }
  if (name.size() > 1 && name.front() == '.' && name != "..") bits |= attr::kHidden;
  if (!info.owner_writable) bits |= attr::kReadOnly;
  return bits;
}

// Normal, read-only and archive entries always match; the others need their bit.
bool Admitted(std::uint8_t entry, std::uint8_t mask) {
  constexpr std::uint8_t kGuarded = attr::kHidden | attr::kSystem | attr::kDirectory;
  return (entry & kGuarded & static_cast<std::uint8_t>(~mask)) == 0;
}

}  // namespace

DirectorySearch::DirectorySearch(Env& env) : env_(env), directories_(env) {}

void DirectorySearch::Search::Clear() {
  directory.clear();
  pattern.clear();
  names.clear();
  next = 0;
  mask = 0;
  unchecked = false;
}

std::optional<DirectoryMatch> DirectorySearch::FirstMatch(std::string_view search_text, std::uint8_t attribute_mask) {
  critical_error_code_ = 0;
  if (search_text.empty()) return Answer(find_error::kPathNotFound);
  // The host takes the name zero-terminated, so it also ends at a zero byte.
  std::string_view search_name = search_text.substr(0, std::min(search_text.size(), kSearchNameRoom));
  search_name = search_name.substr(0, search_name.find('\0'));
  return Answer(Start(search_name, attribute_mask));
}

std::optional<DirectoryMatch> DirectorySearch::NextMatch() {
  critical_error_code_ = 0;
  if (search_.unchecked) {
    // The match was found without reading the directory: the rest of the
    // search goes on after it among the names the directory holds now.
    const std::string last = search_.names[search_.next - 1];
    ReadCandidates(search_, nullptr);
    search_.next = static_cast<std::size_t>(std::upper_bound(search_.names.begin(), search_.names.end(), last) -
                                            search_.names.begin());
  }
  return Answer(Walk(search_, find_error::kNoMoreFiles));
}

int DirectorySearch::Start(std::string_view search_name, std::uint8_t mask) {
  if (!IsValidFileName(search_name, NameUse::kLookup)) return find_error::kPathNotFound;
  Search& search = started_;
  search.Clear();
  search.pattern = LastComponent(search_name);
  search.mask = mask;
  const std::string_view directory_part = search_name.substr(0, search_name.size() - search.pattern.size());
  if (found_directory_ && directory_part == found_directory_->name) {
    search.directory = found_directory_->host_path;
    if (FoundInCapitals(search)) {
      std::swap(search_, search);
      return 0;
    }
    // Kept while it still is a directory.
    FileInfo info;
    if (StatInDirectory(search.directory, "", &info) == 0 && info.type == FileInfo::Type::kDirectory) {
      return Finish(search, &info);
    }
    found_directory_.reset();
  }
  int result = 0;
  if (!ResolveDirectory(search_name, directory_part, &search.directory, &result)) return result;
  return Finish(search, nullptr);
}

bool DirectorySearch::ResolveDirectory(std::string_view search_name, std::string_view directory_part,
                                       std::string* directory, int* result) {
  *result = find_error::kPathNotFound;
  ResolvedName resolved;
  const int error = ResolveName(env_, search_name, &resolved, /*resolve_leaf=*/false);
  if (error != 0) {
    // A name too long for the host does not resolve; any other host error on
    // the way is a device failure.
    if (!IsNameTooLong(error)) RecordDeviceFailure(error);
    return false;
  }
  if (resolved.status == ResolvedName::Status::kNoSuchDrive ||
      resolved.status == ResolvedName::Status::kDirectoryMissing) {
    return false;
  }
  found_directory_ = FoundDirectory{std::string(directory_part), resolved.directory};
  *directory = std::move(resolved.directory);
  return true;
}

bool DirectorySearch::FoundInCapitals(Search& search) {
  // Of all the spellings of a name of ASCII, the one without small letters
  // comes first in byte order (a spelling beyond ASCII has higher bytes).
  // When the last listing shows the match in that spelling and the file is
  // there and admitted now, no other file can come before it, whatever else
  // changed, and the directory is not read. A name beyond ASCII has
  // spellings in UTF-8 and in CP437 bytes that sort any way, so it is always
  // looked for in the directory.
  if (HasWildcard(search.pattern)) return false;
  const DirectoryListing* kept = directories_.Kept(search.directory);
  if (kept == nullptr) return false;
  kept->AppendMatches(search.pattern, &search.names);
  const bool in_capitals =
      !search.names.empty() && std::none_of(search.names.front().begin(), search.names.front().end(), [](char c) {
        return (c >= 'a' && c <= 'z') || static_cast<unsigned char>(c) >= 0x80;
      });
  if (in_capitals) {
    const std::string& name = search.names.front();
    FileInfo info;
    const int error = StatInDirectory(search.directory, name, &info);
    if (error == 0 && Admitted(AttributesOf(name, info), search.mask)) {
      Hold(AttributesOf(name, info), info, name.size());
      search.next = 1;
      search.unchecked = true;
      return true;
    }
    if (error != 0 && !IsMissingEntry(error)) RecordDeviceFailure(error);
  }
  search.names.clear();
  return false;
}

int DirectorySearch::Finish(Search& search, const FileInfo* directory_info) {
  if (IsMissingEntry(ReadCandidates(search, directory_info))) return find_error::kPathNotFound;
  const int result = Walk(search, find_error::kFileNotFound);
  // The next call continues the search that found the last match.
  if (result == 0) std::swap(search_, search);
  return result;
}

int DirectorySearch::ReadCandidates(Search& search, const FileInfo* directory_info) {
  const DirectoryListing* listing = nullptr;
  const int error = directories_.List(search.directory, directory_info, &listing);
  // Other failures count as device failures, and the search goes on with
  // whatever names were read.
  if (error != 0 && !IsMissingEntry(error)) RecordDeviceFailure(error);
  // Only the names come from the listing: each candidate's entry is read
  // afresh, so a search sees the files as they are at that moment.
  search.names.clear();
  if (!IsMissingEntry(error)) listing->AppendMatches(search.pattern, &search.names);
  search.unchecked = false;
  return error;
}

int DirectorySearch::Walk(Search& search, int none_left) {
  for (std::size_t i = search.next; i < search.names.size(); ++i) {
    const std::string& name = search.names[i];
    FileInfo info;
    const int error = StatInDirectory(search.directory, name, &info);
    if (error != 0) {
      if (!IsMissingEntry(error)) RecordDeviceFailure(error);
      continue;
    }
    const std::uint8_t bits = AttributesOf(name, info);
    if (!Admitted(bits, search.mask)) continue;
    Hold(bits, info, name.size());
    search.next = i + 1;
    return 0;
  }
  return none_left;
}

int DirectorySearch::StatInDirectory(const std::string& directory, std::string_view leaf, FileInfo* info) {
  JoinHostPath(directory, leaf, &path_);
  return env_.Stat(path_, info);
}

void DirectorySearch::Hold(std::uint8_t attributes, const FileInfo& info, std::size_t name_length) {
  constexpr std::int64_t kLargest = std::numeric_limits<std::int32_t>::max();
  const std::string_view path = path_;
  match_ = DirectoryMatch{.host_path = path,
                          .name = path.substr(path.size() - name_length),
                          .attributes = attributes,
                          .size = static_cast<std::int32_t>(std::clamp<std::int64_t>(info.size, 0, kLargest)),
                          .modified = EncodeDosStamp(info.mtime)};
}

void DirectorySearch::RecordDeviceFailure(int error) {
  critical_error_code_ = static_cast<std::uint8_t>(DeviceCodeFor(error) + 1);
}

std::optional<DirectoryMatch> DirectorySearch::Answer(int host_answer) {
  // A recorded device failure outweighs whatever the host answered; the
  // recorded code is the device code plus 1.
  last_result_ = static_cast<std::int16_t>(
      critical_error_code_ != 0 ? critical_error_code_ + find_error::kDeviceFailureBase - 1 : host_answer);
  if (host_answer != 0) return std::nullopt;
  return match_;
}

}  // namespace kevra
