// A host whose standard output and standard error take every byte and show
// none, for a conversion whose echo and reports nobody is to see.
#pragma once

#include "host/env_wrapper.h"

namespace kevra {

class SilentConsoleEnv final : public EnvWrapper {
 public:
  explicit SilentConsoleEnv(Env& target) : EnvWrapper(target) {}

  int WriteConsole(const char* /*data*/, std::size_t n, std::size_t* written) override {
    *written = n;
    return 0;
  }
  bool ConsoleIsTerminal() override { return false; }
  int WriteError(const char* /*data*/, std::size_t n, std::size_t* written) override {
    *written = n;
    return 0;
  }
  bool ErrorStreamIsTerminal() override { return false; }
};

}  // namespace kevra
