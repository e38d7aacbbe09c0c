// Searches of host directories answered with the match as a value, device
// failures turned into error numbers.
#include "dirsearch/directory_search.h"

#include <algorithm>
#include <cstring>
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

[[gnu::always_inline]] inline std::uint8_t AttributesOf(std::string_view name, const FileInfo& info) {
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

// Copies `size` bytes from `from` to `to`; a size of 8 to 16, as most
// names have, as the first and the last eight bytes, which may overlap.
void CopyShort(const char* from, std::size_t size, char* to) {
  if (size < 8 || size > 16) {
    if (size != 0) std::memcpy(to, from, size);
    return;
  }
  std::uint64_t first = 0;
  std::uint64_t last = 0;
  std::memcpy(&first, from, sizeof first);
  std::memcpy(&last, from + size - 8, sizeof last);
  std::memcpy(to, &first, sizeof first);
  std::memcpy(to + size - 8, &last, sizeof last);
}

// Normal, read-only and archive entries always match; the others need their bit.
bool Admitted(std::uint8_t entry, std::uint8_t mask) {
  constexpr std::uint8_t kGuarded = attr::kHidden | attr::kSystem | attr::kDirectory;
  return (entry & kGuarded & static_cast<std::uint8_t>(~mask)) == 0;
}

}  // namespace

DirectorySearch::DirectorySearch(Env& env) : env_(env), directories_(env) {}

void DirectorySearch::Search::Clear() {
  // The directory is set by every start, and often to what it was.
  pattern_length = 0;
  // A search of a plain name seldom leaves names behind, and letting them go
  // is kept out of the way of the usual start.
  if (!names.empty()) ClearNames();
  next = 0;
  mask = 0;
  unchecked = false;
}

void DirectorySearch::Search::ClearNames() { names.clear(); }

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
  Search& search = searches_[continued_];
  if (search.unchecked) {
    // The match was found without reading the directory: the rest of the
    // search goes on after it among the names the directory holds now.
    const std::string last(match_.name);
    ReadCandidates(search, nullptr);
    search.next = static_cast<std::size_t>(std::upper_bound(search.names.begin(), search.names.end(), last) -
                                           search.names.begin());
  }
  return Answer(Walk(search, find_error::kNoMoreFiles, directories_.Handle(search.directory)));
}

std::optional<DirectoryMatch> DirectorySearch::FirstMatchIn(std::string_view directory_part, std::string_view name,
                                                            std::uint8_t characters, std::uint8_t attribute_mask) {
  const DirectoryMatch* match = FindFirstIn(directory_part, name, characters, attribute_mask);
  if (match == nullptr) return std::nullopt;
  return *match;
}

const DirectoryMatch* DirectorySearch::FindFirstIn(std::string_view directory_part, std::string_view name,
                                                   std::uint8_t characters, std::uint8_t attribute_mask) {
  // In the kept directory a plain name is the pattern as it stands: joined to
  // a directory part that ends in a separator, it would be its last
  // component, uncut and passing the name check as the directory part did.
  using namespace name_characters;
  const bool plain = (characters & (kCloserLook | kSeparator)) == 0;
  critical_error_code_ = 0;
  if (plain && found_directory_ && !name.empty() && directory_part.size() + name.size() <= kSearchNameRoom &&
      !directory_part.empty() && IsSeparator(directory_part.back()) &&
      SameBytes(directory_part, found_directory_->name)) {
    const int result =
        StartInKeptDirectory(name, attribute_mask, characters == 0 ? Pattern::kPlainCapitals : Pattern::kPlain);
    if (result != kNoLongerKept) return Answered(result);
    // The directory is gone: the joined text is looked up afresh, and what
    // this call met on the way still counts.
    std::array<char, kSearchNameRoom> text;
    return Answered(Start(Joined(directory_part, name, &text), attribute_mask));
  }
  std::array<char, kSearchNameRoom> text;
  // As FirstMatch takes the joined text.
  const std::string_view search_text = Joined(directory_part, name, &text);
  if (search_text.empty()) return Answered(find_error::kPathNotFound);
  return Answered(Start(search_text.substr(0, search_text.find('\0')), attribute_mask));
}

std::string_view DirectorySearch::Joined(std::string_view directory_part, std::string_view name,
                                         std::array<char, kSearchNameRoom>* text) {
  // No more than FirstMatch reads of the text is joined.
  const std::size_t from_directory = std::min(directory_part.size(), text->size());
  std::copy_n(directory_part.begin(), from_directory, text->begin());
  const std::size_t from_name = std::min(name.size(), text->size() - from_directory);
  std::copy_n(name.begin(), from_name, text->begin() + static_cast<std::ptrdiff_t>(from_directory));
  return {text->data(), from_directory + from_name};
}

int DirectorySearch::Start(std::string_view search_name, std::uint8_t mask) {
  if (!IsValidFileName(search_name, NameUse::kLookup)) return find_error::kPathNotFound;
  const std::string_view pattern = LastComponent(search_name);
  const std::string_view directory_part = search_name.substr(0, search_name.size() - pattern.size());
  if (found_directory_ && directory_part == found_directory_->name) {
    const int result = StartInKeptDirectory(pattern, mask, Pattern::kUnknown);
    if (result != kNoLongerKept) return result;
  }
  Search& search = Prepared(pattern, mask);
  int result = 0;
  if (!ResolveDirectory(search_name, directory_part, &search, &result)) return result;
  return Finish(search, nullptr);
}

// Inline, as every search starts this way.
[[gnu::always_inline]] inline DirectorySearch::Search& DirectorySearch::Prepared(std::string_view pattern,
                                                                                 std::uint8_t mask) {
  Search& search = searches_[continued_ ^ 1U];
  search.Clear();
  search.pattern_length = std::min(pattern.size(), search.pattern_text.size());
  CopyShort(pattern.data(), search.pattern_length, search.pattern_text.data());
  search.mask = mask;
  return search;
}

int DirectorySearch::StartInKeptDirectory(std::string_view pattern, std::uint8_t mask, Pattern known) {
  Search& search = Prepared(pattern, mask);
  if (search.directory_version != found_version_) {
    search.directory = found_directory_->host_path;
    search.directory_version = found_version_;
  }
  const DirectoryListing* kept = nullptr;
  int handle = -1;
  if (FoundInCapitals(search, known, &kept, &handle)) {
    continued_ ^= 1U;
    return 0;
  }
  // Kept while it still is a directory.
  FileInfo info;
  bool holds = false;
  if (StatDirectory(search.directory, handle, &info, &holds) == 0 && info.type == FileInfo::Type::kDirectory) {
    // While the kept listing holds, the matches just taken from it are the
    // candidates that reading it again would give, and its handle is the
    // directory's.
    if (kept != nullptr && holds) return WalkedKept(search, *kept, handle);
    return Finish(search, &info);
  }
  found_directory_.reset();
  return kNoLongerKept;
}

bool DirectorySearch::ResolveDirectory(std::string_view search_name, std::string_view directory_part, Search* search,
                                       int* result) {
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
  search->directory = std::move(resolved.directory);
  search->directory_version = ++found_version_;
  return true;
}

bool DirectorySearch::FoundInCapitals(Search& search, Pattern known, const DirectoryListing** kept_out,
                                      int* handle_out) {
  // Of all the spellings of a name of ASCII, the one without small letters
  // comes first in byte order (a spelling beyond ASCII has higher bytes).
  // When the last listing shows the match in that spelling and the file is
  // there and admitted now, no other file can come before it, whatever else
  // changed, and the directory is not read. A name beyond ASCII has
  // spellings in UTF-8 and in CP437 bytes that sort any way, so it is always
  // looked for in the directory.
  if (known == Pattern::kUnknown && HasWildcard(search.pattern())) return false;
  int handle = -1;
  const DirectoryListing* kept = directories_.Kept(search.directory, &handle);
  *handle_out = handle;
  *kept_out = kept;
  if (kept == nullptr) return false;
  std::uint32_t spelled_alike = DirectoryListing::kNoPosition;
  kept->ExactMatchPositions(search.pattern(), &positions_, &spelled_alike);
  if (positions_.empty()) return false;
  // A name spelled as a pattern of capitals is in capitals; any other
  // spelling of such a pattern differs from it in a letter made small, or
  // lies beyond ASCII, so the one spelled alike is the only one in capitals.
  const std::string& name = kept->NameAt(positions_.front());
  const bool in_capitals = known == Pattern::kPlainCapitals
                               ? positions_.front() == spelled_alike
                               : std::none_of(name.begin(), name.end(), [](char c) {
                                   return (c >= 'a' && c <= 'z') || static_cast<unsigned char>(c) >= 0x80;
                                 });
  if (!in_capitals) return false;
  FileInfo info;
  std::uint8_t bits = 0;
  if (!Admits(name, handle, search, &info, &bits)) return false;
  Hold(bits, info, search, name);
  search.next = 1;
  search.unchecked = true;
  return true;
}

// Inline, as every candidate of every search comes this way.
[[gnu::always_inline]] inline bool DirectorySearch::Admits(const std::string& name, int handle, const Search& search,
                                                           FileInfo* info, std::uint8_t* bits) {
  const int error = handle >= 0 ? env_.StatAt(handle, name, info) : StatInDirectory(search.directory, name, info);
  if (error != 0) {
    if (!IsMissingEntry(error)) RecordDeviceFailure(error);
    return false;
  }
  *bits = AttributesOf(name, *info);
  return Admitted(*bits, search.mask);
}

int DirectorySearch::WalkedKept(Search& search, const DirectoryListing& kept, int handle) {
  const std::size_t count = positions_.size();
  for (std::size_t i = 0; i < count; ++i) {
    const std::string& name = kept.NameAt(positions_[i]);
    FileInfo info;
    std::uint8_t bits = 0;
    if (!Admits(name, handle, search, &info, &bits)) continue;
    Hold(bits, info, search, name);
    // Only the candidates after the match are taken, for the next call; a
    // plain name seldom has any.
    for (std::size_t rest = i + 1; rest < count; ++rest) search.names.push_back(kept.NameAt(positions_[rest]));
    search.next = 0;
    // The next call continues the search that found the last match.
    continued_ ^= 1U;
    return 0;
  }
  return find_error::kFileNotFound;
}

int DirectorySearch::Finish(Search& search, const FileInfo* directory_info) {
  if (IsMissingEntry(ReadCandidates(search, directory_info))) return find_error::kPathNotFound;
  return Walked(search, directories_.Handle(search.directory));
}

int DirectorySearch::Walked(Search& search, int handle) {
  const int result = Walk(search, find_error::kFileNotFound, handle);
  // The next call continues the search that found the last match.
  if (result == 0) continued_ ^= 1U;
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
  if (!IsMissingEntry(error)) listing->AppendMatches(search.pattern(), &search.names);
  search.unchecked = false;
  return error;
}

int DirectorySearch::Walk(Search& search, int none_left, int handle) {
  for (std::size_t i = search.next; i < search.names.size(); ++i) {
    const std::string& name = search.names[i];
    FileInfo info;
    std::uint8_t bits = 0;
    if (!Admits(name, handle, search, &info, &bits)) continue;
    Hold(bits, info, search, name);
    search.next = i + 1;
    return 0;
  }
  return none_left;
}

int DirectorySearch::StatInDirectory(const std::string& directory, const std::string& leaf, FileInfo* info) {
  const int handle = directories_.Handle(directory);
  if (handle >= 0) return env_.StatAt(handle, leaf, info);
  JoinHostPath(directory, leaf, &path_);
  return env_.Stat(path_, info);
}

int DirectorySearch::StatDirectory(const std::string& directory, int handle, FileInfo* info, bool* holds) {
  // The handle shows the directory that was listed; once that has changed,
  // or is no longer there, what its path names now is what counts.
  if (handle >= 0 && env_.StatAt(handle, std::string(), info) == 0 && directories_.HeldHolds(*info)) {
    *holds = true;
    return 0;
  }
  JoinHostPath(directory, "", &path_);
  const int error = env_.Stat(path_, info);
  *holds = error == 0 && directories_.Holds(directory, *info);
  return error;
}

// Inline, as every match of every search comes this way.
[[gnu::always_inline]] inline void DirectorySearch::Hold(std::uint8_t attributes, const FileInfo& info,
                                                         const Search& search, const std::string& name) {
  constexpr std::int64_t kLargest = std::numeric_limits<std::int32_t>::max();
  const std::string& directory = search.directory;
  // The directory's part of the path stays from one match to the next while
  // it is the same found directory's, and the name is written behind it in
  // storage that only ever grows.
  if (name.empty()) {
    JoinHostPath(directory, name, &match_path_);
    match_path_length_ = match_path_.size();
    match_version_ = 0;
  } else {
    if (match_version_ == 0 || search.directory_version != match_version_) {
      JoinHostPath(directory, "-", &match_path_);
      match_version_ = search.directory_version;
      leaf_at_ = match_path_.size() - 1;
    }
    if (match_path_.size() < leaf_at_ + name.size()) match_path_.resize(leaf_at_ + name.size());
    CopyShort(name.data(), name.size(), match_path_.data() + leaf_at_);
    match_path_length_ = leaf_at_ + name.size();
  }
  // Files of one directory often share their time, and the local time of a
  // given moment does not change within a run.
  if (!stamp_known_ || info.mtime != stamp_mtime_) {
    stamp_ = EncodeDosStamp(info.mtime);
    stamp_mtime_ = info.mtime;
    stamp_known_ = true;
  }
  // The name is the end of the path; each field is stored in its place.
  match_.host_path = std::string_view(match_path_.data(), match_path_length_);
  match_.name = std::string_view(match_path_.data() + match_path_length_ - name.size(), name.size());
  match_.attributes = attributes;
  match_.size = static_cast<std::int32_t>(std::clamp<std::int64_t>(info.size, 0, kLargest));
  match_.modified = stamp_;
}

void DirectorySearch::RecordDeviceFailure(int error) {
  critical_error_code_ = static_cast<std::uint8_t>(DeviceCodeFor(error) + 1);
}

std::optional<DirectoryMatch> DirectorySearch::Answer(int host_answer) {
  const DirectoryMatch* match = Answered(host_answer);
  if (match == nullptr) return std::nullopt;
  return *match;
}

const DirectoryMatch* DirectorySearch::Answered(int host_answer) {
  // A recorded device failure outweighs whatever the host answered; the
  // recorded code is the device code plus 1.
  last_result_ = static_cast<std::int16_t>(
      critical_error_code_ != 0 ? critical_error_code_ + find_error::kDeviceFailureBase - 1 : host_answer);
  return host_answer == 0 ? &match_ : nullptr;
}

}  // namespace kevra
