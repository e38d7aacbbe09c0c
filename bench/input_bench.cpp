// Benchmark of the line reader: a whole generated list of about 5 MB read
// through InputFile, in line mode and in record mode; throughput is file bytes.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

#include "host/env.h"
#include "host/input_file.h"

namespace {

constexpr int kRecordLength = 80;

// A list of entries of one first line and four continuation lines, each line
// padded to 78 characters and ended by CR LF so both modes read the same file.
class ListFile {
 public:
  ListFile() {
    char pattern[] = "/tmp/kevrabenchXXXXXX";
    if (mkdtemp(pattern) == nullptr) std::abort();
    directory_ = pattern;
    path_ = directory_ + "/LIST.BBS";
    std::ofstream out(path_, std::ios::binary);
    std::int64_t written = 0;
    for (int entry = 0; written < 5'000'000; ++entry) {
      std::string line = "FILE" + std::to_string(entry) + ".ZIP";
      line.resize(13, ' ');
      line += "123,456 03-15-94 Great new game for all, part " + std::to_string(entry);
      written += Put(out, line);
      for (int k = 0; k < 4; ++k) {
        written += Put(out, std::string(31, ' ') + "continued description text, more words");
      }
    }
    size_ = written;
  }
  ~ListFile() {
    unlink(path_.c_str());
    rmdir(directory_.c_str());
  }
  const std::string& path() const { return path_; }
  std::int64_t size() const { return size_; }

 private:
  static std::int64_t Put(std::ofstream& out, std::string line) {
    line.resize(kRecordLength - 2, ' ');
    line += "\r\n";
    out << line;
    return static_cast<std::int64_t>(line.size());
  }

  std::string directory_;
  std::string path_;
  std::int64_t size_ = 0;
};

const ListFile& TheList() {
  static const ListFile list;
  return list;
}

// Reads the whole list the way the entry loop does: end test, then read.
void BM_ReadWholeList(benchmark::State& state) {
  const ListFile& list = TheList();
  const int record_length = static_cast<int>(state.range(0));
  for (auto _ : state) {
    auto input = kevra::InputFile::Open(kevra::PosixEnvInstance(), list.path(), record_length);
    std::size_t lines = 0;
    std::string_view line = input->ReadAheadView();
    while (!input->AtEnd()) {
      // As a view of the reader's buffer, as the entry loop reads.
      line = input->ReadAheadView();
      benchmark::DoNotOptimize(line);
      ++lines;
    }
    benchmark::DoNotOptimize(lines);
    input->Close();
  }
  state.SetBytesProcessed(state.iterations() * list.size());
}

BENCHMARK(BM_ReadWholeList)->ArgName("record_length")->Arg(0)->Arg(kRecordLength);

}  // namespace
