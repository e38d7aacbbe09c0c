// The signals that ask a run to stop (SIGINT, SIGTERM, SIGHUP): a handler that
// only notes which one came, and the ending by that signal once the run is tidy.
#pragma once

#include <csignal>

namespace kevra {

// Installs the handler for each stop signal the program was not started with
// ignored (a job started with SIGHUP ignored keeps it ignored).
void InstallStopHandlers();

// The stop signal that has come, or 0 while none has.
int ReceivedStopSignal() noexcept;
// Where the handler notes it, for a poll that reads it from memory.
const volatile std::sig_atomic_t* StopSignalNote() noexcept;

// Ends the program by `signal_number` with its default action, so that the
// shell sees 128 plus its number; returns only if the signal cannot end it.
void EndBySignal(int signal_number) noexcept;

// "SIGINT", "SIGTERM", "SIGHUP", or "a signal" for any other.
const char* StopSignalName(int signal_number);

}  // namespace kevra
