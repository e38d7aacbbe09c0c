// Explanations of the error numbers, by the work that met them.
#include "run/report_explanations.h"

#include "host/dos_path.h"
#include "host/run_error.h"

namespace kevra {
namespace {

// Converting counts as input work because its activity stands for reading the list; echoing and
// writing a record have operations of their own. FileOf relies on this to pick the name that a
// message shows.
bool IsInputWork(Operation operation) {
  return operation == Operation::kLookingUpInput || operation == Operation::kOpeningInput ||
         operation == Operation::kConvertingEntries || operation == Operation::kClosingInput;
}

// Unlike IsInputWork this covers writing a record, so a caller with special words for that
// operation must test for it before asking here.
bool IsListingWork(Operation operation) {
  switch (operation) {
    case Operation::kLookingUpListing:
    case Operation::kCreatingListing:
    case Operation::kOpeningListing:
    case Operation::kMeasuringListing:
    case Operation::kWritingRecord:
    case Operation::kClosingListing: return true;
    default: return false;
  }
}

// Work on standard output, which has no file name: FileOf gives an empty name for it, and a device
// I/O error is put down to standard output.
bool IsConsoleWork(Operation operation) {
  return operation == Operation::kStarting || operation == Operation::kEchoing ||
         operation == Operation::kPrintingMessage;
}

// The two look-ups are left out on purpose: a wild card may find a file there, and it becomes an
// error once a file is to be opened or created by that name.
bool IsOpening(Operation operation) {
  return operation == Operation::kOpeningInput || operation == Operation::kCreatingListing ||
         operation == Operation::kOpeningListing;
}

// The name of the file the work is done on.
std::string FileOf(const Activity& activity, const FileNames& names) {
  if (IsInputWork(activity.operation)) return names.input;
  if (IsListingWork(activity.operation)) return names.listing;
  return {};
}

// "creating the listing OUT.LST", "writing record 12 of the listing OUT.LST", ...
std::string WorkPhrase(const Activity& activity, const std::string& file) {
  // A record number below 1 is the counter wrapped past the last one.
  const std::string record =
      activity.record >= 1 ? "record " + std::to_string(activity.record) : "a record after record 32,767";
  // The switch has no default, so a compiler that checks enumerations can point out an operation
  // added without a phrase; the return behind it serves a value outside the list.
  switch (activity.operation) {
    case Operation::kStarting: return "starting the run";
    case Operation::kLookingUpInput: return "looking up the input list " + file;
    case Operation::kOpeningInput: return "opening the input list " + file;
    case Operation::kLookingUpListing: return "looking up the listing " + file;
    case Operation::kCreatingListing: return "creating the listing " + file;
    case Operation::kOpeningListing: return "opening the listing " + file;
    case Operation::kMeasuringListing: return "measuring the listing " + file;
    case Operation::kConvertingEntries: return "reading the input list " + file;
    // Echoing names the record but no file, since `file` is empty for console work.
    case Operation::kEchoing: return "echoing " + record + " on standard output";
    case Operation::kWritingRecord: return "writing " + record + " of the listing " + file;
    case Operation::kClosingInput: return "closing the input list " + file;
    case Operation::kClosingListing: return "closing the listing " + file;
    case Operation::kPrintingMessage: return "writing a message on standard output";
  }
  return "running";
}

// Expects that at least one of the two values is out of range. The start is tested first, so with
// a start of 0 and a length of -1 the message speaks of the column, and the length is blamed only
// when the start is good.
std::string FieldProblem(std::string_view option, std::string_view field, std::int16_t start, std::int16_t length) {
  if (start < 1) {
    return "the " + std::string(field) + " field " + std::string(option) + " starts in column " +
           std::to_string(start) + ", but columns count from 1";
  }
  return "the " + std::string(field) + " field " + std::string(option) + " has the length " + std::to_string(length) +
         ", but a length cannot be below 0";
}

// Error 5 while converting: an option that no text cut can follow, or a text
// that grew past the limit.
std::string IllegalCut(const Options* options, const std::string& work) {
  // The options may be null, as Narrator::Failed passes them before they are known; the columns
  // cannot be blamed then and the length limit is named.
  if (options != nullptr) {
    // The fields are tried in the order /N, /S, /T and /D, and the first one out of range is
    // reported alone. The limits are a start of at least 1 and a length of at least 0, so a length
    // of 0 passes.
    if (options->columns.name_start < 1 || options->columns.name_length < 0) {
      return FieldProblem("/N", "name", options->columns.name_start, options->columns.name_length);
    }
    if (options->columns.size_start < 1 || options->columns.size_length < 0) {
      return FieldProblem("/S", "size", options->columns.size_start, options->columns.size_length);
    }
    if (options->columns.date_start < 1 || options->columns.date_length < 0) {
      return FieldProblem("/T", "date", options->columns.date_start, options->columns.date_length);
    }
    // The description column has a higher limit than the fields: 1 is refused too, and a missing
    // /D lands here if its default is below 2.
    if (options->columns.description_column < 2) return "the description column /D is missing or below 2";
  }
  // Reached when all the columns are in range, which leaves a text that grew too long as the
  // explanation.
  return work + ": a line, or a description gathered from its continuation lines, is longer than 32,767 characters";
}

// Error 64: which rule the name breaks.
std::string BadName(const Activity& activity, const std::string& file) {
  // The rules are tried from the most definite to the least: a bad character, a misplaced colon, a
  // wild card in an opening, and at last the length, which is concluded from the others not
  // applying rather than measured.
  for (const char c : file) {
    // Plain `char` may be signed; without this cast a byte above 127 could turn negative and be
    // reported as a control character.
    const auto code = static_cast<unsigned char>(c);
    if (code < 32) return "the name holds a control character (code " + std::to_string(code) + ")";
    if (kRefusedNameCharacters.find(c) != std::string_view::npos) {
      return "the character " + std::string(1, c) + " cannot stand in a file name";
    }
  }
  for (std::size_t i = 0; i < file.size(); ++i) {
    // The colon at index 1 passes when the name has a drive: in "C:A:B" that one is accepted and
    // the one at index 3 is reported.
    if (file[i] == ':' && !(i == 1 && HasDrive(file))) return "a colon can only follow a leading drive letter";
  }
  // Limited to openings, because in a look-up the wild card is not what made the name bad.
  if (IsOpening(activity.operation) && file.find_first_of("*?") != std::string::npos) {
    return "a wild card (* or ?) can find a file but cannot open it; write its name in full";
  }
  return "the name, or a part of it, is too long for the system";
}

// A listing is said to be held by another run and an input list by another program; work on
// neither has no name to show and gets the general sentence.
std::string HeldElsewhere(const Activity& activity, const std::string& file) {
  if (IsListingWork(activity.operation)) return "the listing " + file + " is in use by another run";
  if (IsInputWork(activity.operation)) return "the input list " + file + " is in use by another program";
  return "the file is in use by another program";
}

std::string DriveProblem(const std::string& file) {
  // C: is accepted in both cases, as it stands for the host's tree; another letter, as in
  // "D:OUT.LST", is named as a missing drive. A name without a drive falls to the general
  // sentence.
  if (HasDrive(file) && file[0] != 'C' && file[0] != 'c') {
    return "there is no drive " + file.substr(0, 2) + " here; C: stands for the host's file tree";
  }
  return "the device does not exist";
}

std::string AccessRefused(const Activity& activity, FailureCause cause) {
  // The loop is tested before the kind of work, since it lies in the name itself and advice about
  // permissions would mislead.
  if (cause == FailureCause::kLinkLoop) return "the name is a loop of symbolic links, which names no file";
  // Must stand before the listing test below, which also holds for writing a record and would give
  // the more general advice.
  if (activity.operation == Operation::kWritingRecord) return "the listing is read-only; allow writing to it";
  if (IsListingWork(activity.operation)) return "the system refuses writing there; check the permissions";
  if (IsInputWork(activity.operation)) return "the system refuses reading it; check its permissions";
  return "the system refuses access";
}

// A directory where a file was to be: nothing was created or opened, so no work is named.
std::string IsADirectory(const Activity& activity, const std::string& file, const std::string& work) {
  // The listing and input answers are whole sentences that leave `work` out; it is used just for
  // work that belongs to neither file.
  if (IsListingWork(activity.operation)) {
    return "the listing " + file + " is a directory, which cannot hold records; name a file for the listing";
  }
  if (IsInputWork(activity.operation)) return "the input list " + file + " is a directory, not a file list";
  return work + ": that name is a directory's";
}

// Error 57 for a listing that takes bytes only in order: what it is, as far
// as the work tells.
std::string NoPositions(const Activity& activity) {
  // While a record is being written the kind of file is described more loosely, with a terminal
  // among the examples; for other work the three kinds are named outright.
  if (activity.operation == Operation::kWritingRecord) {
    return "the listing cannot take records at their positions, as a terminal, a FIFO, a pipe or a socket cannot; "
           "name a regular file";
  }
  return "it is a FIFO, a pipe or a socket, which cannot take records at their positions; name a regular file";
}

// What follows the "error N (meaning): " part.
std::string Explanation(int error_number, FailureCause cause, const Activity& activity, const Options* options,
                        const FileNames& names) {
  const std::string file = FileOf(activity, names);
  // Built for every number, as most answers begin with it; those that are full sentences of their
  // own, such as the field problems and the clashes with standard output, leave it out.
  std::string work = WorkPhrase(activity, file);
  const Operation operation = activity.operation;
  switch (error_number) {
    case err::kIllegalFunctionCall:
      // The same number has two readings: while converting, a column option may be at fault, so
      // IllegalCut looks through the options; elsewhere a text that grew too long is named.
      if (operation == Operation::kConvertingEntries) return IllegalCut(options, work);
      return work + ": a text would grow past 32,767 characters";
    case err::kOutOfStringSpace: return work + ": the memory ran out";
    case err::kDeviceFault: return work + ": the device reported a write fault";
    case err::kBadFileNumber:
      // For a record write this number is explained by an earlier event, the closing of the
      // listing, and the cause tells whether the file-size limit or a full disk led to it.
      if (operation != Operation::kWritingRecord) return work + ": the file is not open";
      if (cause == FailureCause::kFileSizeLimit) {
        return work + ": the listing was closed when it reached the file-size limit";
      }
      return work + ": the listing was closed when its disk filled up";
    case err::kFileNotFound: return work + ": the file went away after it was looked up";
    case err::kDeviceIoError:
      // Console work is settled before the cause is looked at, so that the answer speaks of
      // standard output and not of a file.
      if (IsConsoleWork(operation)) return work + ": standard output cannot be written";
      if (cause == FailureCause::kNoPositions) return work + ": " + NoPositions(activity);
      return work + ": the device reported a read fault or another failure";
    case err::kDiskFull:
      // A process limit and a full disk arrive under one number; the cause separates them, because
      // the user has to raise the limit in one case and free space in the other.
      if (cause == FailureCause::kFileSizeLimit) {
        return work + ": the listing reached the file-size limit set for this process (ulimit -f); the records " +
               "written before stay";
      }
      return work + ": the disk is full; the records written before stay";
    case err::kInputPastEnd: return work + ": the list holds no line at all";
    case err::kBadRecordNumber: return work + ": the listing holds 32,767 records, the most it can take";
    case err::kBadFileName: return work + ": " + BadName(activity, file);
    case err::kTooManyFiles: return work + ": no file handle is free, or the directory has no room for another entry";
    case err::kDeviceUnavailable: return work + ": " + DriveProblem(file);
    case err::kPermissionDenied:
      // The first three causes are clashes between files of this run, where the work matters less
      // than which name to change; any cause without a case here gets the broad wording of the
      // default.
      switch (cause) {
        case FailureCause::kSameAsInput:
          return "the listing " + file + " is the input list itself, which cannot take its own records; name another";
        case FailureCause::kSameAsConsole:
          return "the listing " + file +
                 " is standard output itself, which would put the console text among its records; send standard "
                 "output elsewhere";
        case FailureCause::kInputIsConsole:
          return "the input list " + file +
                 " is standard output itself, which would put the console text behind its entries for the run to "
                 "read again; send standard output elsewhere";
        case FailureCause::kHeldElsewhere: return HeldElsewhere(activity, file);
        case FailureCause::kReadOnlyDisk: return work + ": its disk is read-only";
        default: return work + ": the file is busy or locked, or its disk is read-only";
      }
    case err::kDiskNotReady: return work + ": the drive holds no medium or is not ready";
    case err::kDiskMediaError: return work + ": the system does not recognise the disk's medium";
    case err::kPathFileAccessError:
      // A directory has to be caught before AccessRefused, which has no words for it and would
      // speak of permissions.
      if (cause == FailureCause::kIsDirectory) return IsADirectory(activity, file, work);
      return work + ": " + AccessRefused(activity, cause);
    case err::kPathNotFound: return work + ": its directory does not exist";
    // For a number without a case the work phrase stands alone, next to the "run-time error" that
    // ErrorMeaning gives for it.
    default: return work;
  }
}

}  // namespace

// The views point at string literals, so they stay valid for the whole run. A number explained in
// Explanation needs its entry here too, or the line calls it a plain run-time error.
std::string_view ErrorMeaning(int error_number) {
  switch (error_number) {
    case err::kIllegalFunctionCall: return "illegal function call";
    case err::kOutOfStringSpace: return "out of string space";
    case err::kDeviceFault: return "device fault";
    case err::kBadFileNumber: return "bad file name or number";
    case err::kFileNotFound: return "file not found";
    case err::kDeviceIoError: return "device I/O error";
    case err::kDiskFull: return "disk full";
    case err::kInputPastEnd: return "input past end of file";
    case err::kBadRecordNumber: return "bad record number";
    case err::kBadFileName: return "bad file name";
    case err::kTooManyFiles: return "too many files";
    case err::kDeviceUnavailable: return "device unavailable";
    case err::kPermissionDenied: return "permission denied";
    case err::kDiskNotReady: return "disk not ready";
    case err::kDiskMediaError: return "disk-media error";
    case err::kPathFileAccessError: return "path/file access error";
    case err::kPathNotFound: return "path not found";
    default: return "run-time error";
  }
}

std::string ExplainReport(int error_number, FailureCause cause, const Activity& activity, const Options* options,
                          const FileNames& names) {
  // With /N starting in column 0, error 5 while converting reads "error 5 (illegal function call):
  // the name field /N starts in column 0, but columns count from 1".
  return "error " + std::to_string(error_number) + " (" + std::string(ErrorMeaning(error_number)) +
         "): " + Explanation(error_number, cause, activity, options, names);
}

}  // namespace kevra
