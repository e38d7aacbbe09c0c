// What a run is expected to show and write: console lines, the error trap's
// report and quit lines, the closing notice and list records.
#pragma once

#include <string>

namespace kevra::testing {

std::string Line(const std::string& text);  // text + CR LF
std::string Repeat(const std::string& text, int times);
// The empty line and the four lines of the closing notice.
std::string ClosingText();
// A list record as the user reads it: the text padded to 76 columns, CR, LF.
std::string Record(const std::string& text);
// The report line of the error trap for a one- or two-digit error number.
std::string Report(int error_number);
inline const std::string kQuitLine = "Too many errors, quitting!\r\n";
// A lasting failure: five reports of `error_number`, then the quit line.
std::string QuitAfterFive(int error_number);
// A full disk: 61, then four times 52 for the listing closed to the run, and
// the quit line.
std::string QuitAfterDiskFull();

// A listing an earlier run left: two whole records.
inline const std::string kEarlierListing = Record("EARLIER ONE") + Record("EARLIER TWO");

inline const std::string kUsageMessage =
    "Usage: KEVRA in.bbs out.lst (/N#-# /S#-# /T#-# /D#[-#]) [/FD:\\CD /X# /L#]\r\n";
inline const std::string kOutputExistsMessage = "The indicated output file already exist, pick another!\r\n";

}  // namespace kevra::testing
