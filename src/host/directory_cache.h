// The sorted names of each directory listed, kept while the directory's times
// show it unchanged, so that many searches of one directory list it once.
#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/env.h"

namespace kevra {

// Whether `a` and `b` hold the same bytes; inline for the short texts that
// names and directory paths mostly are: a text of 4 to 16 bytes is compared
// as its first and its last eight (or four) bytes, which may overlap.
inline bool SameBytes(std::string_view a, std::string_view b) {
  const std::size_t size = a.size();
  if (size != b.size()) return false;
  const auto words_differ = [&](auto word) {
    constexpr std::size_t kWidth = sizeof word;
    decltype(word) a_first;
    decltype(word) a_last;
    decltype(word) b_first;
    decltype(word) b_last;
    std::memcpy(&a_first, a.data(), kWidth);
    std::memcpy(&a_last, a.data() + size - kWidth, kWidth);
    std::memcpy(&b_first, b.data(), kWidth);
    std::memcpy(&b_last, b.data() + size - kWidth, kWidth);
    return ((a_first ^ b_first) | (a_last ^ b_last)) != 0;
  };
  if (size >= 8 && size <= 16) return !words_differ(std::uint64_t{});
  if (size >= 4 && size < 8) return !words_differ(std::uint32_t{});
  return a == b;
}

// The names of one directory, without "." and "..", each seen in CP437 for
// its matching: a name that is valid UTF-8 of characters CP437 has by its
// converted form (AppendUtf8AsCp437), any other by its bytes. The names are
// kept as the host listed them; their byte order is worked out only for a
// search that walks them all.
class DirectoryListing {
 public:
  // The names in byte order.
  std::vector<std::string> names() const;
  // Appends the names whose CP437 form `pattern` matches (as
  // Cp437WildcardMatch does, so the eight case pairs beyond ASCII fold as A-Z
  // does), in byte order of the names.
  void AppendMatches(std::string_view pattern, std::vector<std::string>* matches) const;
  // AppendMatches for a pattern known to hold no wildcard.
  void AppendExactMatches(std::string_view pattern, std::vector<std::string>* matches) const;
  // The positions of the names AppendExactMatches would append, in the same
  // order, in place of what `positions` held; `*spelled_alike` receives the
  // position of the one that is the pattern byte for byte, if any, or
  // kNoPosition.
  void ExactMatchPositions(std::string_view pattern, std::vector<std::uint32_t>* positions,
                           std::uint32_t* spelled_alike) const;
  static constexpr std::uint32_t kNoPosition = 0xFFFFFFFF;
  const std::string& NameAt(std::uint32_t position) const { return names_[position]; }
  // Takes `names` in any order. With `indexed`, names without wildcards are
  // then looked up in a table instead of by a pass over every name, for a
  // listing that serves many look-ups.
  void Assign(std::vector<std::string> names, bool indexed);

 private:
  // A place of the table: the high half of a name's hash and its position
  // plus 1; 0 marks a free place.
  struct Slot {
    std::uint32_t tag = 0;
    std::uint32_t position = 0;
  };

  // Whether the name at `position` is its own CP437 form.
  bool IsOwnForm(std::size_t position) const { return forms_.empty() || forms_[position].empty(); }
  // The CP437 form of the name at `position`.
  std::string_view FormOf(std::size_t position) const {
    return forms_.empty() || forms_[position].empty() ? std::string_view(names_[position]) : forms_[position];
  }
  // Hands `take` the position of each name that `pattern`, which holds no
  // wildcard, matches, in no particular order, and whether the name itself
  // is the pattern byte for byte.
  template <class Take>
  void TakeExactMatches(std::string_view pattern, const Take& take) const;
  // Assign for the names held, once "." and ".." are taken out of them.
  [[gnu::noinline]] void AssignWithoutDotEntries(bool indexed);
  // AppendMatches by a pass over every name.
  void AppendScanned(std::string_view pattern, std::vector<std::string>* matches) const;
  // The positions of the names in their byte order, worked out the first time.
  const std::vector<std::uint32_t>& Order() const;

  std::vector<std::string> names_;
  // The CP437 form of each name whose form differs from its bytes, empty
  // for the others; empty as a whole when no name's form differs.
  std::vector<std::string> forms_;
  // With the index: the names by the hash of their form with the case pairs
  // folded, open addressing over a power of two places, at most half taken.
  std::vector<Slot> slots_;
  mutable std::vector<std::uint32_t> order_;
  mutable bool ordered_ = false;
};

class DirectoryCache {
 public:
  explicit DirectoryCache(Env& env) : env_(env) {}
  ~DirectoryCache();
  DirectoryCache(const DirectoryCache&) = delete;
  DirectoryCache& operator=(const DirectoryCache&) = delete;

  // The names in host directory `directory` ("" is the working directory).
  // They come from the cache while the directory is the one listed, with the
  // change and modification times it had then, and both times lay far enough
  // before that listing that a later change must have moved one of them:
  // 20 ms where the file system keeps times finer than a second, 2 s where it
  // keeps whole seconds. Otherwise the directory is listed again.
  // `stat`, when given, is the directory's stat taken just now; otherwise the
  // cache takes one. Returns 0, or the host error met; `*listing` then holds
  // the names read before the error, which are not kept. The directory
  // listed last and kept is also held by a handle, so that its entries are
  // stated without walking its path again.
  int List(const std::string& directory, const FileInfo* stat, const DirectoryListing** listing);
  // The last listing kept of `directory`, unchecked against it, or null;
  // `*handle`, when given, receives Handle(directory).
  const DirectoryListing* Kept(const std::string& directory, int* handle = nullptr) const;
  // The handle held on `directory`, the directory its last kept listing
  // read, or -1.
  int Handle(const std::string& directory) const { return handle_ >= 0 && SameBytes(directory, held_) ? handle_ : -1; }
  // True when the listing kept of `directory` still holds for a directory
  // whose stat is now `info`, as List decides it.
  bool Holds(const std::string& directory, const FileInfo& info) const;
  // Holds for the directory the handle is held on.
  bool HeldHolds(const FileInfo& info) const { return held_entry_ != nullptr && StillHolds(*held_entry_, info); }

 private:
  struct Entry {
    FileInfo info;               // the directory's stat, taken before it was listed
    std::int64_t listed_at = 0;  // the clock just before the listing, in nanoseconds
    // Whether the directory's last change, as `info` shows it, lay far
    // enough before the listing (see Settled).
    bool settled = false;
    DirectoryListing listing;
  };

  // True when the listing of `entry` still holds for a directory whose stat
  // is now `info`. The times must be those of the listing, so whether they
  // had settled is what it was then.
  static bool StillHolds(const Entry& entry, const FileInfo& info) {
    const FileInfo& then = entry.info;
    return entry.settled && info.type == FileInfo::Type::kDirectory && info.device == then.device &&
           info.inode == then.inode && info.mtime == then.mtime && info.ctime == then.ctime &&
           info.mtime_nanoseconds == then.mtime_nanoseconds && info.ctime_nanoseconds == then.ctime_nanoseconds;
  }
  // Whether a directory whose stat is `info` had changed last so long before
  // `listed_at` that a later change must have moved one of its times.
  static bool Settled(const FileInfo& info, std::int64_t listed_at);
  // Keeps `handle`, through which `directory` was just listed into `entry`,
  // when `held`, what the handle holds, is the directory whose stat the
  // entry keeps; lets it go otherwise.
  void Hold(const std::string& directory, int handle, const FileInfo& held, const Entry& entry);
  // Lets the handle go.
  void LetGo();

  Env& env_;
  std::map<std::string, Entry> entries_;
  DirectoryListing unkept_;
  int handle_ = -1;
  std::string held_;                   // the directory the handle is on
  const Entry* held_entry_ = nullptr;  // and its entry
};

}  // namespace kevra
