// The entry loop: turns the input file list into list records.
#pragma once

#include <cstdint>
#include <string_view>

#include "convert/column_layout.h"
#include "convert/list_records.h"
#include "convert/run_progress.h"
#include "dirsearch/directory_search.h"
#include "host/console.h"
#include "host/input_file.h"
#include "host/record_sink.h"
#include "trap/error_trap.h"

namespace kevra {

// What the entry loop works on; all of it is owned by the run sequence.
struct ConversionContext {
  const ColumnLayout& columns;
  std::string_view directory_path;         // the "/F" directory, ending with "\"; empty without it
  bool lists_entries_without_description;  // "/E"
  InputFile& input;
  RecordSink& output;  // the listing, on disk or held in memory
  Console& console;
  ErrorTrap& trap;
  ListRecords& records;       // the current entry's, built by the wrap
  std::int16_t record_start;  // whole records the output already holds
  DirectorySearch& directory_search;
  RunProgress& progress;  // counts for the summary; asks whether to stop
  // With /A and /F: the host that the archives in the "/F" directory are
  // read through; null otherwise, and then no archive is ever opened.
  Env* archive_host = nullptr;
  // The line (record) the first entry begins at, from 1; the lines before it
  // are read and passed over.
  std::int32_t first_line = 1;
};

// Converts every entry of the input from the first line on, writing each list line as a record
// behind the existing ones and echoing it; returns when the input is
// exhausted, or before the next record once a stop signal has come.
void ConvertEntries(ConversionContext& context);

}  // namespace kevra
