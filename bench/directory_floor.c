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

enum { kRecordLength = 78, kLineLength = 76, kEchoBuffer = 32 * 1024, kReadBuffer = 64 * 1024 };

static char echo[kEchoBuffer];
static size_t echo_used;

static void write_all(int fd, const char* data, size_t n) {
  while (n > 0) {
    ssize_t r = write(fd, data, n);
    if (r <= 0) exit(3);
    data += r;
    n -= (size_t)r;
  }
}

static void flush_echo(void) {
  write_all(STDOUT_FILENO, echo, echo_used);
  echo_used = 0;
}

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

  /* The input is read through once, as any converter must. */
  int in = open(argv[1], O_RDONLY);
  if (in < 0) return 3;
  static char buffer[kReadBuffer];
  unsigned long checksum = 0;
  for (;;) {
    ssize_t got = read(in, buffer, sizeof buffer);
    if (got < 0) return 3;
    if (got == 0) break;
    checksum += (unsigned char)buffer[got - 1];
  }
  close(in);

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

  int out = open(argv[2], O_RDWR | O_CREAT, 0666);
  if (out < 0) return 3;
  char record[kRecordLength];
  memset(record, ' ', kLineLength);
  record[kLineLength] = '\r';
  record[kLineLength + 1] = '\n';
  for (long r = 1; r <= records; ++r) {
    record[(unsigned long)r % 40] = (char)('A' + (checksum + (unsigned long)r) % 26);
    if (echo_used + kLineLength + 2 > sizeof echo) flush_echo();
    memcpy(echo + echo_used, record, kRecordLength);
    echo_used += kRecordLength;
    if (pwrite(out, record, kRecordLength, (off_t)(r - 1) * kRecordLength) != kRecordLength) return 3;
  }
  flush_echo();
  return close(out) == 0 ? 0 : 3;
}
