// Walking an archive's members for its FILE_ID.DIZ or DESC.SDI.
#include "archive/description_member.h"

#include <archive.h>
#include <archive_entry.h>

#include <optional>

#include "archive/allocation_budget.h"
#include "archive/host_archive.h"

namespace kevra {
namespace {

constexpr std::string_view kFileId = "FILE_ID.DIZ";
constexpr std::string_view kDescSdi = "DESC.SDI";

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Reads one archive, keeping what its walk needs to tell why it stopped.
class DescriptionWalk {
 public:
  explicit DescriptionWalk(Env& env) : budget_(kArchiveMemoryCeiling), archive_(env) {}

  ArchiveDescription Run(const std::string& host_path) {
    if (!archive_.Open(host_path)) return Unreadable("not an archive");
    opened_ = true;
    // The first DESC.SDI, taken when no FILE_ID.DIZ follows.
    std::optional<ArchiveDescription> desc_sdi;
    for (int looked_at = 0;; ++looked_at) {
      struct archive_entry* entry = nullptr;
      const int result = archive_read_next_header(archive_.handle(), &entry);
      if (result == ARCHIVE_EOF) break;
      if (result != ARCHIVE_OK && result != ARCHIVE_WARN) return Unreadable("damaged");
      if (looked_at == kMembersLookedAt) return Unreadable("more than 1000 members");
      const char* path = archive_entry_pathname(entry);
      if (path == nullptr) continue;
      if (NamesTopLevelMember(path, kFileId)) return Checked(Member(entry, kFileId));
      if (!desc_sdi && NamesTopLevelMember(path, kDescSdi)) {
        desc_sdi = Member(entry, kDescSdi);
        // Damage inside it is damage met before a FILE_ID.DIZ.
        if (desc_sdi->verdict == ArchiveDescription::Verdict::kUnreadable && desc_sdi->reason == "damaged") {
          return *desc_sdi;
        }
      }
    }
    if (desc_sdi) return Checked(*desc_sdi);
    return Checked(None("no FILE_ID.DIZ or DESC.SDI"));
  }

 private:
  static ArchiveDescription None(std::string reason) {
    return {ArchiveDescription::Verdict::kNone, {}, {}, std::move(reason)};
  }

  // What the walk found, unless a read failed, a limit was reached or
  // memory ran out on the way, even where the library went on regardless
  // (past a failed read at the end of a gzip stream, say).
  ArchiveDescription Checked(ArchiveDescription found) const {
    if (archive_.read_failed() || archive_.ceiling_reached() || budget_.exceeded()) return Unreadable("damaged");
    return found;
  }

  // Why the archive stopped: a cause the walk saw comes before the
  // library's own account, `otherwise`.
  ArchiveDescription Unreadable(std::string_view otherwise) const {
    std::string reason(otherwise);
    if (archive_.read_failed()) {
      reason = "a read error";
    } else if (archive_.ceiling_reached()) {
      reason = "more than 64 MiB to read";
    } else if (budget_.exceeded() || archive_.not_set_up()) {
      reason = "more than 16 MiB of memory";
    } else if (opened_ && archive_read_has_encrypted_entries(archive_.handle()) > 0) {
      reason = "an encrypted member";
    }
    return {ArchiveDescription::Verdict::kUnreadable, {}, {}, std::move(reason)};
  }

  // The member the archive stands at, named `name`.
  ArchiveDescription Member(struct archive_entry* entry, std::string_view name) {
    const std::string named(name);
    switch (archive_entry_filetype(entry)) {
      case AE_IFREG: break;
      case AE_IFDIR: return None(named + " is a directory");
      case AE_IFLNK: return {ArchiveDescription::Verdict::kUnreadable, {}, {}, named + " is a link"};
      default: return {ArchiveDescription::Verdict::kUnreadable, {}, {}, named + " is not a file"};
    }
    if (archive_entry_hardlink(entry) != nullptr) {
      return {ArchiveDescription::Verdict::kUnreadable, {}, {}, named + " is a link"};
    }
    if (archive_entry_is_encrypted(entry) != 0) {
      return {ArchiveDescription::Verdict::kUnreadable, {}, {}, "an encrypted member"};
    }
    ArchiveDescription read{ArchiveDescription::Verdict::kText, {}, name, {}};
    read.text.resize(kMemberTextRoom);
    std::size_t got = 0;
    while (got < kMemberTextRoom) {
      const la_ssize_t n = archive_read_data(archive_.handle(), read.text.data() + got, kMemberTextRoom - got);
      if (n < 0) return Unreadable("damaged");
      if (n == 0) break;
      got += static_cast<std::size_t>(n);
    }
    read.text.resize(got);
    return read;
  }

  AllocationBudget budget_;
  HostArchive archive_;
  // The format is known: the library can tell of encrypted members.
  bool opened_ = false;
};

}  // namespace

bool NamesTopLevelMember(std::string_view path, std::string_view name) {
  if (path.substr(0, 2) == "./") {
    path.remove_prefix(2);
  } else if (!path.empty() && (path.front() == '/' || path.front() == '\\')) {
    path.remove_prefix(1);
  }
  // A directory's path may end in a separator.
  if (!path.empty() && (path.back() == '/' || path.back() == '\\')) path.remove_suffix(1);
  if (path.size() != name.size()) return false;
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (Upper(path[i]) != name[i]) return false;
  }
  // The same length as a name without separators, and equal to it: no separator.
  return true;
}

ArchiveDescription ReadArchiveDescription(Env& env, const std::string& host_path) noexcept {
  try {
    DescriptionWalk walk(env);
    return walk.Run(host_path);
  } catch (...) {
    // Out of memory on the way: the archive is given up, as at the ceiling.
    return {ArchiveDescription::Verdict::kUnreadable, {}, {}, "more than 16 MiB of memory"};
  }
}

}  // namespace kevra
