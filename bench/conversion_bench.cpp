// Benchmark of a whole conversion in the process: the list that
// KEVRA_BENCH_LIST names converted into a listing held in memory, and the one
// KEVRA_BENCH_RECORD_LIST names read as records of 73 bytes, so that the
// program's own work shows without the system's writes.
#include <benchmark/benchmark.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "convert/run_progress.h"
#include "host/env.h"
#include "host/memory_listing.h"
#include "run/conversion_in_memory.h"
#include "run/options.h"

namespace {

// The list's directory becomes the working one, so that the conversion opens
// it by its name, as a run does.
void BM_ConvertWholeList(benchmark::State& state, const char* variable, int record_length) {
  const char* const path = std::getenv(variable);
  if (path == nullptr) {
    const std::string why = std::string(variable) + " names no list (KEEP=1 bench/run_whole.sh leaves them)";
    state.SkipWithError(why.c_str());
    return;
  }
  const std::filesystem::path list(path);
  std::filesystem::current_path(list.parent_path().empty() ? "." : list.parent_path());
  std::string name = list.filename().string();
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const kevra::Options options = kevra::ParseCommandTail("IN.BBS OUT.LST /N1-12 /S14-8 /T23-8 /D32");
  kevra::Env& env = kevra::PosixEnvInstance();
  int records = 0;
  for (auto _ : state) {
    kevra::RunProgress progress(env);
    kevra::MemoryListing listing(0);
    kevra::ConvertInMemory(env, name, options, listing, progress, 0, record_length);
    records = listing.written();
    benchmark::DoNotOptimize(records);
  }
  state.counters["records"] = records;
}

BENCHMARK_CAPTURE(BM_ConvertWholeList, lines, "KEVRA_BENCH_LIST", 0)->Unit(benchmark::kMillisecond);
// The record-mode list of bench/run_whole.sh has records of 73 bytes.
BENCHMARK_CAPTURE(BM_ConvertWholeList, records_73, "KEVRA_BENCH_RECORD_LIST", 73)->Unit(benchmark::kMillisecond);

}  // namespace
