// Find first and find next over host directories, device failures turned into
// error numbers, and the decoding of the find record.
#include "dirsearch/directory_search.h"

#include <algorithm>
#include <cerrno>
#include <limits>
#include <utility>

#include "host/dos_path.h"
#include "host/dos_time.h"
#include "host/error_numbers.h"
#include "host/wildcard.h"

namespace kevra {
namespace {

// The host receives at most this much of a search text.
constexpr std::size_t kSearchNameRoom = 79;
constexpr std::size_t kNameLimit = kFindNameSize - 1;

void PutLe16(std::uint8_t* at, std::uint16_t value) {
  at[0] = static_cast<std::uint8_t>(value);
  at[1] = static_cast<std::uint8_t>(value >> 8);
}

void PutLe32(std::uint8_t* at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint16_t GetLe16(const std::uint8_t* at) { return static_cast<std::uint16_t>(at[0] | (at[1] << 8)); }

std::uint32_t GetLe32(const std::uint8_t* at) {
  std::uint32_t value = 0;
  for (int i = 0; i < 4; ++i) value |= static_cast<std::uint32_t>(at[i]) << (8 * i);
  return value;
}

std::uint8_t AttributesOf(const std::string& name, const FileInfo& info) {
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

void FindRecord::GetAttr(std::int16_t& attribute) const {
  // The top bit of the byte is its sign, so the cast through a signed byte is meant.
  attribute = static_cast<std::int8_t>(bytes[kFindAttributeOffset]);  // NOLINT(bugprone-signed-char-misuse)
}

void FindRecord::GetName(std::string& buffer, std::int16_t& count) const {
  if (buffer.size() < kNameLimit) return;
  std::size_t copied = 0;
  while (copied < kNameLimit && bytes[kFindNameOffset + copied] != 0) {
    buffer[copied] = static_cast<char>(bytes[kFindNameOffset + copied]);
    ++copied;
  }
  count = static_cast<std::int16_t>(copied);
}

void FindRecord::GetSize(std::int32_t& size) const {
  size = static_cast<std::int32_t>(GetLe32(bytes.data() + kFindSizeOffset));
}

void FindRecord::GetSizeWords(std::int16_t& low_word, std::int16_t& high_word) const {
  const std::uint32_t size = GetLe32(bytes.data() + kFindSizeOffset);
  low_word = static_cast<std::int16_t>(size & 0xFFFFu);
  high_word = static_cast<std::int16_t>(size >> 16);
}

void FindRecord::GetTime(std::int16_t& hour, std::int16_t& minute, std::int16_t& second) const {
  const std::uint16_t time = GetLe16(bytes.data() + kFindTimeOffset);
  hour = static_cast<std::int16_t>(time >> 11);
  minute = static_cast<std::int16_t>((time >> 5) & 63);
  second = static_cast<std::int16_t>((time & 31) * 2);
}

void FindRecord::GetDate(std::int16_t& month, std::int16_t& day, std::int16_t& year) const {
  const std::uint16_t date = GetLe16(bytes.data() + kFindDateOffset);
  month = static_cast<std::int16_t>((date >> 5) & 15);
  day = static_cast<std::int16_t>(date & 31);
  year = static_cast<std::int16_t>((date >> 9) + 1980);
}

DirectorySearch::DirectorySearch(Env& env) : env_(env), directories_(env) {}

void DirectorySearch::FindFirst(const std::string& search_text, const std::int16_t& attribute_mask,
                                std::int16_t& error_code) {
  critical_error_code_ = 0;
  if (search_text.empty()) {
    error_code = find_error::kPathNotFound;
    return;
  }
  // The host takes the name zero-terminated, so it also ends at a zero byte.
  std::string_view search_name(search_text);
  search_name = search_name.substr(0, std::min(search_name.size(), kSearchNameRoom));
  search_name = search_name.substr(0, search_name.find('\0'));
  error_code = Settle(Start(search_name, static_cast<std::uint8_t>(attribute_mask)));
}

void DirectorySearch::FindNext(std::int16_t& error_code) {
  critical_error_code_ = 0;
  if (search_.unchecked) {
    // The match was found without reading the directory: the rest of the
    // search goes on after it among the names the directory holds now.
    const std::string last = search_.names[search_.next - 1];
    ReadCandidates(search_, nullptr);
    search_.next = static_cast<std::size_t>(std::upper_bound(search_.names.begin(), search_.names.end(), last) -
                                            search_.names.begin());
  }
  error_code = Settle(Walk(search_, find_error::kNoMoreFiles));
}

int DirectorySearch::Start(std::string_view search_name, std::uint8_t mask) {
  if (!IsValidFileName(search_name, NameUse::kLookup)) return find_error::kPathNotFound;
  Search search;
  search.pattern = std::string(LastComponent(search_name));
  search.mask = mask;
  const std::string_view directory_part = search_name.substr(0, search_name.size() - search.pattern.size());
  if (found_directory_ && directory_part == found_directory_->name) {
    search.directory = found_directory_->host_path;
    if (FoundInCapitals(search)) {
      search_ = std::move(search);
      return 0;
    }
    // Kept while it still is a directory.
    FileInfo info;
    if (env_.Stat(JoinHostPath(search.directory, ""), &info) == 0 && info.type == FileInfo::Type::kDirectory) {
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
    if (error != ENAMETOOLONG) RecordDeviceFailure(error);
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
  // Of all the spellings of a name, the one without small letters comes
  // first in byte order. When the last listing shows the match in that
  // spelling and the file is there and admitted now, no other file can come
  // before it, whatever else changed, and the directory is not read.
  if (HasWildcard(search.pattern)) return false;
  const DirectoryListing* kept = directories_.Kept(search.directory);
  if (kept == nullptr) return false;
  kept->AppendMatches(search.pattern, &search.names);
  const bool in_capitals =
      !search.names.empty() && std::none_of(search.names.front().begin(), search.names.front().end(),
                                            [](char c) { return c >= 'a' && c <= 'z'; });
  if (in_capitals) {
    const std::string& name = search.names.front();
    FileInfo info;
    const int error = env_.Stat(JoinHostPath(search.directory, name), &info);
    if (error == 0 && Admitted(AttributesOf(name, info), search.mask)) {
      WriteRecord(AttributesOf(name, info), info, name);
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
  // Find next continues the search whose match the record holds.
  if (result == 0) search_ = std::move(search);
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
    const int error = env_.Stat(JoinHostPath(search.directory, name), &info);
    if (error != 0) {
      if (!IsMissingEntry(error)) RecordDeviceFailure(error);
      continue;
    }
    const std::uint8_t bits = AttributesOf(name, info);
    if (!Admitted(bits, search.mask)) continue;
    WriteRecord(bits, info, name);
    search.next = i + 1;
    return 0;
  }
  return none_left;
}

void DirectorySearch::WriteRecord(std::uint8_t attribute, const FileInfo& info, const std::string& name) {
  std::uint8_t* area = area_.bytes.data();
  area_.bytes.fill(0);
  area[kFindAttributeOffset] = attribute;
  const DosStamp stamp = EncodeDosStamp(info.mtime);
  PutLe16(area + kFindTimeOffset, stamp.time);
  PutLe16(area + kFindDateOffset, stamp.date);
  constexpr std::int64_t kLargest = std::numeric_limits<std::int32_t>::max();
  PutLe32(area + kFindSizeOffset, static_cast<std::uint32_t>(std::clamp<std::int64_t>(info.size, 0, kLargest)));
  const std::size_t length = std::min(name.size(), kNameLimit);
  std::copy_n(name.begin(), length, area + kFindNameOffset);
}

void DirectorySearch::RecordDeviceFailure(int error) {
  critical_error_code_ = static_cast<std::uint8_t>(DeviceCodeFor(error) + 1);
}

std::int16_t DirectorySearch::Settle(int host_answer) const {
  // The recorded code is the device code plus 1.
  if (critical_error_code_ != 0) {
    return static_cast<std::int16_t>(critical_error_code_ + find_error::kDeviceFailureBase - 1);
  }
  return static_cast<std::int16_t>(host_answer);
}

}  // namespace kevra
