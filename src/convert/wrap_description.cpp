// Line breaking of a cleaned description into justified list lines stored in
// the line table.
#include "convert/wrap_description.h"

#include <algorithm>
#include <array>
#include <new>

#include "convert/justify_line.h"
#include "host/run_error.h"

namespace kevra {

namespace {

constexpr std::size_t kHeaderWidth = 34;
// A blank this many columns from the line start may still close the line.
constexpr std::size_t kBreakWindow = kWrapWidth + 1;

// The wrap never stops an entry: an action that fails is simply left out.
template <typename Action>
void AttemptQuietly(Action&& action) {
  try {
    action();
  } catch (const RunError&) {
  } catch (const std::bad_alloc&) {
  }
}

// Puts the prefix and the wrapped line into the slot in one assignment, so a
// failed store leaves the slot as it was.
void StoreLine(std::string& slot, std::string_view prefix, const WrappedLine& line) {
  std::array<char, kHeaderWidth + kWrapWidth> buffer{};
  const auto end = std::copy(prefix.begin(), prefix.end(), buffer.begin());
  const std::string_view wrapped = line.View();
  std::copy(wrapped.begin(), wrapped.end(), end);
  slot.assign(buffer.data(), prefix.size() + wrapped.size());
}

}  // namespace

std::int16_t WrapDescription(std::string_view text, std::string_view header, LineTable& lines) {
  std::string cleaned;
  // Each stored line takes at most kBreakWindow characters, so the text
  // beyond that many for every slot can never be shown; two more tell
  // whether any was left over.
  AttemptQuietly([&] { cleaned = CleanDescription(text, kMaxListLines * kBreakWindow + 2); });

  static constexpr std::string_view kIndent = "                                  ";
  static_assert(kIndent.size() == kHeaderWidth);
  const std::string_view first_prefix = header.substr(0, kHeaderWidth);

  const std::string_view clean_view = cleaned;
  const std::size_t length = clean_view.size();
  int share = 0;
  std::int16_t line_number = 0;
  std::size_t start = 0;  // zero-based line start
  // Lines past the last stored slot would never be shown, so breaking stops there.
  while (length > start + 1 && line_number < kMaxListLines) {
    // Every blank inside the window is accepted; the last one ends the line.
    const std::string_view window = clean_view.substr(start, kBreakWindow);
    const std::size_t line_end = start + window.rfind(' ');
    const auto blanks = static_cast<int>(std::count(window.begin(), window.end(), ' '));

    WrappedLine line;
    std::size_t next_start = 0;
    if (blanks == 0) {
      // A word longer than the line is cut at full width and goes on in the next line.
      const std::string_view piece = clean_view.substr(start, kWrapWidth);
      std::copy(piece.begin(), piece.end(), line.chars.begin());
      line.length = piece.size();
      next_start = start + kWrapWidth;
    } else {
      line = JustifyLine(clean_view.substr(start, line_end - start), blanks - 1, share);
      next_start = line_end + 1;
    }

    ++line_number;
    std::string& slot = lines.slots[static_cast<std::size_t>(line_number)];
    AttemptQuietly([&] { StoreLine(slot, line_number == 1 ? first_prefix : kIndent, line); });
    start = next_start;
  }
  lines.description_cut = length > start + 1;
  return line_number;
}

}  // namespace kevra
