/* The floor of an archive's description read: a bare C loop over the archive
   library, with the same formats and the same streaming ZIP reader as KEVRA,
   reading the file by name. */
#ifndef KEVRA_BENCH_ARCHIVE_FLOOR_H
#define KEVRA_BENCH_ARCHIVE_FLOOR_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Reads at most `room` bytes of the first FILE_ID.DIZ of the archive at
   `path` into `out`; how many, or -1 when there is none or it cannot be read. */
long ArchiveFloorRead(const char* path, char* out, size_t room);

#ifdef __cplusplus
}
#endif

#endif
