/* The floor of a whole run: reads the input once and does only the writes a
   listing cannot avoid, one 78-byte record at its position per list line and
   the buffered echo of its 76 characters. */
#define _XOPEN_SOURCE 700
#include <stdio.h>
#include <stdlib.h>

#include "floor_run.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    fprintf(stderr, "usage: kevra_floor IN OUT RECORDS\n");
    return 2;
  }
  const long records = strtol(argv[3], NULL, 10);

  return write_records(argv[2], records, read_through(argv[1]));
}
