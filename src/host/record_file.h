// The output listing: a file of fixed-length records, each written at its
// record number at once with no buffering.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "host/env.h"

namespace kevra {

class RecordFile {
 public:
  // Opens or creates `name` (keeping its contents); a file that is created
  // gets the last component of `typed_name`, the spelling the user typed.
  // When read-write access is refused it tries write-only, then read-only.
  // An existing file that is `held_open` (the input) fails with 70, as a file
  // another reader holds: appending to it would feed the listing back in.
  static std::unique_ptr<RecordFile> Open(Env& env, std::string_view name, std::string_view typed_name,
                                          int record_length, const FileInfo* held_open = nullptr);

  ~RecordFile();
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;

  std::int64_t Length();
  // Writes one record of exactly record_length bytes at record `number`
  // (from 1). 63 for a number below 1; 61 when the disk takes less than the
  // whole record, which also closes the file so later writes give 52.
  void WriteRecord(std::int16_t number, std::string_view record);
  void Close();

 private:
  RecordFile(Env& env, int handle, int record_length, bool read_only);

  Env& env_;
  int handle_;
  bool open_ = true;
  const int record_length_;
  const bool read_only_;
};

}  // namespace kevra
