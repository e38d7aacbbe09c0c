// The output listing: a file of fixed-length records, each written at its
// record number at once with no buffering, held locked against other runs.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "host/env.h"
#include "host/record_sink.h"
#include "host/run_error.h"

namespace kevra {

// Record numbers are 16-bit, so a record file holds this many records at most.
inline constexpr std::int16_t kMaxRecords = 32767;

class RecordFile final : public RecordSink {
 public:
  // Why an opening wrote nothing and gave no file; the user hears that the
  // output already exists.
  enum class Refusal {
    kNone,
    kExists,       // without permission to append, the name turned out taken
    kNotAListing,  // the existing file holds something other than records
  };
  struct Opening {
    std::unique_ptr<RecordFile> file;  // set exactly when refusal is kNone
    Refusal refusal = Refusal::kNone;
  };

  // Opens `name`, keeping its contents, or creates it new under the last
  // component of `typed_name`, the spelling the user typed, without following
  // a symbolic link there (one that names nothing, or a loop of them, fails
  // with 75; a FIFO, a pipe or a socket, which takes no record at its
  // position, fails with 57 and is never opened). A regular
  // file is locked against every other opening (70 while another holds it)
  // and must still be the file the name names once locked; an existing one
  // must read as a listing of whole records. Without `may_exist`, a regular
  // file that the existence check would see is refused. A file whose owner-
  // write bit is clear is opened for reading only, whoever runs the program;
  // when read-write access is refused, write-only, then read-only access is
  // tried. An existing file that is `held_open` (the input) fails with 70, as
  // a file another reader holds: appending to it would feed the listing back in.
  static Opening Open(Env& env, std::string_view name, std::string_view typed_name, int record_length, bool may_exist,
                      const FileInfo* held_open = nullptr);

  ~RecordFile() override;
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;

  // The whole records the file holds, kMaxRecords at most: those a run
  // appends behind.
  std::int16_t WholeRecords();
  // Writes one record of exactly record_length bytes at record `number`
  // (from 1). 63 for a number below 1; 75 for a file opened for reading only;
  // 61 when the disk or the file-size limit takes less than the whole record:
  // the file is cut back to the record's start, so that it holds whole
  // records only, and is closed to the run, so later writes give 52. Both
  // carry the file-size limit as their cause when it was the limit.
  void WriteRecord(std::int16_t number, std::string_view record) override {
    // On a host that writes with the system's call, the usual record goes out
    // whole in that one call, inline; the rest of its work is out of line.
    if (system_write_ != nullptr && open_ && number >= 1 && !record.empty()) [[likely]] {
      const PendingRecord pending{static_cast<std::int64_t>(number - 1) * record_length_, record};
      const ssize_t result = system_write_(handle_, record.data(), record.size(), static_cast<off_t>(pending.offset));
      if (result == static_cast<ssize_t>(record.size())) [[likely]]
        return;
      FinishSystemWrite(pending, result);
      return;
    }
    WriteThroughHost(number, record);
  }
  void Close();
  // The host path of the file, which tells how its name is spelled on disk.
  const std::string& path() const { return path_; }
  // For a run that the error trap ends: a file this opening created that
  // holds no whole record is removed, then the file is closed. Never fails.
  void CloseAfterQuit() noexcept;
  // For a run that a stop signal ends: a file this opening created that holds
  // no whole record is removed; the file stays open. Never fails.
  void RemoveIfUnused() noexcept;

 private:
  RecordFile(Env& env, int handle, std::string path, int record_length, bool read_only, bool created);
  // A record being written, and where it goes.
  struct PendingRecord {
    std::int64_t offset;
    std::string_view record;
  };
  // The rest of a record whose first write gave `error` or took only
  // `written` bytes of it.
  [[gnu::noinline]] void FinishRecord(const PendingRecord& pending, int error, std::size_t written);
  // The rest of a record whose system write gave `result`, errno set when it is below 0.
  [[gnu::noinline]] void FinishSystemWrite(const PendingRecord& pending, ssize_t result);
  // WriteRecord through the host's WriteAt, with every refusal.
  void WriteThroughHost(std::int16_t number, std::string_view record);

  Env& env_;
  // The host's system write, null when it has none or the file is read only.
  const Env::SystemWrite system_write_;
  const int handle_;
  bool handle_held_ = true;                           // the host handle, and with it the lock, is kept
  bool open_ = true;                                  // the run may use the file
  FailureCause closed_by_ = FailureCause::kUnstated;  // why the run may no longer use it
  const std::string path_;
  const int record_length_;
  const bool read_only_;
  const bool created_;
};

}  // namespace kevra
