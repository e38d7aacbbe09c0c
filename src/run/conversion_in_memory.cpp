// The entry loop on a quiet console, into the in-memory listing.
#include "run/conversion_in_memory.h"

#include <memory>

#include "convert/convert_entries.h"
#include "convert/list_records.h"
#include "dirsearch/directory_search.h"
#include "host/console.h"
#include "host/input_file.h"
#include "host/record_file.h"
#include "host/silent_console_env.h"
#include "trap/error_trap.h"

namespace kevra {

// Runs the entry loop once over a list, with the console quiet and the records going to the
// caller's listing. Opening, closing and the allocation of the records go through one error trap,
// which the loop also gets in its context. The limit is set in progress before the loop starts.
void ConvertInMemory(Env& env, std::string_view name, const Options& options, MemoryListing& listing,
                     RunProgress& progress, int record_limit, int record_length) {
  // Console, input and directory search are built on this environment, so it is declared before
  // them and destroyed after them.
  SilentConsoleEnv quiet(env);
  Console console(quiet);
  ErrorTrap trap(console);
  auto records = trap.Act([] { return std::make_unique<ListRecords>(); });
  const std::unique_ptr<InputFile> input = trap.Act([&] { return InputFile::Open(quiet, name, record_length); });
  DirectorySearch directory_search(quiet);
  ConversionContext context{.columns = options.columns,
                            .directory_path = options.directory_path,
                            .lists_entries_without_description = options.lists_entries_without_description,
                            .input = *input,
                            .output = listing,
                            .console = console,
                            .trap = trap,
                            .records = *records,
                            .record_start = 0,
                            .directory_search = directory_search,
                            .progress = progress};
  // A limit of 5 is passed on as 5; 0 or less becomes kMaxRecords.
  progress.set_record_limit(record_limit > 0 ? record_limit : kMaxRecords);
  progress.LoopStarted(0);
  ConvertEntries(context);
  // Closed here, not left to the destructor, so that an error on closing reaches the trap.
  trap.Act([&] { input->Close(); });
}

}  // namespace kevra
