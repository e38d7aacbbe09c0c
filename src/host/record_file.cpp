// Opening, writing and closing the output record file.
#include "host/record_file.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <new>
#include <span>
#include <utility>

#include "host/dos_path.h"
#include "host/error_numbers.h"
#include "host/file_lookup.h"
#include "host/listing_check.h"
#include "host/name_to_open.h"
#include "host/run_error.h"

namespace kevra {
namespace {

// How often one opening opens again because the name changed under it; a
// name that keeps changing belongs to a file another program keeps busy.
constexpr int kOpeningRounds = 8;

// A directory cannot hold records, and a FIFO or socket is never opened: it
// could hold the opening until a reader comes, and would hand the records on
// in the order written, not at their positions.
void RefuseKindThatTakesNoRecords(FileInfo::Type type) {
  if (type == FileInfo::Type::kDirectory) throw RunError(err::kPathFileAccessError, FailureCause::kIsDirectory);
  if (type == FileInfo::Type::kStream) throw RunError(err::kDeviceIoError, FailureCause::kNoPositions);
}

// Same file, or no way to tell (a host that knows no file identities).
bool StillTheSame(const FileInfo& opened, const FileInfo& named) {
  return opened.inode == 0 || SameFile(opened, named);
}

// Removes `path` when it still names the file open on `handle` and that file
// holds fewer than `record_length` bytes: no whole record.
void RemoveWhenEmpty(Env& env, int handle, const std::string& path, int record_length) noexcept {
  try {
    FileInfo opened;
    FileInfo named;
    if (env.StatHandle(handle, &opened) != 0 || opened.size >= record_length) return;
    if (env.Stat(path, &named) != 0 || !SameFile(opened, named)) return;
    env.RemoveFile(path);
  } catch (const std::bad_alloc&) {
    // Nothing is left to report to; the file stays.
  }
}

void CloseQuietly(Env& env, int handle) noexcept {
  try {
    env.Close(handle);
  } catch (const std::bad_alloc&) {
    // The handle is gone either way.
  }
}

// A handle of an opening still under way: closed when the opening fails or
// opens again. A file the opening made is removed first, so that the retry
// does not meet it as an existing file, unless another run took it over.
class PendingHandle {
 public:
  PendingHandle(Env& env, int handle, const std::string& path, int record_length, bool made)
      : env_(env), handle_(handle), path_(path), record_length_(record_length), made_(made) {}
  ~PendingHandle() {
    if (handle_ < 0) return;
    if (made_) RemoveWhenEmpty(env_, handle_, path_, record_length_);
    CloseQuietly(env_, handle_);
  }
  PendingHandle(const PendingHandle&) = delete;
  PendingHandle& operator=(const PendingHandle&) = delete;

  int handle() const { return handle_; }
  void TakenOver() { made_ = false; }
  int Release() { return std::exchange(handle_, -1); }

 private:
  Env& env_;
  int handle_;
  const std::string& path_;
  const int record_length_;
  bool made_;
};

// Takes the lock that keeps every other run out until the file is closed.
void TakeLock(Env& env, PendingHandle& pending) {
  const int error = env.LockExclusive(pending.handle());
  // A file system that knows no locks cannot be shared safely by anyone; the
  // run goes on as it would without them.
  if (error == 0 || IsLockUnsupported(error)) return;
  // The file is the other run's now, even one this opening made.
  if (IsLockHeld(error)) pending.TakenOver();
  ThrowHostError(HostOp::kCreate, error);
}

// Opens an existing file for writing when its owner-write bit allows it: the
// read-only attribute, whoever runs the program. Access that is refused is
// asked for again in the next mode: read-write, write-only, then read-only.
// 0 or the errno to report.
int OpenExisting(Env& env, const std::string& path, bool owner_writable, int* handle, bool* read_only) {
  static constexpr std::array kModes = {OpenMode::kReadWrite, OpenMode::kWriteOnly, OpenMode::kRead};
  const std::span<const OpenMode> modes = owner_writable ? std::span(kModes) : std::span(kModes).last(1);
  int first_error = 0;
  for (const OpenMode mode : modes) {
    const int error = env.Open(path, mode, handle);
    *read_only = mode == OpenMode::kRead;
    if (error == 0) return 0;
    if (first_error == 0) first_error = error;
    if (!IsAccessRefused(error) && mode != OpenMode::kRead) return error;
  }
  // The refusal is what the user needs to hear, not why the last fallback failed.
  return first_error;
}

// The host path an opening opens, and whether a file is there to keep: the
// existing file the name names, or the name to create it under.
struct ListingPath {
  std::string path;
  bool exists = false;
};

ListingPath LocateListing(Env& env, std::string_view name, std::string_view typed_name) {
  // The name is looked up before anything is opened.
  const ResolvedName resolved = ResolveNameToOpen(env, name, HostOp::kOther);
  if (resolved.status == ResolvedName::Status::kFound) return {resolved.Path(), true};
  return {JoinHostPath(resolved.directory, LastComponent(typed_name)), false};
}

// The file one round of an opening got a handle on.
struct Obtained {
  int handle = -1;
  bool read_only = false;
  bool created = false;
};

// How a step of a round ends: the round goes on, a new round starts because
// the name changed under it, or the opening is refused.
enum class StepEnd { kGoOn, kOpenAgain, kRefused };

// The opening of a listing, round by round: each round gets a handle on what
// the name names, or on a file made new under it, and then makes sure, once
// the file is locked, that it is still that file and one a run may append to.
class ListingOpening {
 public:
  ListingOpening(Env& env, std::string_view name, std::string_view typed_name, int record_length, bool may_exist,
                 const FileInfo* held_open)
      : env_(env), name_(name), record_length_(record_length), may_exist_(may_exist), held_open_(held_open) {
    ListingPath located = LocateListing(env, name, typed_name);
    path_ = std::move(located.path);
    exists_ = located.exists;
  }

  const std::string& path() const { return path_; }
  RecordFile::Refusal refusal() const { return refusal_; }

  // One round; when it goes on to the end, `obtained` holds the file the
  // opening gives.
  StepEnd Round(Obtained* obtained) {
    if (const StepEnd end = Obtain(obtained); end != StepEnd::kGoOn) return end;
    PendingHandle pending(env_, obtained->handle, path_, record_length_, obtained->created);
    if (const StepEnd end = Confirm(pending, obtained); end != StepEnd::kGoOn) return end;
    obtained->handle = pending.Release();
    return StepEnd::kGoOn;
  }

 private:
  // Gets a handle on the file the round opens.
  StepEnd Obtain(Obtained* obtained) { return exists_ ? OpenNamed(obtained) : Create(obtained); }

  // Locks the file open on `pending` and checks it; `obtained` learns
  // whether the file is open for reading only.
  StepEnd Confirm(PendingHandle& pending, Obtained* obtained) {
    const bool create = obtained->created;
    if (create) TakeLock(env_, pending);
    FileInfo opened;
    if (const int error = env_.StatHandle(pending.handle(), &opened)) ThrowHostError(HostOp::kCreate, error);
    RefuseKindThatTakesNoRecords(opened.type);
    // Devices are written as they are: no lock, nothing to check.
    const bool regular = opened.type == FileInfo::Type::kRegular;
    if (regular) {
      if (!create) TakeLock(env_, pending);
      if (const StepEnd end = CheckLocked(pending.handle(), opened, create); end != StepEnd::kGoOn) return end;
    }
    // The file this opening made is writable through its handle whatever the
    // umask gave it.
    obtained->read_only = obtained->read_only || (regular && !create && !opened.owner_writable);
    return StepEnd::kGoOn;
  }

  StepEnd Create(Obtained* obtained) {
    obtained->created = true;
    const int error = env_.Open(path_, OpenMode::kCreateNew, &obtained->handle);
    // Another run made it in between, or a link holds the name.
    if (IsNameTaken(error)) return OpenAgain(/*exists=*/true, /*taken_at_creation=*/true);
    if (error != 0) ThrowHostError(HostOp::kCreate, error);
    return StepEnd::kGoOn;
  }

  StepEnd OpenNamed(Obtained* obtained) {
    FileInfo info;
    const int error = env_.Stat(path_, &info);
    if (IsMissingEntry(error)) {
      // A name that creation finds taken but that names no file is a
      // symbolic link to nowhere; it is never followed out of the directory.
      if (taken_at_creation_) throw RunError(err::kPathFileAccessError);
      return OpenAgain(/*exists=*/false, /*taken_at_creation=*/false);
    }
    if (error != 0) ThrowHostError(HostOp::kCreate, error);
    RefuseKindThatTakesNoRecords(info.type);
    const bool regular = info.type == FileInfo::Type::kRegular;
    if (!may_exist_ && regular && FindNormalFile(env_, name_)) return Refuse(RecordFile::Refusal::kExists);
    const int open_error =
        OpenExisting(env_, path_, info.owner_writable || !regular, &obtained->handle, &obtained->read_only);
    if (IsMissingEntry(open_error)) return OpenAgain(/*exists=*/false, /*taken_at_creation=*/false);
    if (open_error != 0) ThrowHostError(HostOp::kCreate, open_error);
    return StepEnd::kGoOn;
  }

  // The checks of a regular file once it is locked.
  StepEnd CheckLocked(int handle, const FileInfo& opened, bool create) {
    FileInfo named;
    const int error = env_.Stat(path_, &named);
    if (error != 0 && !IsMissingEntry(error)) ThrowHostError(HostOp::kCreate, error);
    if (error != 0 || !StillTheSame(opened, named)) {
      // The file was moved or removed before the lock was taken: the run
      // opens what the name names now.
      return OpenAgain(/*exists=*/error == 0, /*taken_at_creation=*/false);
    }
    if (!create && !CouldBeListing(env_, handle, opened.size, record_length_, kMaxRecords)) {
      return Refuse(RecordFile::Refusal::kNotAListing);
    }
    if (held_open_ != nullptr && SameFile(opened, *held_open_)) {
      throw RunError(err::kPermissionDenied, FailureCause::kSameAsInput);
    }
    return StepEnd::kGoOn;
  }

  // Ends the round so that the next one opens what the name names now.
  StepEnd OpenAgain(bool exists, bool taken_at_creation) {
    exists_ = exists;
    taken_at_creation_ = taken_at_creation;
    return StepEnd::kOpenAgain;
  }

  StepEnd Refuse(RecordFile::Refusal refusal) {
    refusal_ = refusal;
    return StepEnd::kRefused;
  }

  Env& env_;
  const std::string_view name_;
  const int record_length_;
  const bool may_exist_;
  const FileInfo* const held_open_;
  std::string path_;
  bool exists_ = false;
  // A creation found the name taken, and no round since has seen it change.
  bool taken_at_creation_ = false;
  RecordFile::Refusal refusal_ = RecordFile::Refusal::kNone;
};

}  // namespace

RecordFile::Opening RecordFile::Open(Env& env, std::string_view name, std::string_view typed_name, int record_length,
                                     bool may_exist, const FileInfo* held_open) {
  ListingOpening opening(env, name, typed_name, record_length, may_exist, held_open);
  for (int round = 0; round < kOpeningRounds; ++round) {
    Obtained obtained;
    const StepEnd end = opening.Round(&obtained);
    if (end == StepEnd::kOpenAgain) continue;
    if (end == StepEnd::kRefused) return {nullptr, opening.refusal()};
    return {std::unique_ptr<RecordFile>(new RecordFile(env, obtained.handle, opening.path(), record_length,
                                                       obtained.read_only, obtained.created)),
            Refusal::kNone};
  }
  throw RunError(err::kPermissionDenied);
}

RecordFile::RecordFile(Env& env, int handle, std::string path, int record_length, bool read_only, bool created)
    : env_(env),
      system_write_(read_only ? nullptr : env.SystemPositionedWrite()),
      handle_(handle),
      path_(std::move(path)),
      record_length_(record_length),
      read_only_(read_only),
      created_(created) {}

RecordFile::~RecordFile() {
  if (handle_held_) CloseQuietly(env_, handle_);
}

std::int16_t RecordFile::WholeRecords() {
  if (!open_) throw RunError(err::kBadFileNumber, closed_by_);
  std::int64_t length = 0;
  const int error = env_.Length(handle_, &length);
  if (error != 0) ThrowHostError(HostOp::kOther, error);
  return static_cast<std::int16_t>(std::min<std::int64_t>(length / record_length_, kMaxRecords));
}

void RecordFile::FinishSystemWrite(const PendingRecord& pending, ssize_t result) {
  if (result >= 0) {
    FinishRecord(pending, 0, static_cast<std::size_t>(result));
    return;
  }
  // As the host's WriteAt does: a write a signal interrupted is made again.
  int error = errno;
  std::size_t written = 0;
  if (error == EINTR) {
    error = env_.WriteAt(handle_, pending.offset, pending.record.data(), pending.record.size(), &written);
  }
  FinishRecord(pending, error, written);
}

void RecordFile::WriteThroughHost(std::int16_t number, std::string_view record) {
  // The usual record goes out whole in its first write. What the rest of a
  // write that falls short needs is kept in memory, so this one keeps few
  // registers.
  if (open_ && !read_only_ && number >= 1 && !record.empty()) [[likely]] {
    const PendingRecord pending{static_cast<std::int64_t>(number - 1) * record_length_, record};
    std::size_t written = 0;
    const int error = env_.WriteAt(handle_, pending.offset, record.data(), record.size(), &written);
    if (error == 0 && written == pending.record.size()) [[likely]]
      return;
    FinishRecord(pending, error, written);
    return;
  }
  if (!open_) throw RunError(err::kBadFileNumber, closed_by_);
  if (number < 1) throw RunError(err::kBadRecordNumber);
  if (read_only_) throw RunError(err::kPathFileAccessError);
}

void RecordFile::FinishRecord(const PendingRecord& pending, int error, std::size_t written) {
  const std::int64_t offset = pending.offset;
  const std::string_view record = pending.record;
  std::size_t done = 0;
  for (;;) {
    // A write that takes nothing, and names no error, has found no room either.
    const bool took_nothing = error == 0 && written == 0;
    if (took_nothing || IsOutOfRoom(error)) {
      // What went in of this record is cut off again, so the listing holds
      // whole records only; should the cut fail, the next run with /O writes
      // over the bytes. The handle stays with the file until the run ends.
      env_.Truncate(handle_, offset);
      open_ = false;
      const RunError full = took_nothing ? RunError(err::kDiskFull) : HostError(HostOp::kWrite, error);
      closed_by_ = full.cause();
      throw full;
    }
    if (error != 0) ThrowHostError(HostOp::kWrite, error);
    done += written;
    if (done >= record.size()) return;
    written = 0;
    error = env_.WriteAt(handle_, offset + static_cast<std::int64_t>(done), record.data() + done, record.size() - done,
                         &written);
  }
}

void RecordFile::Close() {
  // The handle is gone even when close reports an error, so a retried close
  // has nothing left to do; a file the disk-full failure closed to the run
  // closes without a word.
  if (!handle_held_) return;
  handle_held_ = false;
  const bool was_open = std::exchange(open_, false);
  const int error = env_.Close(handle_);
  if (error != 0 && was_open) ThrowHostError(HostOp::kOther, error);
}

void RecordFile::CloseAfterQuit() noexcept {
  if (!handle_held_) return;
  if (created_) RemoveWhenEmpty(env_, handle_, path_, record_length_);
  handle_held_ = false;
  open_ = false;
  CloseQuietly(env_, handle_);
}

void RecordFile::RemoveIfUnused() noexcept {
  if (handle_held_ && created_) RemoveWhenEmpty(env_, handle_, path_, record_length_);
}

}  // namespace kevra
