// Archives built by the tests themselves with the archive library's writer,
// in memory or straight into a file, so that no archive comes from elsewhere.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kevra::testing {

enum class ArchiveFormat {
  kZipDeflate,
  kZipStore,
  kZipEncrypted,  // every member encrypted (traditional PKWARE), deflated
  kSevenZip,
  kTarGzip,
  kTarBzip2,
};

struct ArchiveMember {
  enum class Kind { kFile, kDirectory, kSymbolicLink };
  std::string path;
  std::string data;  // the file's bytes, or where the link points
  Kind kind = Kind::kFile;
};

// The bytes of an archive holding `members` in this order.
std::string BuildArchive(ArchiveFormat format, const std::vector<ArchiveMember>& members);

// Writes a ZIP file whose one member, FILE_ID.DIZ, is `text` (shorter than
// 64 KiB) followed by `zeros` zero bytes, deflated: a member of a gigabyte
// takes less than 7 MB, and the zeros are never held or deflated whole.
void WriteZipBomb(const std::string& path, const std::string& text, std::int64_t zeros);

}  // namespace kevra::testing
