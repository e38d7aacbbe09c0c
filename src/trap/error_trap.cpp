// Report lines and the failure limit of the error trap.
#include "trap/error_trap.h"

namespace kevra {
namespace {

constexpr std::int16_t kFailureLimit = 4;  // the fifth failure quits
constexpr const char* kQuitMessage = "Too many errors, quitting!";
constexpr std::size_t kPrintZone = 14;

// A printed number: a blank in place of the sign, the digits, one blank.
std::string PrintedNumber(int value) { return " " + std::to_string(value) + " "; }

// The 17-character report line: the number and the line reference 0 in the
// second 14-column print zone.
std::string ReportLine(int error_number) {
  std::string line = PrintedNumber(error_number);
  const std::size_t zone_start = (line.size() + kPrintZone - 1) / kPrintZone * kPrintZone;
  line.resize(zone_start, ' ');
  line += PrintedNumber(0);
  return line;
}

}  // namespace

void ErrorTrap::PrintQuietly(const std::string& line) noexcept {
  try {
    console_.PrintLine(line);
  } catch (...) {
    // A console that cannot be written leaves the trap nowhere to report.
  }
}

void ErrorTrap::Report(int error_number, FailureCause cause) {
  ++failures_;
  PrintQuietly(ReportLine(error_number));
  if (listener_ != nullptr) listener_->Failed(error_number, cause, activity_);
  if (failures_ > kFailureLimit) {
    PrintQuietly(kQuitMessage);
    throw RunAborted{error_number};
  }
}

}  // namespace kevra
