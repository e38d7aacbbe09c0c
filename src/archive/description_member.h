// The member of an archive that describes it: the first FILE_ID.DIZ at the
// top level, else the first DESC.SDI, read within the limits that keep a bad
// archive from hurting the run.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "host/env.h"

namespace kevra {

// At most this much of the member is read; the rest is ignored.
inline constexpr std::size_t kMemberTextRoom = std::size_t{8} * 1024;
// At most this many members are looked at.
inline constexpr int kMembersLookedAt = 1000;
// Reading one archive holds at most this much memory.
inline constexpr std::size_t kArchiveMemoryCeiling = std::size_t{16} * 1024 * 1024;

struct ArchiveDescription {
  enum class Verdict {
    kText,        // the member was read: `text` holds its first bytes
    kNone,        // the archive was read and holds no such member
    kUnreadable,  // the archive could not be read far enough
  };
  Verdict verdict = Verdict::kUnreadable;
  std::string text;
  // "FILE_ID.DIZ" or "DESC.SDI", the member read, with kText.
  std::string_view member;
  // Why there is no text, as "damaged" or "no FILE_ID.DIZ or DESC.SDI".
  std::string reason;
};

// Whether a member's `path` names `name` (in capitals) at the archive's top
// level: after one leading "./", "/" or "\" (and a directory's trailing
// separator) it holds no "/" or "\", and it is `name` in any case.
bool NamesTopLevelMember(std::string_view path, std::string_view name);

// Reads the description member of the archive at `host_path`. Damage, a
// read error or a limit met before a FILE_ID.DIZ is found gives no text,
// even when a DESC.SDI came before. Never reports anything and never throws.
ArchiveDescription ReadArchiveDescription(Env& env, const std::string& host_path) noexcept;

}  // namespace kevra
