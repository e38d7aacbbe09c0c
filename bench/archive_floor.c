/* The bare loop over the archive library that an archive's description read
   is measured against. */
#include "archive_floor.h"

#include <archive.h>
#include <archive_entry.h>
#include <strings.h>

/* Opens the archive with a fixed set of formats and filters, walks its members in order until
   one's whole name matches without regard to case, and copies that member's data into the caller's
   buffer, with no terminator added. */
long ArchiveFloorRead(const char* path, char* out, size_t room) {
  struct archive* a = archive_read_new();
  struct archive_entry* entry;
  long got = -1;
  archive_read_support_format_zip_streamable(a);
  archive_read_support_format_lha(a);
  archive_read_support_format_rar(a);
  archive_read_support_format_rar5(a);
  archive_read_support_format_7zip(a);
  archive_read_support_format_cab(a);
  archive_read_support_format_tar(a);
  archive_read_support_filter_gzip(a);
  archive_read_support_filter_bzip2(a);
  if (archive_read_open_filename(a, path, 65536) == ARCHIVE_OK) {
    while (archive_read_next_header(a, &entry) >= ARCHIVE_WARN) {
      const char* name = archive_entry_pathname(entry);
      if (name == NULL || strcasecmp(name, "FILE_ID.DIZ") != 0) continue;
      /* Zero rather than -1 once the member is found, so an empty description differs from a
         missing one. */
      got = 0;
      while ((size_t)got < room) {
        const la_ssize_t n = archive_read_data(a, out + got, room - (size_t)got);
        if (n <= 0) break;
        got += (long)n;
      }
      break;
    }
  }
  archive_read_free(a);
  return got;
}
