// Writing test archives with the archive library.
#include "support/archive_builder.h"

#include <archive.h>
#include <archive_entry.h>
#include <zlib.h>

#include <algorithm>
#include <stdexcept>

#include "support/temp_dir.h"

namespace kevra::testing {
namespace {

void Check(int result, struct archive* archive, const char* what) {
  if (result >= ARCHIVE_WARN) return;
  throw std::runtime_error(std::string(what) + ": " + archive_error_string(archive));
}

void SetFormat(struct archive* archive, ArchiveFormat format) {
  switch (format) {
    case ArchiveFormat::kZipDeflate: Check(archive_write_set_format_zip(archive), archive, "zip"); break;
    case ArchiveFormat::kZipStore:
      Check(archive_write_set_format_zip(archive), archive, "zip");
      Check(archive_write_set_format_option(archive, "zip", "compression", "store"), archive, "store");
      break;
    case ArchiveFormat::kZipEncrypted:
      Check(archive_write_set_format_zip(archive), archive, "zip");
      Check(archive_write_set_format_option(archive, "zip", "encryption", "zipcrypt"), archive, "encryption");
      Check(archive_write_set_passphrase(archive, "secret"), archive, "passphrase");
      break;
    case ArchiveFormat::kSevenZip: Check(archive_write_set_format_7zip(archive), archive, "7z"); break;
    case ArchiveFormat::kTarGzip:
      Check(archive_write_set_format_pax_restricted(archive), archive, "tar");
      Check(archive_write_add_filter_gzip(archive), archive, "gzip");
      break;
    case ArchiveFormat::kTarBzip2:
      Check(archive_write_set_format_pax_restricted(archive), archive, "tar");
      Check(archive_write_add_filter_bzip2(archive), archive, "bzip2");
      break;
  }
}

void WriteMember(struct archive* archive, const ArchiveMember& member) {
  struct archive_entry* entry = archive_entry_new();
  archive_entry_set_pathname(entry, member.path.c_str());
  archive_entry_set_mtime(entry, 760000000, 0);
  switch (member.kind) {
    case ArchiveMember::Kind::kFile:
      archive_entry_set_filetype(entry, AE_IFREG);
      archive_entry_set_perm(entry, 0644);
      archive_entry_set_size(entry, static_cast<la_int64_t>(member.data.size()));
      break;
    case ArchiveMember::Kind::kDirectory:
      archive_entry_set_filetype(entry, AE_IFDIR);
      archive_entry_set_perm(entry, 0755);
      break;
    case ArchiveMember::Kind::kSymbolicLink:
      archive_entry_set_filetype(entry, AE_IFLNK);
      archive_entry_set_perm(entry, 0777);
      archive_entry_set_symlink(entry, member.data.c_str());
      break;
  }
  const int header = archive_write_header(archive, entry);
  archive_entry_free(entry);
  Check(header, archive, "header");
  if (member.kind == ArchiveMember::Kind::kFile && !member.data.empty()) {
    if (archive_write_data(archive, member.data.data(), member.data.size()) < 0) Check(ARCHIVE_FATAL, archive, "data");
  }
}

// Collects the writer's output in a string.
la_ssize_t Collect(struct archive* /*archive*/, void* bytes, const void* data, size_t size) {
  static_cast<std::string*>(bytes)->append(static_cast<const char*>(data), size);
  return static_cast<la_ssize_t>(size);
}

}  // namespace

std::string BuildArchive(ArchiveFormat format, const std::vector<ArchiveMember>& members) {
  std::string bytes;
  struct archive* archive = archive_write_new();
  SetFormat(archive, format);
  // The writer pads the last block of a tar file; nothing more.
  archive_write_set_bytes_in_last_block(archive, 1);
  Check(archive_write_open(archive, &bytes, nullptr, &Collect, nullptr), archive, "open");
  for (const ArchiveMember& member : members) WriteMember(archive, member);
  Check(archive_write_close(archive), archive, "close");
  archive_write_free(archive);
  return bytes;
}

void WriteZipBomb(const std::string& path, const std::string& text, std::int64_t zeros) {
  // The deflate stream is written bit by bit, least significant first: a
  // stored block with the text, then one block of the fixed codes holding a
  // zero byte and copies of 258 bytes at distance 1, each of 13 bits, so
  // that no deflater has to go through the zeros.
  std::string deflated;
  std::uint32_t bits = 0;
  int held = 0;
  const auto put = [&](std::uint32_t value, int count) {
    bits |= value << held;
    held += count;
    while (held >= 8) {
      deflated.push_back(static_cast<char>(bits & 0xFF));
      bits >>= 8;
      held -= 8;
    }
  };
  // A Huffman code goes in from its first bit on.
  const auto put_code = [&](std::uint32_t code, int count) {
    for (int i = count - 1; i >= 0; --i) put((code >> i) & 1U, 1);
  };
  put(0, 3);  // a stored block, not the last
  put(0, 5);  // to the byte boundary
  const auto length = static_cast<std::uint16_t>(text.size());
  put(length, 16);
  put(static_cast<std::uint16_t>(~length), 16);
  deflated += text;
  put(1, 1);  // the last block,
  put(1, 2);  // of the fixed codes
  std::int64_t left = zeros;
  const auto literal_zero = [&] { put_code(0x30, 8); };
  literal_zero();
  --left;
  for (; left >= 258; left -= 258) {
    put_code(0xC5, 8);  // length 258
    put_code(0, 5);     // distance 1
  }
  for (; left > 0; --left) literal_zero();
  put_code(0, 7);  // the end of the block
  put(0, 7);

  uLong crc = crc32(0, reinterpret_cast<const Bytef*>(text.data()), static_cast<uInt>(text.size()));
  const std::string megabyte(std::size_t{1} << 20, '\0');
  const uLong zero_crc = crc32(0, reinterpret_cast<const Bytef*>(megabyte.data()), 1U << 20);
  for (left = zeros; left > 0; left -= 1 << 20) {
    const auto part = static_cast<std::size_t>(std::min<std::int64_t>(left, 1 << 20));
    const uLong part_crc =
        part == megabyte.size() ? zero_crc : crc32(0, reinterpret_cast<const Bytef*>(megabyte.data()), part);
    crc = crc32_combine(crc, part_crc, static_cast<z_off_t>(part));
  }

  std::string zip;
  const auto le = [&](std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) zip.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
  };
  const std::string name = "FILE_ID.DIZ";
  const std::uint64_t size = text.size() + static_cast<std::uint64_t>(zeros);
  const auto common = [&] {
    le(20, 2);    // version needed
    le(0, 2);     // flags
    le(8, 2);     // deflated
    le(0, 2);     // time
    le(0x21, 2);  // 1 January 1980
    le(crc, 4);
    le(deflated.size(), 4);
    le(size, 4);
    le(name.size(), 2);
    le(0, 2);  // no extra field
  };
  le(0x04034b50, 4);
  common();
  zip += name;
  zip += deflated;
  const std::size_t directory = zip.size();
  le(0x02014b50, 4);
  le(20, 2);  // made by
  common();
  le(0, 2);  // no comment
  le(0, 2);  // disk
  le(0, 2);  // internal attributes
  le(0, 4);  // external attributes
  le(0, 4);  // the local header's offset
  zip += name;
  const std::size_t directory_size = zip.size() - directory;
  le(0x06054b50, 4);
  le(0, 4);  // disks
  le(1, 2);
  le(1, 2);
  le(directory_size, 4);
  le(directory, 4);
  le(0, 2);
  WriteFileBytes(path, zip);
}

}  // namespace kevra::testing
