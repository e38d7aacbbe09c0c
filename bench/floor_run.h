/* What every floor program does: read the input through once, then write the
   records a listing cannot avoid, each at its position, with the buffered echo. */
#ifndef KEVRA_BENCH_FLOOR_RUN_H
#define KEVRA_BENCH_FLOOR_RUN_H

#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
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

/* Reads the file through, as any converter must; a checksum of what was read
   keeps the reading from being optimised away. Exits with 3 on failure. */
static unsigned long read_through(const char* path) {
  int in = open(path, O_RDONLY);
  if (in < 0) exit(3);
  static char buffer[kReadBuffer];
  unsigned long checksum = 0;
  for (;;) {
    ssize_t got = read(in, buffer, sizeof buffer);
    if (got < 0) exit(3);
    if (got == 0) break;
    checksum += (unsigned char)buffer[got - 1];
  }
  close(in);
  return checksum;
}

/* Writes `records` records of 78 bytes at their positions in `path`, each
   echoed; the records' bytes depend on `checksum`. Returns the exit code. */
static int write_records(const char* path, long records, unsigned long checksum) {
  int out = open(path, O_RDWR | O_CREAT, 0666);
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

#endif
