// The directory lookup: a search of a host directory through the run's Env,
// answered with the match as a value; it never prompts and never raises.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/directory_cache.h"
#include "host/dos_time.h"
#include "host/env.h"

namespace kevra {

// A search text is cut to this many characters.
inline constexpr std::size_t kSearchTextRoom = 79;

// Attribute bits of a directory entry.
namespace attr {
inline constexpr std::uint8_t kReadOnly = 1;
inline constexpr std::uint8_t kHidden = 2;
inline constexpr std::uint8_t kSystem = 4;
inline constexpr std::uint8_t kVolumeLabel = 8;
inline constexpr std::uint8_t kDirectory = 16;
inline constexpr std::uint8_t kArchive = 32;
}  // namespace attr

// What a search answers besides 0, as the find calls hand it on.
namespace find_error {
inline constexpr int kFileNotFound = 2;
inline constexpr int kPathNotFound = 3;
inline constexpr int kNoMoreFiles = 18;
// A device failure during a search gives its device code plus this.
inline constexpr int kDeviceFailureBase = 19;
}  // namespace find_error

// A file a search found. The views point into storage the search owns and
// stay valid until its next call.
struct DirectoryMatch {
  std::string_view host_path;  // what the host opens the file by
  std::string_view name;       // the entry's name in its directory, whole: the end of host_path
  std::uint8_t attributes = 0;
  // In bytes; a larger file is held as the largest, 2,147,483,647, as the
  // find record's 32 bits hold it.
  std::int32_t size = 0;
  DosStamp modified;  // in local time
};

// One run's directory search. It owns the match it hands out, the device
// failure recorded during a call, the search that the next call continues
// and the listings of the directories searched, so no other search of the
// program is disturbed by it.
class DirectorySearch {
 public:
  explicit DirectorySearch(Env& env);

  // Starts a search for the DOS-form `search_text` (cut to 79 characters and
  // at a zero byte), whose last component may hold * and ?, and answers with
  // its first match in byte order of the names, or nothing. Normal,
  // read-only and archive entries always match; `attribute_mask` admits
  // hidden, system and directory entries by their bits.
  std::optional<DirectoryMatch> FirstMatch(std::string_view search_text, std::uint8_t attribute_mask);
  // FirstMatch of `directory_part` followed by `name`, a name without
  // separators whose NameCharacters are `characters`, as if the two were
  // joined.
  std::optional<DirectoryMatch> FirstMatchIn(std::string_view directory_part, std::string_view name,
                                             std::uint8_t characters, std::uint8_t attribute_mask);
  // FirstMatchIn answered with the match the search holds, valid until its
  // next call, or null, so that nothing is copied on the way.
  const DirectoryMatch* FindFirstIn(std::string_view directory_part, std::string_view name, std::uint8_t characters,
                                    std::uint8_t attribute_mask);
  // The next match of the last search that found one; nothing after the
  // last, or before any search.
  std::optional<DirectoryMatch> NextMatch();
  // What the last call answered: 0 with a match; 3 for an empty text or a
  // path that does not resolve, 2 when nothing matches, 18 when a search has
  // no more matches; or the device code plus 19 when a device failed during
  // the call, whether or not it found a match besides.
  std::int16_t last_result() const { return last_result_; }

 private:
  // The names a search goes through, in byte order, and where it stands.
  struct Search {
    std::string directory;  // host path; empty is the working directory; set by every start
    // Which finding of a directory gave `directory` (see found_version_); 0 for none.
    std::uint64_t directory_version = 0;
    // The last component of the search name, which fits the text's room.
    std::array<char, kSearchTextRoom> pattern_text{};
    std::size_t pattern_length = 0;
    std::vector<std::string> names;
    std::size_t next = 0;  // index of the next candidate
    std::uint8_t mask = 0;
    // The match was found in capitals, without reading the directory: the
    // names were not taken, and the search goes on after the match's name.
    bool unchecked = false;

    std::string_view pattern() const { return {pattern_text.data(), pattern_length}; }
    // Empty again but for the directory, keeping the storage.
    void Clear();
    [[gnu::noinline]] void ClearNames();
  };

  // What StartInKeptDirectory answers once the kept directory is no longer one.
  static constexpr int kNoLongerKept = -1;
  // What is known of a search's pattern: nothing, that it is a plain name
  // (no wildcard, separator or character a name may not hold), or a plain
  // name without small letters and bytes beyond ASCII too.
  enum class Pattern { kUnknown, kPlain, kPlainCapitals };

  // As much of `directory_part` followed by `name` as FirstMatch reads, in `text`.
  static std::string_view Joined(std::string_view directory_part, std::string_view name,
                                 std::array<char, kSearchTextRoom>* text);
  // 0 with the first match held, or the call's error number.
  int Start(std::string_view search_name, std::uint8_t mask);
  // The search to be started, emptied, with its pattern and mask.
  Search& Prepared(std::string_view pattern, std::uint8_t mask);
  // Start for a valid search name whose directory part is the kept
  // directory's and whose last component is `pattern`; kNoLongerKept, with
  // the directory forgotten, once that is no longer a directory.
  int StartInKeptDirectory(std::string_view pattern, std::uint8_t mask, Pattern known);
  // Resolves the directory part of `search_name` into the search's
  // directory and keeps what it found. False with the call's error number in
  // `result` when it does not resolve.
  bool ResolveDirectory(std::string_view search_name, std::string_view directory_part, Search* search, int* result);
  // True with the match held when the file is found by its spelling in
  // capitals alone, with what is `known` of the pattern. `*kept` receives
  // the kept listing, or null; when there is one, positions_ then hold its
  // matches. `*handle` receives the handle held on the search's directory,
  // or -1.
  bool FoundInCapitals(Search& search, Pattern known, const DirectoryListing** kept, int* handle);
  // True when the entry `name` of the search's directory, stated through
  // `handle` as Walk states it into `*info`, is there and admitted, with its
  // attributes in `*bits`; a failure other than a missing entry is recorded.
  bool Admits(const std::string& name, int handle, const Search& search, FileInfo* info, std::uint8_t* bits);
  // Walked for the matches positions_ hold in `kept`, the listing that
  // still holds for the search's directory, without taking their names
  // first.
  int WalkedKept(Search& search, const DirectoryListing& kept, int handle);
  // Reads the candidates and holds the first admitted one; `directory_info`
  // is the directory's stat when one was just taken.
  int Finish(Search& search, const FileInfo* directory_info);
  // Holds the first admitted candidate of those read, stated through
  // `handle`, the one held on the search's directory (or -1); the search
  // found then takes over.
  int Walked(Search& search, int handle);
  // The candidates of search.pattern from the directory's listing; returns
  // the host error met, if any.
  int ReadCandidates(Search& search, const FileInfo* directory_info);
  // Holds the first admitted candidate from search.next on, stated through
  // `handle` as Walked does, and moves past it, or returns `none_left`.
  int Walk(Search& search, int none_left, int handle);
  // Stats the entry `leaf` of host directory `directory`: through the
  // handle kept with its listing, or by a path built in the storage of the match.
  int StatInDirectory(const std::string& directory, const std::string& leaf, FileInfo* info);
  // The stat of host directory `directory` itself: through `handle`, the one
  // held on it (or -1), while that shows its kept listing still holds,
  // otherwise by its path; `*holds` tells whether the kept listing holds for it.
  int StatDirectory(const std::string& directory, int handle, FileInfo* info, bool* holds);
  // Makes the entry `name` of the search's directory, just stated, the match.
  void Hold(std::uint8_t attributes, const FileInfo& info, const Search& search, const std::string& name);
  // Remembers a host error as the device failure of the current call; the
  // search goes on, as no user is ever asked.
  void RecordDeviceFailure(int error);
  // The call's result from the host's answer, and the match when the answer is 0.
  std::optional<DirectoryMatch> Answer(int host_answer);
  // Answer as FindFirstIn gives it.
  const DirectoryMatch* Answered(int host_answer);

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
  // The host path of the candidate last stated by its path.
  std::string path_;
  // Counts the directories found, so that a search's directory, which
  // names its finding, is compared by a number.
  std::uint64_t found_version_ = 0;
  // The host path of the match, which it points into, in its first
  // `match_path_length_` characters: the path of the directory of finding
  // `match_version_` (0 while none is known), the name from `leaf_at_` on.
  std::string match_path_;
  std::size_t match_path_length_ = 0;
  std::uint64_t match_version_ = 0;
  std::size_t leaf_at_ = 0;
  // The positions of a look-up's matches in a kept listing.
  std::vector<std::uint32_t> positions_;
  DirectoryMatch match_;
  // The last time of a match encoded, and its encoding.
  std::int64_t stamp_mtime_ = 0;
  DosStamp stamp_;
  bool stamp_known_ = false;
  // 0, or the device code of the last failure during the current call plus 1.
  std::uint8_t critical_error_code_ = 0;
  std::int16_t last_result_ = 0;
  // The search the next call continues, at `continued_`, and the one being
  // started, at the other place; a search that finds a match takes over.
  std::array<Search, 2> searches_;
  unsigned continued_ = 0;
};

}  // namespace kevra
