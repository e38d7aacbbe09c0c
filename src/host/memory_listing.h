// A listing held in memory instead of a file: it takes records at their
// numbers as the record file does, keeps the first few and counts them all.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/record_sink.h"

namespace kevra {

class MemoryListing final : public RecordSink {
 public:
  // Keeps the first `kept` records; later ones are counted only.
  explicit MemoryListing(std::size_t kept) : kept_(kept) {}

  // 63 for a number below 1, as the record file refuses it.
  void WriteRecord(std::int16_t number, std::string_view record) override;

  // The records kept, in the order of their numbers.
  const std::vector<std::string>& records() const { return records_; }
  // How many records were written in all.
  int written() const { return written_; }

 private:
  std::size_t kept_;
  std::vector<std::string> records_;
  int written_ = 0;
};

}  // namespace kevra
