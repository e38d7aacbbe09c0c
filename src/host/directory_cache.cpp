// Directory listings kept between searches and listed again on any sign of a change.
#include "host/directory_cache.h"

#include <algorithm>
#include <array>
#include <cstring>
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

// CP437's capitals folded onto their small letters, as a table.
constexpr std::array<unsigned char, 256> kFolded = [] {
  std::array<unsigned char, 256> folded{};
  for (std::size_t c = 0; c < folded.size(); ++c) folded[c] = Cp437Small(static_cast<unsigned char>(c));
  return folded;
}();

constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;

// FoldWord for a word with bytes beyond ASCII, which is seldom needed and
// kept out of the way of the common one.
[[gnu::noinline]] std::uint64_t FoldWordByTable(std::uint64_t word) {
  std::uint64_t folded = 0;
  for (int i = 0; i < 64; i += 8) folded |= std::uint64_t{kFolded[(word >> i) & 0xFF]} << i;
  return folded;
}

// The eight bytes of a word of ASCII bytes folded as kFolded folds each.
// Below 0x80 only A to Z fold. Adding 0x3F gives a byte its top bit from 'A'
// on, adding 0x25 from the byte after 'Z' on, and no sum carries into the
// next byte; a capital then gains 0x20.
std::uint64_t FoldAsciiWord(std::uint64_t word) {
  const std::uint64_t capitals = (word + 0x3F * kOnes) & ~(word + 0x25 * kOnes) & kHighBits;
  return word | (capitals >> 2);
}

// The eight bytes of `word` folded as kFolded folds each.
std::uint64_t FoldWord(std::uint64_t word) {
  if ((word & kHighBits) != 0) return FoldWordByTable(word);
  return FoldAsciiWord(word);
}

std::uint64_t Mixed(std::uint64_t hash, std::uint64_t word) {
  hash = (hash ^ word) * 0x9E3779B97F4A7C15ULL;
  return hash ^ (hash >> 29);
}

std::uint64_t Load64(const char* at) {
  std::uint64_t word = 0;
  std::memcpy(&word, at, sizeof word);
  return word;
}

std::uint64_t Load32(const char* at) {
  std::uint32_t word = 0;
  std::memcpy(&word, at, sizeof word);
  return word;
}

// What a word of a text adds to its folded hash: texts equal but for case
// give the same. Capitals differ from their small letters in the 0x20 bit
// alone below 0x80, so setting that bit in every byte serves there; a word
// with a byte beyond ASCII is folded by the table.
std::uint64_t HashedForm(std::uint64_t word) {
  if ((word & kHighBits) != 0) return FoldWordByTable(word);
  return word | (0x20 * kOnes);
}

// FoldedHash of a text longer than 16 bytes, eight bytes at a time.
[[gnu::noinline]] std::uint64_t LongFoldedHash(std::string_view text, bool* beyond_ascii) {
  const char* const bytes = text.data();
  const std::size_t size = text.size();
  std::uint64_t hash = 0x2545F4914F6CDD1DULL ^ size;
  std::uint64_t seen = 0;
  for (std::size_t at = 0; at + 8 < size; at += 8) {
    const std::uint64_t word = Load64(bytes + at);
    seen |= word;
    hash = Mixed(hash, HashedForm(word));
  }
  const std::uint64_t last = Load64(bytes + size - 8);
  *beyond_ascii = ((seen | last) & kHighBits) != 0;
  return Mixed(hash, HashedForm(last));
}

// A hash that texts equal but for CP437's case share (HashedForm);
// `*beyond_ascii` receives whether any byte lies beyond ASCII. A text of up
// to 16 bytes, as most names are, is taken as its first and its last eight
// (or four) bytes, which may overlap.
inline std::uint64_t FoldedHash(std::string_view text, bool* beyond_ascii) {
  const char* const bytes = text.data();
  const std::size_t size = text.size();
  if (size > 16) return LongFoldedHash(text, beyond_ascii);
  std::uint64_t first = 0;
  std::uint64_t last = 0;
  if (size >= 8) {
    first = Load64(bytes);
    last = Load64(bytes + size - 8);
  } else if (size >= 4) {
    first = Load32(bytes);
    last = Load32(bytes + size - 4);
  } else {
    for (std::size_t i = 0; i < size; ++i) first |= std::uint64_t{static_cast<unsigned char>(bytes[i])} << (8 * i);
  }
  *beyond_ascii = ((first | last) & kHighBits) != 0;
  std::uint64_t hash = (HashedForm(first) * 0x9E3779B97F4A7C15ULL) ^ (HashedForm(last) * 0xC2B2AE3D27D4EB4FULL) ^ size;
  hash ^= hash >> 32;
  hash *= 0xD6E8FEB86659FD93ULL;
  return hash ^ (hash >> 29);
}

// EqualsIgnoringCp437Case by the table, eight bytes at a time where the
// texts are that long, the last eight overlapping those before. Most names
// are 8 to 16 bytes of ASCII, two words each, compared inline.
[[gnu::noinline]] bool EqualFoldedAtLength(std::string_view a, std::string_view b) {
  const std::size_t size = a.size();
  if (size >= 8) {
    for (std::size_t at = 0; at + 8 < size; at += 8) {
      if (FoldWord(Load64(a.data() + at)) != FoldWord(Load64(b.data() + at))) return false;
    }
    return FoldWord(Load64(a.data() + size - 8)) == FoldWord(Load64(b.data() + size - 8));
  }
  for (std::size_t i = 0; i < size; ++i) {
    if (kFolded[static_cast<unsigned char>(a[i])] != kFolded[static_cast<unsigned char>(b[i])]) return false;
  }
  return true;
}

inline bool EqualFolded(std::string_view a, std::string_view b) {
  const std::size_t size = a.size();
  if (size != b.size()) return false;
  if (size < 8 || size > 16) return EqualFoldedAtLength(a, b);
  const std::uint64_t a_first = Load64(a.data());
  const std::uint64_t a_last = Load64(a.data() + size - 8);
  const std::uint64_t b_first = Load64(b.data());
  const std::uint64_t b_last = Load64(b.data() + size - 8);
  if (((a_first | a_last | b_first | b_last) & kHighBits) != 0) return EqualFoldedAtLength(a, b);
  return ((FoldAsciiWord(a_first) ^ FoldAsciiWord(b_first)) | (FoldAsciiWord(a_last) ^ FoldAsciiWord(b_last))) == 0;
}

std::size_t PlaceOf(std::uint64_t hash, std::size_t mask) {
  return static_cast<std::size_t>(hash ^ (hash >> 32)) & mask;
}

constexpr std::int64_t kNanosecondsPerSecond = 1000000000;
// How long before its listing a directory kept with times finer than a
// second must have last changed for its listing to be trusted.
constexpr std::int64_t kFineWindow = 20000000;

std::int64_t InNanoseconds(std::int64_t seconds, std::int32_t nanoseconds) {
  return seconds * kNanosecondsPerSecond + nanoseconds;
}

bool IsDotEntry(const std::string& name) { return name == "." || name == ".."; }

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
  names_ = std::move(names);
  ordered_ = false;
  order_.clear();
  forms_.clear();
  slots_.clear();
  std::size_t places = 16;
  while (indexed && places < 2 * names_.size()) places *= 2;
  if (indexed) slots_.resize(places);
  const std::size_t mask = places - 1;
  for (std::size_t i = 0; i < names_.size(); ++i) {
    // The hash of the bytes, and whether any lies beyond ASCII, in one pass.
    const std::string& name = names_[i];
    // "." and ".." are no entries of a listing; the host seldom hands them
    // on, so they are looked for here rather than by a pass of their own.
    if (name.size() <= 2 && IsDotEntry(name)) [[unlikely]] {
      AssignWithoutDotEntries(indexed);
      return;
    }
    bool beyond_ascii = false;
    std::uint64_t hash = FoldedHash(name, &beyond_ascii);
    if (beyond_ascii) {
      std::string form = Cp437Form(name);
      if (!form.empty()) {
        hash = FoldedHash(form, &beyond_ascii);
        forms_.resize(names_.size());
        forms_[i] = std::move(form);
      }
    }
    if (!indexed) continue;
    std::size_t place = PlaceOf(hash, mask);
    while (slots_[place].position != 0) place = (place + 1) & mask;
    slots_[place] = Slot{static_cast<std::uint32_t>(hash >> 32), static_cast<std::uint32_t>(i + 1)};
  }
}

void DirectoryListing::AssignWithoutDotEntries(bool indexed) {
  std::vector<std::string> names = std::move(names_);
  names.erase(std::remove_if(names.begin(), names.end(), IsDotEntry), names.end());
  Assign(std::move(names), indexed);
}

const std::vector<std::uint32_t>& DirectoryListing::Order() const {
  if (!ordered_) {
    order_ = SortedPositions(names_);
    ordered_ = true;
  }
  return order_;
}

std::vector<std::string> DirectoryListing::names() const {
  std::vector<std::string> sorted;
  sorted.reserve(names_.size());
  for (const std::uint32_t position : Order()) sorted.push_back(names_[position]);
  return sorted;
}

void DirectoryListing::AppendMatches(std::string_view pattern, std::vector<std::string>* matches) const {
  if (HasWildcard(pattern)) {
    AppendScanned(pattern, matches);
    return;
  }
  AppendExactMatches(pattern, matches);
}

void DirectoryListing::AppendScanned(std::string_view pattern, std::vector<std::string>* matches) const {
  for (const std::uint32_t position : Order()) {
    if (Cp437WildcardMatch(pattern, FormOf(position))) matches->push_back(names_[position]);
  }
}

template <class Take>
void DirectoryListing::TakeExactMatches(std::string_view pattern, const Take& take) const {
  if (slots_.empty()) {
    for (const std::uint32_t position : Order()) {
      if (EqualFolded(FormOf(position), pattern)) take(position, names_[position] == pattern);
    }
    return;
  }
  // A name matches when its form equals the pattern but for case. Such names
  // share the hash of their folded form; a name of another form with the
  // same hash is passed over.
  bool beyond_ascii = false;
  const std::uint64_t hash = FoldedHash(pattern, &beyond_ascii);
  const auto tag = static_cast<std::uint32_t>(hash >> 32);
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t place = PlaceOf(hash, mask); slots_[place].position != 0; place = (place + 1) & mask) {
    const Slot& slot = slots_[place];
    if (slot.tag != tag) continue;
    const std::string_view form = FormOf(slot.position - 1);
    // Most often the name is spelled as the pattern is.
    if (SameBytes(form, pattern)) {
      take(slot.position - 1, IsOwnForm(slot.position - 1));
    } else if (EqualFolded(form, pattern)) {
      take(slot.position - 1, false);
    }
  }
}

// The few names found are put in byte order, which names that differ only in
// case seldom need.
void DirectoryListing::AppendExactMatches(std::string_view pattern, std::vector<std::string>* matches) const {
  const std::size_t first = matches->size();
  TakeExactMatches(pattern, [&](std::uint32_t position, bool) { matches->push_back(names_[position]); });
  if (matches->size() - first > 1) std::sort(matches->begin() + static_cast<std::ptrdiff_t>(first), matches->end());
}

void DirectoryListing::ExactMatchPositions(std::string_view pattern, std::vector<std::uint32_t>* positions,
                                           std::uint32_t* spelled_alike) const {
  positions->clear();
  *spelled_alike = kNoPosition;
  TakeExactMatches(pattern, [positions, spelled_alike](std::uint32_t position, bool alike) {
    positions->push_back(position);
    if (alike) *spelled_alike = position;
  });
  if (positions->size() > 1) {
    std::sort(positions->begin(), positions->end(),
              [this](std::uint32_t a, std::uint32_t b) { return names_[a] < names_[b]; });
  }
}

bool DirectoryCache::Settled(const FileInfo& info, std::int64_t listed_at) {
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
  return newest <= listed_at - window;
}

bool DirectoryCache::Holds(const std::string& directory, const FileInfo& info) const {
  if (held_entry_ != nullptr && directory == held_) return StillHolds(*held_entry_, info);
  const auto kept = entries_.find(directory);
  return kept != entries_.end() && StillHolds(kept->second, info);
}

DirectoryCache::~DirectoryCache() { LetGo(); }

void DirectoryCache::LetGo() {
  if (handle_ < 0) return;
  const int handle = handle_;
  handle_ = -1;
  held_.clear();
  held_entry_ = nullptr;
  env_.CloseDirectory(handle);
}

void DirectoryCache::Hold(const std::string& directory, int handle, const FileInfo& held, const Entry& entry) {
  LetGo();
  // A directory put in the place of the one whose stat came first is not
  // held: its entries are stated by their paths, as they would be anyway.
  if (!SameFile(held, entry.info)) {
    env_.CloseDirectory(handle);
    return;
  }
  handle_ = handle;
  held_ = directory;
  held_entry_ = &entry;
}

const DirectoryListing* DirectoryCache::Kept(const std::string& directory, int* handle) const {
  const bool held = held_entry_ != nullptr && SameBytes(directory, held_);
  if (handle != nullptr) *handle = held ? handle_ : -1;
  if (held) return &held_entry_->listing;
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
  if (directory == held_) LetGo();
  if (error != 0) {
    unkept_.Assign({}, /*indexed=*/false);
    *listing = &unkept_;
    return error;
  }
  std::int64_t now = 0;
  std::int32_t now_nanoseconds = 0;
  const int clock_error = env_.CurrentTime(&now, &now_nanoseconds);
  std::vector<std::string> names;
  int handle = -1;
  FileInfo held;
  error = env_.ListHeldDirectory(path, &names, &handle, &held);
  if (error != 0 || clock_error != 0) {
    if (error == 0) env_.CloseDirectory(handle);
    unkept_.Assign(std::move(names), /*indexed=*/false);
    *listing = &unkept_;
    return error;
  }
  Entry& entry = entries_[directory];
  entry.info = info;
  entry.listed_at = InNanoseconds(now, now_nanoseconds);
  entry.settled = Settled(info, entry.listed_at);
  entry.listing.Assign(std::move(names), /*indexed=*/true);
  *listing = &entry.listing;
  Hold(directory, handle, held, entry);
  return 0;
}

}  // namespace kevra
