// Directory listings kept between searches and listed again on any sign of a change.
#include "host/directory_cache.h"

#include <algorithm>
#include <utility>

#include "host/code_page_437.h"
#include "host/wildcard.h"

namespace kevra {

namespace {

// The positions of `keys` in the byte order of the keys, equal keys by
// position. An 8-byte prefix compared as one number spares most of the full
// comparisons, which a large directory would otherwise spend its sorting on.
std::vector<std::uint32_t> SortedPositions(const std::vector<std::string>& keys) {
  std::vector<std::pair<std::uint64_t, std::uint32_t>> order(keys.size());
  for (std::size_t i = 0; i < keys.size(); ++i) {
    std::uint64_t prefix = 0;
    for (std::size_t j = 0; j < 8; ++j) {
      prefix = (prefix << 8) | (j < keys[i].size() ? static_cast<unsigned char>(keys[i][j]) : 0U);
    }
    order[i] = {prefix, static_cast<std::uint32_t>(i)};
  }
  std::sort(order.begin(), order.end(), [&keys](const auto& a, const auto& b) {
    if (a.first != b.first) return a.first < b.first;
    const int by_bytes = keys[a.second].compare(keys[b.second]);
    return by_bytes != 0 ? by_bytes < 0 : a.second < b.second;
  });
  std::vector<std::uint32_t> positions(order.size());
  for (std::size_t i = 0; i < order.size(); ++i) positions[i] = order[i].second;
  return positions;
}

// FNV-1a of the text with CP437's capitals folded onto their small letters.
std::uint64_t FoldedHash(std::string_view text) {
  std::uint64_t hash = 14695981039346656037ULL;
  for (const char c : text) {
    const unsigned char byte = Cp437Small(static_cast<unsigned char>(c));
    hash = (hash ^ byte) * 1099511628211ULL;
  }
  return hash;
}

constexpr std::int64_t kNanosecondsPerSecond = 1000000000;
// How long before its listing a directory kept with times finer than a
// second must have last changed for its listing to be trusted.
constexpr std::int64_t kFineWindow = 20000000;

std::int64_t InNanoseconds(std::int64_t seconds, std::int32_t nanoseconds) {
  return seconds * kNanosecondsPerSecond + nanoseconds;
}

bool IsAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The CP437 form of a host name that is valid UTF-8 beyond ASCII and made of
// characters CP437 has, its combining accents joined to their letters; empty
// for any other name, which is seen by its bytes.
std::string Cp437Form(std::string_view name) {
  if (IsAscii(name) || !IsValidUtf8(name)) return {};
  std::string form;
  if (AppendUtf8AsCp437(name, form) != 0) return {};
  return form;
}

}  // namespace

void DirectoryListing::Assign(std::vector<std::string> names, bool indexed) {
  names.erase(
      std::remove_if(names.begin(), names.end(), [](const std::string& name) { return name == "." || name == ".."; }),
      names.end());
  names_.clear();
  names_.reserve(names.size());
  for (const std::uint32_t position : SortedPositions(names)) names_.push_back(std::move(names[position]));
  forms_.clear();
  for (std::size_t i = 0; i < names_.size(); ++i) {
    std::string form = Cp437Form(names_[i]);
    if (form.empty()) continue;
    forms_.resize(names_.size());
    forms_[i] = std::move(form);
  }
  indexed_ = indexed;
  by_folded_hash_.clear();
  if (!indexed) return;
  by_folded_hash_.reserve(names_.size());
  for (std::size_t i = 0; i < names_.size(); ++i) {
    by_folded_hash_.emplace_back(FoldedHash(FormOf(i)), static_cast<std::uint32_t>(i));
  }
  std::sort(by_folded_hash_.begin(), by_folded_hash_.end());
}

void DirectoryListing::AppendMatches(std::string_view pattern, std::vector<std::string>* matches) const {
  if (HasWildcard(pattern) || !indexed_) {
    for (std::size_t i = 0; i < names_.size(); ++i) {
      if (Cp437WildcardMatch(pattern, FormOf(i))) matches->push_back(names_[i]);
    }
    return;
  }
  // Without wildcards a name matches when its form equals the pattern but for
  // case. Such names share the hash of their folded form and sit together, by
  // position; a name of another form with the same hash is passed over.
  const std::uint64_t hash = FoldedHash(pattern);
  auto at = std::lower_bound(by_folded_hash_.begin(), by_folded_hash_.end(), std::make_pair(hash, std::uint32_t{0}));
  for (; at != by_folded_hash_.end() && at->first == hash; ++at) {
    if (EqualsIgnoringCp437Case(FormOf(at->second), pattern)) matches->push_back(names_[at->second]);
  }
}

bool DirectoryCache::StillHolds(const Entry& entry, const FileInfo& info) {
  const FileInfo& then = entry.info;
  if (info.type != FileInfo::Type::kDirectory || info.device != then.device || info.inode != then.inode ||
      info.mtime != then.mtime || info.ctime != then.ctime || info.mtime_nanoseconds != then.mtime_nanoseconds ||
      info.ctime_nanoseconds != then.ctime_nanoseconds) {
    return false;
  }
  // A change after the listing leaves the times as they were only when it
  // falls in the same step of the file system's clock as the last change
  // before it. Where the file system keeps whole seconds (no nanoseconds in
  // either time), or coarser still, that step may be two seconds; where it
  // keeps nanoseconds, its clock moves at least every few milliseconds (a
  // kernel tick), so a directory whose last change lies 20 ms before its
  // listing is trusted. A directory that keeps changing, such as a live upload
  // area, is then listed again once or twice per change instead of at every
  // search.
  const bool fine = info.mtime_nanoseconds != 0 || info.ctime_nanoseconds != 0;
  const std::int64_t window = fine ? kFineWindow : 2 * kNanosecondsPerSecond;
  const std::int64_t newest =
      std::max(InNanoseconds(info.mtime, info.mtime_nanoseconds), InNanoseconds(info.ctime, info.ctime_nanoseconds));
  return newest <= entry.listed_at - window;
}

const DirectoryListing* DirectoryCache::Kept(const std::string& directory) const {
  const auto kept = entries_.find(directory);
  return kept == entries_.end() ? nullptr : &kept->second.listing;
}

int DirectoryCache::List(const std::string& directory, const FileInfo* stat, const DirectoryListing** listing) {
  const std::string path = directory.empty() ? std::string(".") : directory;
  const auto kept = entries_.find(directory);
  FileInfo info;
  int error = 0;
  if (stat != nullptr) {
    info = *stat;
  } else {
    error = env_.Stat(path, &info);
  }
  if (error == 0 && kept != entries_.end() && StillHolds(kept->second, info)) {
    *listing = &kept->second.listing;
    return 0;
  }
  if (kept != entries_.end()) entries_.erase(kept);
  if (error != 0) {
    unkept_.Assign({}, /*indexed=*/false);
    *listing = &unkept_;
    return error;
  }
  std::int64_t now = 0;
  std::int32_t now_nanoseconds = 0;
  const int clock_error = env_.CurrentTime(&now, &now_nanoseconds);
  std::vector<std::string> names;
  error = env_.ListDirectory(path, &names);
  if (error != 0 || clock_error != 0) {
    unkept_.Assign(std::move(names), /*indexed=*/false);
    *listing = &unkept_;
    return error;
  }
  Entry& entry = entries_[directory];
  entry.info = info;
  entry.listed_at = InNanoseconds(now, now_nanoseconds);
  entry.listing.Assign(std::move(names), /*indexed=*/true);
  *listing = &entry.listing;
  return 0;
}

}  // namespace kevra
