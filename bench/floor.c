/* The floor of a whole run: reads the input once and does only the writes a
   listing cannot avoid, one 78-byte record at its position per list line and
   the buffered echo of its 76 characters. */
#define _XOPEN_SOURCE 700
#include <fcntl.h>
#include <stdio.h>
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

int main(int argc, char** argv) {
  if (argc != 4) {
    fprintf(stderr, "usage: kevra_floor IN OUT RECORDS\n");
    return 2;
  }
  const long records = strtol(argv[3], NULL, 10);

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
