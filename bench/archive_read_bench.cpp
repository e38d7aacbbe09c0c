// Benchmark of an archive's description read: a typical ZIP file of a BBS
// upload (a read-me, a program of 60 KB and its FILE_ID.DIZ, last as an
// upload processor adds it, or first), read by KEVRA through the host and by
// a bare C loop over the archive library, each iteration another of 64 such
// files, so the figure is per archive; and by both in turn, for their ratio.
// The ZIP writer records the members' sizes behind their data, so the
// streaming reader decompresses the members before a last FILE_ID.DIZ to find
// its start.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "archive/description_member.h"
#include "archive_floor.h"
#include "host/env.h"
#include "support/archive_builder.h"
#include "support/temp_dir.h"

namespace {

constexpr int kArchives = 64;

// Text that deflates as program code and documents do, about 3 to 1.
std::string Filler(std::size_t size, std::uint32_t seed) {
  static const char* const kWords[] = {"file", "the ", "data", "\x01\x02", "sysop", "\xe9\x10", "BBS ", "mov ax,"};
  std::string text;
  while (text.size() < size) {
    seed = seed * 1664525u + 1013904223u;
    text += kWords[(seed >> 16) % 8];
    text.push_back(static_cast<char>(seed >> 24));
  }
  text.resize(size);
  return text;
}

// The archives, written once into a directory of their own.
class TypicalArchives {
 public:
  TypicalArchives() {
    for (int i = 0; i < 2 * kArchives; ++i) {
      const std::string path = dir_.Join("GAME" + std::to_string(i) + ".ZIP");
      std::vector<kevra::testing::ArchiveMember> members = {{"README.TXT", Filler(3000, i)},
                                                            {"GAME.EXE", Filler(60000, i + 1000)}};
      const kevra::testing::ArchiveMember diz = {
          "FILE_ID.DIZ", "\x1b[1;33mSUPER GAME v" + std::to_string(i) +
                             "\x1b[0m\r\nThe best game for your BBS, with\r\nsound, colours and a high score "
                             "list.\r\n\x1b[36mShareware\x1b[0m, register for more levels.\r\n"};
      members.insert(i < kArchives ? members.end() : members.begin(), diz);
      kevra::testing::WriteFileBytes(path,
                                     kevra::testing::BuildArchive(kevra::testing::ArchiveFormat::kZipDeflate, members));
      paths_.push_back(path);
    }
  }
  // The i-th archive whose FILE_ID.DIZ comes last (`first` false) or first.
  const std::string& path(std::int64_t i, bool first) const {
    return paths_[static_cast<std::size_t>(i % kArchives + (first ? kArchives : 0))];
  }

 private:
  kevra::testing::TempDir dir_;
  std::vector<std::string> paths_;
};

const TypicalArchives& Archives() {
  static const TypicalArchives archives;
  return archives;
}

void BM_ArchiveDescription(benchmark::State& state) {
  const TypicalArchives& archives = Archives();
  kevra::Env& env = kevra::PosixEnvInstance();
  std::int64_t i = 0;
  for (auto _ : state) {
    const kevra::ArchiveDescription read = kevra::ReadArchiveDescription(env, archives.path(i++, state.range(0) != 0));
    if (read.verdict != kevra::ArchiveDescription::Verdict::kText) state.SkipWithError("no description read");
    benchmark::DoNotOptimize(read.text.data());
  }
}
BENCHMARK(BM_ArchiveDescription)->ArgName("diz_first")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_ArchiveFloor(benchmark::State& state) {
  const TypicalArchives& archives = Archives();
  static char text[kevra::kMemberTextRoom];
  std::int64_t i = 0;
  for (auto _ : state) {
    if (ArchiveFloorRead(archives.path(i++, state.range(0) != 0).c_str(), text, sizeof text) <= 0) {
      state.SkipWithError("no description read");
    }
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(BM_ArchiveFloor)->ArgName("diz_first")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
  std::nth_element(values.begin(), middle, values.end());
  return *middle;
}

// KEVRA and the bare loop read the same archive in turn, in either order by
// turns, so a change in the machine's speed falls on both: the counters are
// the medians of each one's microseconds per archive and of their ratio.
void BM_ArchiveAgainstFloor(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  const TypicalArchives& archives = Archives();
  kevra::Env& env = kevra::PosixEnvInstance();
  static char text[kevra::kMemberTextRoom];
  std::vector<double> kevra_us;
  std::vector<double> floor_us;
  std::vector<double> ratios;
  std::int64_t i = 0;
  const auto read_kevra = [&](const std::string& path) {
    const Clock::time_point start = Clock::now();
    const kevra::ArchiveDescription read = kevra::ReadArchiveDescription(env, path);
    benchmark::DoNotOptimize(read.text.data());
    if (read.verdict != kevra::ArchiveDescription::Verdict::kText) state.SkipWithError("no description read");
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
  };
  const auto read_floor = [&](const std::string& path) {
    const Clock::time_point start = Clock::now();
    const long length = ArchiveFloorRead(path.c_str(), text, sizeof text);
    benchmark::DoNotOptimize(text);
    if (length <= 0) state.SkipWithError("no description read");
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
  };
  for (auto _ : state) {
    const std::string& path = archives.path(i, state.range(0) != 0);
    double k = 0;
    double f = 0;
    if (i % 2 == 0) {
      k = read_kevra(path);
      f = read_floor(path);
    } else {
      f = read_floor(path);
      k = read_kevra(path);
    }
    ++i;
    kevra_us.push_back(k);
    floor_us.push_back(f);
    ratios.push_back(k / f);
  }
  state.counters["kevra_us"] = Median(kevra_us);
  state.counters["floor_us"] = Median(floor_us);
  state.counters["ratio"] = Median(ratios);
}
BENCHMARK(BM_ArchiveAgainstFloor)->ArgName("diz_first")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
