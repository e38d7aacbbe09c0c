// The directory lookup: find first and find next over a host directory through
// the run's Env, and the record of the match, which never prompt and never raise.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/directory_cache.h"
#include "host/env.h"

namespace kevra {

// Layout of the find record a match is described by, little-endian.
inline constexpr std::size_t kFindRecordSize = 43;
// A search text is cut to this many characters.
inline constexpr std::size_t kSearchTextRoom = 79;
inline constexpr std::size_t kFindAttributeOffset = 21;  // after 21 bytes of search state
inline constexpr std::size_t kFindTimeOffset = 22;
inline constexpr std::size_t kFindDateOffset = 24;
inline constexpr std::size_t kFindSizeOffset = 26;
inline constexpr std::size_t kFindNameOffset = 30;  // 12 characters and a zero byte
inline constexpr std::size_t kFindNameSize = 13;

// Attribute bits of a directory entry.
namespace attr {
inline constexpr std::uint8_t kReadOnly = 1;
inline constexpr std::uint8_t kHidden = 2;
inline constexpr std::uint8_t kSystem = 4;
inline constexpr std::uint8_t kVolumeLabel = 8;
inline constexpr std::uint8_t kDirectory = 16;
inline constexpr std::uint8_t kArchive = 32;
}  // namespace attr

// Find-call results besides 0.
namespace find_error {
inline constexpr int kFileNotFound = 2;
inline constexpr int kPathNotFound = 3;
inline constexpr int kNoMoreFiles = 18;
// A device failure during a find call gives its device code plus this.
inline constexpr int kDeviceFailureBase = 19;
}  // namespace find_error

// The find record of a match and its decoding. Every accessor is a plain read
// of the bytes, callable any number of times in any order.
struct FindRecord {
  std::array<std::uint8_t, kFindRecordSize> bytes{};

  // The attribute byte with its top bit as the sign.
  void GetAttr(std::int16_t& attribute) const;
  // Nothing happens for a buffer shorter than 12; otherwise the name is copied
  // over the buffer's first characters and `count` receives its length.
  void GetName(std::string& buffer, std::int16_t& count) const;
  void GetSize(std::int32_t& size) const;
  // The size's low and high 16 bits, bit for bit.
  void GetSizeWords(std::int16_t& low_word, std::int16_t& high_word) const;
  // Decoded without range checks: hour 0 to 31, minute 0 to 63, second 0 to 62.
  void GetTime(std::int16_t& hour, std::int16_t& minute, std::int16_t& second) const;
  // Decoded without range checks: month 0 to 15, day 0 to 31, year 1980 to 2107.
  void GetDate(std::int16_t& month, std::int16_t& day, std::int16_t& year) const;
};

// One run's directory search. It owns the record its find calls write, the
// device failure recorded during a call, the search that find next continues
// and the listings of the directories searched, so no other search of the
// program is disturbed by it.
class DirectorySearch {
 public:
  explicit DirectorySearch(Env& env);

  // Starts a search for the DOS-form `search_text` (cut to 79 characters),
  // whose last component may hold * and ?. `attribute_mask` admits hidden,
  // system and directory entries by their bits. `error_code` receives 0 with
  // the first match in the record, 3 for an empty text or a path that does not
  // resolve, 2 when nothing matches, or the device code plus 19 when a device
  // failed during the search, whatever the search found besides.
  void FindFirst(const std::string& search_text, const std::int16_t& attribute_mask, std::int16_t& error_code);
  // Continues the search of the record: 0 with the next match, 18 after the
  // last (or before any search), or the device code plus 19.
  void FindNext(std::int16_t& error_code);

  // The last match; all zeros before any search. A failed call leaves it as it was.
  const FindRecord& match() const { return area_; }

 private:
  // The names a search goes through, in byte order, and where it stands.
  struct Search {
    std::string directory;  // host path; empty is the working directory
    std::string pattern;    // the last component of the search name
    std::vector<std::string> names;
    std::size_t next = 0;  // index of the next candidate
    std::uint8_t mask = 0;
    bool unchecked = false;  // names from a listing the directory was not checked against
  };

  // 0 with the first match written, or a find-call error number.
  int Start(std::string_view search_name, std::uint8_t mask);
  // Resolves the directory part of `search_name` into `directory` and keeps
  // what it found. False with the call's error number in `result` when it
  // does not resolve.
  bool ResolveDirectory(std::string_view search_name, std::string_view directory_part, std::string* directory,
                        int* result);
  // True with the match written when the file is found by its spelling in
  // capitals alone.
  bool FoundInCapitals(Search& search);
  // Reads the candidates and writes the first admitted one; `directory_info`
  // is the directory's stat when one was just taken.
  int Finish(Search& search, const FileInfo* directory_info);
  // The candidates of search.pattern from the directory's listing; returns
  // the host error met, if any.
  int ReadCandidates(Search& search, const FileInfo* directory_info);
  // Writes the first admitted candidate from search.next on and moves past it,
  // or returns `none_left`.
  int Walk(Search& search, int none_left);
  void WriteRecord(std::uint8_t attribute, const FileInfo& info, const std::string& name);
  // Remembers a host error as the device failure of the current call; the
  // search goes on, as no user is ever asked.
  void RecordDeviceFailure(int error);
  // A recorded device failure outweighs whatever the host answered.
  std::int16_t Settle(int host_answer) const;

  // The directory part of a search name and the host directory it resolved
  // to: found once without regard to case and kept while that host path
  // still names a directory, so each search need not list the directories
  // above it again.
  struct FoundDirectory {
    std::string name;
    std::string host_path;
  };

  Env& env_;
  DirectoryCache directories_;
  std::optional<FoundDirectory> found_directory_;
  FindRecord area_;
  // 0, or the device code of the last failure during the current call plus 1.
  std::uint8_t critical_error_code_ = 0;
  Search search_;
};

}  // namespace kevra
