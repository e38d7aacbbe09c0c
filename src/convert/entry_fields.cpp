// Header fields, title case and the list record layout.
#include "convert/entry_fields.h"

#include <algorithm>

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

void ApplyTitleCase(std::string& description) {
  std::size_t non_capitals = 0;
  for (const char c : description) {
    if (c < 'A' || c > 'Z') ++non_capitals;
  }
  if (description.size() / 2 <= non_capitals) return;
  char before = ' ';  // the first character is capitalised like one after a blank
  for (char& c : description) {
    const bool capital = before == ' ';
    before = c;
    if (capital && c >= 'a' && c <= 'z') {
      c = static_cast<char>(c - 'a' + 'A');
    } else if (!capital && c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c - 'A' + 'a');
    }
  }
}

ListRecordBytes ListRecord(std::string_view line) {
  ListRecordBytes record;
  const std::string_view text = line.substr(0, kListLineWidth);
  std::copy(text.begin(), text.end(), record.begin());
  std::fill(record.begin() + static_cast<std::ptrdiff_t>(text.size()), record.begin() + kListLineWidth, ' ');
  record[kListLineWidth] = '\r';
  record[kListLineWidth + 1] = '\n';
  return record;
}

}  // namespace kevra
