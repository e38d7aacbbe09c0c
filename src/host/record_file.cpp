// Opening, writing and closing the output record file.
#include "host/record_file.h"

#include <cerrno>

#include "host/dos_path.h"
#include "host/error_numbers.h"
#include "host/run_error.h"

namespace kevra {
namespace {

bool IsRefusal(int error) { return error == EACCES || error == EPERM; }

}  // namespace

std::unique_ptr<RecordFile> RecordFile::Open(Env& env, std::string_view name, std::string_view typed_name,
                                             int record_length, const FileInfo* held_open) {
  CheckFileName(name, NameUse::kOpen);
  const ResolvedName resolved = ResolveName(env, name, HostOp::kCreate);
  std::string path;
  switch (resolved.status) {
    case ResolvedName::Status::kNoSuchDrive: throw RunError(err::kDeviceUnavailable);
    case ResolvedName::Status::kDirectoryMissing: throw RunError(err::kPathNotFound);
    case ResolvedName::Status::kFound: path = resolved.Path(); break;
    case ResolvedName::Status::kLeafMissing: path = JoinHostPath(resolved.directory, LastComponent(typed_name)); break;
  }
  if (held_open != nullptr && resolved.status == ResolvedName::Status::kFound) {
    FileInfo info;
    const int error = env.Stat(path, &info);
    if (error != 0 && error != ENOENT) ThrowHostError(HostOp::kCreate, error);
    if (error == 0 && SameFile(info, *held_open)) throw RunError(err::kPermissionDenied, FailureCause::kSameAsInput);
  }
  int handle = -1;
  const int first_error = env.Open(path, OpenMode::kReadWriteCreate, &handle);
  if (first_error == 0) return std::unique_ptr<RecordFile>(new RecordFile(env, handle, record_length, false));
  if (!IsRefusal(first_error)) ThrowHostError(HostOp::kCreate, first_error);
  int error = env.Open(path, OpenMode::kWriteOnlyCreate, &handle);
  if (error == 0) return std::unique_ptr<RecordFile>(new RecordFile(env, handle, record_length, false));
  if (!IsRefusal(error)) ThrowHostError(HostOp::kCreate, error);
  error = env.Open(path, OpenMode::kRead, &handle);
  if (error == 0) return std::unique_ptr<RecordFile>(new RecordFile(env, handle, record_length, true));
  // The refusal is what the user needs to hear, not why the last fallback failed.
  ThrowHostError(HostOp::kCreate, first_error);
}

RecordFile::RecordFile(Env& env, int handle, int record_length, bool read_only)
    : env_(env), handle_(handle), record_length_(record_length), read_only_(read_only) {}

RecordFile::~RecordFile() {
  if (open_) env_.Close(handle_);
}

std::int64_t RecordFile::Length() {
  if (!open_) throw RunError(err::kBadFileNumber);
  std::int64_t length = 0;
  const int error = env_.Length(handle_, &length);
  if (error != 0) ThrowHostError(HostOp::kOther, error);
  return length;
}

void RecordFile::WriteRecord(std::int16_t number, std::string_view record) {
  if (!open_) throw RunError(err::kBadFileNumber);
  if (number < 1) throw RunError(err::kBadRecordNumber);
  if (read_only_) throw RunError(err::kPathFileAccessError);
  const std::int64_t offset = static_cast<std::int64_t>(number - 1) * record_length_;
  std::size_t done = 0;
  while (done < record.size()) {
    std::size_t written = 0;
    int error = env_.WriteAt(handle_, offset + static_cast<std::int64_t>(done), record.data() + done,
                             record.size() - done, &written);
    if (error == 0 && written == 0) error = ENOSPC;
    if (error == ENOSPC || error == EDQUOT) {
      env_.Close(handle_);
      open_ = false;
      throw RunError(err::kDiskFull);
    }
    if (error != 0) ThrowHostError(HostOp::kWrite, error);
    done += written;
  }
}

void RecordFile::Close() {
  // The handle is gone even when close reports an error, so a retried close
  // has nothing left to do.
  if (!open_) return;
  const int error = env_.Close(handle_);
  open_ = false;
  if (error != 0) ThrowHostError(HostOp::kOther, error);
}

}  // namespace kevra
