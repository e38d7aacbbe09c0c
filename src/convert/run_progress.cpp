// Counting entries, records and cut descriptions.
#include "convert/run_progress.h"

#include <algorithm>

#include "convert/entry_fields.h"

namespace kevra {

void RunProgress::LoopStarted(std::int16_t record_start) {
  loop_started_ = true;
  first_record_ = static_cast<std::int16_t>(record_start + 1);
}

void RunProgress::EntryBegun(std::string_view header, int line) {
  std::string_view name = header.substr(0, kNameWidth);
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
  // Only a summary asks for the name, so every entry's is kept with a plain copy.
  std::copy(name.begin(), name.end(), entry_name_.begin());
  entry_name_length_ = name.size();
  entry_line_ = line;
}

void RunProgress::EntryDone(std::string_view header, std::int16_t line_count, bool description_cut) {
  records_of_entry_ = 0;
  if (line_count <= 0) return;
  ++entries_;
  if (!description_cut) return;
  ++cut_descriptions_;
  if (cut_names_.size() >= kNamesShown) return;
  std::string_view name = header.substr(0, kNameWidth);
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  cut_names_.emplace_back(name);
}

}  // namespace kevra
