// Line and record reading of the input file list.
#include "host/input_file.h"

#include "host/dos_path.h"
#include "host/error_numbers.h"
#include "host/run_error.h"

namespace kevra {
namespace {

constexpr std::size_t kBufferSize = 64 * 1024;
constexpr int kCarriageReturn = 13;
constexpr int kLineFeed = 10;
constexpr int kEndOfText = 26;  // Ctrl-Z

}  // namespace

std::unique_ptr<InputFile> InputFile::Open(Env& env, std::string_view name, int record_length) {
  CheckFileName(name, NameUse::kOpen);
  const ResolvedName resolved = ResolveName(env, name, HostOp::kOpenForReading);
  switch (resolved.status) {
    case ResolvedName::Status::kNoSuchDrive: throw RunError(err::kDeviceUnavailable);
    case ResolvedName::Status::kDirectoryMissing: throw RunError(err::kPathNotFound);
    case ResolvedName::Status::kLeafMissing: throw RunError(err::kFileNotFound);
    case ResolvedName::Status::kFound: break;
  }
  int handle = -1;
  const int error = env.Open(resolved.Path(), OpenMode::kRead, &handle);
  if (error != 0) ThrowHostError(HostOp::kOpenForReading, error);
  return std::unique_ptr<InputFile>(new InputFile(env, handle, record_length));
}

InputFile::InputFile(Env& env, int handle, int record_length)
    : env_(env), handle_(handle), record_length_(record_length), buffer_(kBufferSize) {}

InputFile::~InputFile() {
  if (open_) env_.Close(handle_);
}

void InputFile::Close() {
  // The handle is gone even when close reports an error, so a retried close
  // has nothing left to do.
  if (!open_) return;
  const int error = env_.Close(handle_);
  open_ = false;
  if (error != 0) ThrowHostError(HostOp::kOther, error);
}

int InputFile::ByteAt(std::int64_t offset) {
  if (offset < buffer_start_ || offset >= buffer_start_ + static_cast<std::int64_t>(buffer_size_)) {
    if (!open_) throw RunError(err::kBadFileNumber);
    std::size_t got = 0;
    const int error = env_.ReadAt(handle_, offset, buffer_.data(), buffer_.size(), &got);
    if (error != 0) {
      buffer_size_ = 0;
      ThrowHostError(HostOp::kOther, error);
    }
    buffer_start_ = offset;
    buffer_size_ = got;
    if (got == 0) return -1;
  }
  return static_cast<unsigned char>(buffer_[static_cast<std::size_t>(offset - buffer_start_)]);
}

std::string InputFile::ReadAhead() { return record_length_ > 0 ? ReadRecord() : ReadLine(); }

bool InputFile::AtEnd() {
  if (record_length_ > 0) return short_read_;
  const int next = ByteAt(offset_);
  return next < 0 || next == kEndOfText;
}

std::string InputFile::ReadLine() {
  std::int64_t at = offset_;
  int c = ByteAt(at);
  if (c < 0 || c == kEndOfText) throw RunError(err::kInputPastEnd);
  std::string line;
  bool after_kept_line_feed = false;
  for (;; c = ByteAt(at)) {
    if (c < 0 || c == kEndOfText) break;  // the Ctrl-Z itself is never consumed
    ++at;
    if (c == 0) continue;
    if (c == kCarriageReturn && !after_kept_line_feed) {
      if (ByteAt(at) == kLineFeed) ++at;
      break;
    }
    after_kept_line_feed = (c == kLineFeed);
    if (line.size() == kMaxText) throw RunError(err::kIllegalFunctionCall);
    line.push_back(static_cast<char>(c));
  }
  offset_ = at;
  return line;
}

std::string InputFile::ReadRecord() {
  const std::size_t length = static_cast<std::size_t>(record_length_);
  std::string record(length, '\0');
  std::size_t filled = 0;
  while (filled < length) {
    const int c = ByteAt(offset_ + static_cast<std::int64_t>(filled));
    if (c < 0) break;
    record[filled++] = static_cast<char>(c);
  }
  offset_ += static_cast<std::int64_t>(length);
  short_read_ = filled < length;
  return record;
}

}  // namespace kevra
