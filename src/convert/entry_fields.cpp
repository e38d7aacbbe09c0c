// Header fields, title case and the list record layout.
#include "convert/entry_fields.h"

#include "convert/text.h"

namespace kevra {
namespace {

std::string PadOrCut(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

}  // namespace

std::string NameField(std::string_view line, std::int16_t start, std::int16_t length) {
  return UpperCase(PadOrCut(Cut(line, start, length), 13));
}

std::string SizeField(std::string_view line, std::int16_t start, std::int16_t length) {
  return Trim(Cut(line, start, length));
}

std::string DateField(std::string_view line, std::int16_t start, std::int16_t length) {
  return PadOrCut(Cut(line, start, length), 8);
}

std::string AlignedSize(std::string_view size_field) {
  std::string size(size_field);
  const std::size_t comma = size.find(',');
  if (comma != std::string::npos) size.erase(comma, 1);
  size.insert(0, 12, ' ');
  return size.substr(size.size() - 8);
}

std::string Header(std::string_view name, std::string_view aligned_size, std::string_view date) {
  std::string header;
  header.reserve(34);
  header.append(name).append(" ").append(aligned_size).append("  ").append(date).append("  ");
  return header;
}

std::string TitleCase(std::string_view description) {
  std::size_t non_capitals = 0;
  for (const char c : description) {
    if (c < 'A' || c > 'Z') ++non_capitals;
  }
  if (description.size() / 2 <= non_capitals) return std::string(description);
  std::string result = LowerCase(description);
  for (std::size_t i = 0; i < result.size(); ++i) {
    if ((i == 0 || result[i - 1] == ' ') && result[i] >= 'a' && result[i] <= 'z') {
      result[i] = static_cast<char>(result[i] - 'a' + 'A');
    }
  }
  return result;
}

std::string ListRecord(std::string_view line) {
  std::string record;
  record.reserve(78);  // one allocation per record
  record.append(line.substr(0, 76));
  record.resize(76, ' ');
  record.append("\r\n");
  return record;
}

}  // namespace kevra
