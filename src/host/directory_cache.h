// The sorted names of each directory listed, kept while the directory's times
// show it unchanged, so that many searches of one directory list it once.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/env.h"

namespace kevra {

// The names of one directory, without "." and "..", in byte order, each
// seen in CP437 for its matching: a name that is valid UTF-8 of characters
// CP437 has by its converted form (AppendUtf8AsCp437), any other by its bytes.
class DirectoryListing {
 public:
  const std::vector<std::string>& names() const { return names_; }
  // Appends the names whose CP437 form `pattern` matches (as
  // Cp437WildcardMatch does, so the eight case pairs beyond ASCII fold as A-Z
  // does), in byte order of the names.
  void AppendMatches(std::string_view pattern, std::vector<std::string>* matches) const;
  // Takes `names` in any order. With `indexed`, names without wildcards are
  // then looked up in a table instead of by a pass over every name, for a
  // listing that serves many look-ups.
  void Assign(std::vector<std::string> names, bool indexed);

 private:
  // The CP437 form of the name at `position`.
  std::string_view FormOf(std::size_t position) const {
    return forms_.empty() || forms_[position].empty() ? std::string_view(names_[position]) : forms_[position];
  }

  std::vector<std::string> names_;
  // The CP437 form of each name whose form differs from its bytes, empty
  // for the others; empty as a whole when no name's form differs.
  std::vector<std::string> forms_;
  // With the index: the hash of each name's form with the case pairs
  // folded, and its position, in order.
  std::vector<std::pair<std::uint64_t, std::uint32_t>> by_folded_hash_;
  bool indexed_ = false;
};

class DirectoryCache {
 public:
  explicit DirectoryCache(Env& env) : env_(env) {}

  // The names in host directory `directory` ("" is the working directory).
  // They come from the cache while the directory is the one listed, with the
  // change and modification times it had then, and both times lay far enough
  // before that listing that a later change must have moved one of them:
  // 20 ms where the file system keeps times finer than a second, 2 s where it
  // keeps whole seconds. Otherwise the directory is listed again.
  // `stat`, when given, is the directory's stat taken just now; otherwise the
  // cache takes one. Returns 0, or the host error met; `*listing` then holds
  // the names read before the error, which are not kept.
  int List(const std::string& directory, const FileInfo* stat, const DirectoryListing** listing);
  // The last listing kept of `directory`, unchecked against it, or null.
  const DirectoryListing* Kept(const std::string& directory) const;

 private:
  struct Entry {
    FileInfo info;               // the directory's stat, taken before it was listed
    std::int64_t listed_at = 0;  // the clock just before the listing, in nanoseconds
    DirectoryListing listing;
  };

  // True when the listing of `entry` still holds for a directory whose stat is now `info`.
  static bool StillHolds(const Entry& entry, const FileInfo& info);

  Env& env_;
  std::map<std::string, Entry> entries_;
  DirectoryListing unkept_;
};

}  // namespace kevra
