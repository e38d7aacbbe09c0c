/* The floor of a whole run with sizes and dates from a directory: the floor's
   reading and writes, one reading of the directory, one fstatat per search and,
   when asked, one fstat of the directory per search as well. */
#define _XOPEN_SOURCE 700
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include "floor_run.h"

static int by_folded_name(const void* a, const void* b) {
  return strcasecmp(*(const char* const*)a, *(const char* const*)b);
}

/* The directory's names, read once and sorted without regard to case, so
   that a search finds its file's spelling by a binary search. */
static char** names;
static size_t name_count;

static void read_directory(int directory) {
  DIR* d = fdopendir(dup(directory));
  if (d == NULL) exit(3);
  size_t room = 1024;
  names = malloc(room * sizeof *names);
  struct dirent* e;
  while ((e = readdir(d)) != NULL) {
    if (strcmp(e->d_name, ".") == 0 || strcmp(e->d_name, "..") == 0) continue;
    if (name_count == room) names = realloc(names, (room *= 2) * sizeof *names);
    if (names == NULL) exit(3);
    names[name_count++] = strdup(e->d_name);
  }
  closedir(d);
  qsort(names, name_count, sizeof *names, by_folded_name);
}

/* One search: the spelling on disk of `name`, then its stat. */
static unsigned long search(int directory, const char* name, int stat_directory) {
  struct stat st;
  if (stat_directory && fstat(directory, &st) != 0) exit(3);
  char** found = bsearch(&name, names, name_count, sizeof *names, by_folded_name);
  if (found == NULL) return 0;
  if (fstatat(directory, *found, &st, 0) != 0) return 0;
  return (unsigned long)st.st_size + (unsigned long)st.st_mtime;
}

int main(int argc, char** argv) {
  if (argc != 6 && argc != 7) {
    fprintf(stderr, "usage: kevra_directory_floor IN OUT RECORDS DIRECTORY NAMES [stat-directory]\n");
    return 2;
  }
  const long records = strtol(argv[3], NULL, 10);
  const int stat_directory = argc == 7;

  unsigned long checksum = read_through(argv[1]);

  /* The names searched for, one a line: the list's entries, read off it beforehand. */
  FILE* wanted = fopen(argv[5], "r");
  if (wanted == NULL) return 3;
  int directory = open(argv[4], O_RDONLY | O_DIRECTORY);
  if (directory < 0) return 3;
  read_directory(directory);
  char name[256];
  while (fgets(name, sizeof name, wanted) != NULL) {
    name[strcspn(name, "\n")] = '\0';
    checksum += search(directory, name, stat_directory);
  }
  fclose(wanted);
  close(directory);

  return write_records(argv[2], records, checksum);
}
