// Program entry: hands the command tail to the run sequence on the real host.
#include <csignal>

#include "host/env.h"
#include "run/options.h"
#include "run/run_sequence.h"

int main(int argc, char** argv) {
  // A closed pipe on standard output is reported as a write error, not a signal.
  std::signal(SIGPIPE, SIG_IGN);
  // A write past the file-size limit is reported as a full disk, not a signal.
  std::signal(SIGXFSZ, SIG_IGN);
  const std::string tail = kevra::CommandTailFromArguments(argc, argv);
  return kevra::RunSequence(kevra::PosixEnvInstance(), tail);
}
