// Reading every line of a list through the run's own reader.
#include "layout/list_lines.h"

#include "convert/character_set.h"
#include "host/input_file.h"
#include "host/run_error.h"

namespace kevra {

ListText ReadListLines(Env& env, std::string_view name) {
  ListText text;
  const std::unique_ptr<InputFile> input = InputFile::Open(env, name, 0);
  try {
    // The first read tells the character set, and a list without a single
    // line, as a run's does.
    bool goes_on = false;
    const std::string head = input->Head(kCharacterSetProbeSize, &goes_on);
    if (ProbeCharacterSet(head, goes_on) == CharacterSet::kUtf8) input->ConvertUtf8Lines();
    text.utf8 = input->ConvertsUtf8Lines();
    text.lines.emplace_back(input->ReadAheadView());
    while (!input->AtEnd()) text.lines.emplace_back(input->ReadAheadView());
  } catch (const RunError& error) {
    text.error = error.number();
  }
  return text;
}

}  // namespace kevra
