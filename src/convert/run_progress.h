// What the entry loop has done so far, for the summary line, and whether a
// stop signal, or a limit of records, asks it to end after the record being
// written.
#pragma once

#include <array>
#include <csignal>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "convert/archive_findings.h"
#include "convert/list_findings.h"
#include "host/env.h"

namespace kevra {

class RunProgress {
 public:
  static constexpr std::size_t kNamesShown = 3;

  explicit RunProgress(Env& env) : env_(env), stop_note_(env.StopSignalNote()) {}

  // True once a stop signal has come, or once the records of the limit are
  // written; asks the host until a signal has come. Inline, as the entry
  // loop asks before every record.
  [[gnu::always_inline]] bool StopRequested() {
    if (records_ >= record_limit_) return true;
    if (stop_signal_ == 0) stop_signal_ = stop_note_ != nullptr ? *stop_note_ : env_.StopSignal();
    return stop_signal_ != 0;
  }
  // The loop ends once this many records are written (0: no limit).
  void set_record_limit(int records) { record_limit_ = records > 0 ? records : kNoRecordLimit; }
  int stop_signal() const { return stop_signal_; }

  void LoopStarted(std::int16_t record_start);
  // An entry's header is built: `header` starts with the name as listed, and
  // `line` is the number of the entry's first line.
  void EntryBegun(std::string_view header, int line);
  void RecordWritten(std::int16_t record_number) {
    if (records_ == 0) first_record_ = record_number;
    ++records_;
    ++records_of_entry_;
  }
  // After every record of an entry is written: `header` starts with the name
  // as listed; an entry of no lines is not counted.
  void EntryDone(std::string_view header, std::int16_t line_count, bool description_cut);

  bool loop_started() const { return loop_started_; }
  int entries() const { return entries_; }
  int records() const { return records_; }
  std::int16_t first_record() const { return first_record_; }
  // The entry begun last: the number of its first line and its name, trimmed.
  int entry_line() const { return entry_line_; }
  std::string_view entry_name() const { return {entry_name_.data(), entry_name_length_}; }
  // Some records of an entry are written, but not all of them.
  bool entry_in_part() const { return records_of_entry_ > 0; }
  int cut_descriptions() const { return cut_descriptions_; }
  // The names of the first kNamesShown entries whose description was cut.
  const std::vector<std::string>& cut_names() const { return cut_names_; }
  // What the list held that the listing does not show.
  ListFindings& findings() { return findings_; }
  const ListFindings& findings() const { return findings_; }
  // What the descriptions from archives gave.
  ArchiveFindings& archive_findings() { return archive_findings_; }
  const ArchiveFindings& archive_findings() const { return archive_findings_; }

 private:
  Env& env_;
  int stop_signal_ = 0;
  // No run writes this many records, so no limit is one more test.
  static constexpr int kNoRecordLimit = std::numeric_limits<int>::max();
  const volatile std::sig_atomic_t* const stop_note_;  // null: the host is asked
  int record_limit_ = kNoRecordLimit;
  bool loop_started_ = false;
  int entries_ = 0;
  int records_ = 0;
  int records_of_entry_ = 0;
  int entry_line_ = 0;
  std::array<char, 13> entry_name_{};  // room for a header's name column
  std::size_t entry_name_length_ = 0;
  std::int16_t first_record_ = 0;
  int cut_descriptions_ = 0;
  std::vector<std::string> cut_names_;
  ListFindings findings_;
  ArchiveFindings archive_findings_;
};

}  // namespace kevra
