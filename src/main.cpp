// Program entry: makes the standard descriptors safe, answers --help,
// --version and --layout, or hands the command tail to the run sequence on
// the real host and ends by a stop signal that came.
#include <csignal>

#include "host/env.h"
#include "host/standard_streams.h"
#include "host/stop_signals.h"
#include "run/help_text.h"
#include "run/layout_request.h"
#include "run/options.h"
#include "run/run_sequence.h"

int main(int argc, char** argv) {
  // A closed standard descriptor would be taken by the first file opened, and
  // the echo would land in it; a run that cannot prevent that does nothing.
  if (!kevra::OpenClosedStandardStreams()) return kevra::kExitRefused;
  // A closed pipe on standard output is reported as a write error, not a signal.
  std::signal(SIGPIPE, SIG_IGN);
  // A write past the file-size limit is reported as a full disk, not a signal.
  std::signal(SIGXFSZ, SIG_IGN);
  kevra::Env& env = kevra::PosixEnvInstance();
  if (const auto answered = kevra::AnswerInformationRequest(env, argc, argv)) return *answered;
  if (const auto answered = kevra::AnswerLayoutRequest(env, argc, argv)) return *answered;
  kevra::InstallStopHandlers();
  const std::string tail = kevra::CommandTailFromArguments(argc, argv);
  const int exit_code = kevra::RunSequence(env, tail);
  if (const int signal_number = kevra::ReceivedStopSignal(); signal_number != 0) kevra::EndBySignal(signal_number);
  return exit_code;
}
