// The stop-signal handler and the ending by a signal's default action.
#include "host/stop_signals.h"

#include <signal.h>

#include <csignal>

namespace kevra {
namespace {

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

// The one piece of process-wide state the stop needs: the handler can do
// nothing safely but store a number, and the run polls it between records.
volatile std::sig_atomic_t received_stop_signal = 0;

void NoteStopSignal(int signal_number) { received_stop_signal = signal_number; }

}  // namespace

void InstallStopHandlers() {
  for (const int signal_number : kStopSignals) {
    struct sigaction current {};
    if (::sigaction(signal_number, nullptr, &current) != 0 || current.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = NoteStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(signal_number, &action, nullptr);
  }
}

int ReceivedStopSignal() noexcept { return received_stop_signal; }

const volatile std::sig_atomic_t* StopSignalNote() noexcept { return &received_stop_signal; }

void EndBySignal(int signal_number) noexcept {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  ::sigaction(signal_number, &action, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal_number);
  ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
  ::raise(signal_number);
}

const char* StopSignalName(int signal_number) {
  switch (signal_number) {
    case SIGINT: return "SIGINT";
    case SIGTERM: return "SIGTERM";
    case SIGHUP: return "SIGHUP";
    default: return "a signal";
  }
}

}  // namespace kevra
