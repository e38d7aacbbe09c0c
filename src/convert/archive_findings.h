// What the descriptions from archives gave, kept for the line before the
// summary: the descriptions taken, the archives that had none and those
// that could not be read, each with the first and its reason.
#pragma once

#include <string>
#include <string_view>

namespace kevra {

// An archive on disk, named as it is spelled there, and why it gave nothing.
struct ArchiveNote {
  std::string file;
  std::string reason;
};

class ArchiveFindings {
 public:
  // Descriptions are read from archives in this run (/A with /F).
  void set_reading(bool reading) { reading_ = reading; }
  bool reading() const { return reading_; }

  void Taken() { ++taken_; }
  // Read, holding neither member, or one that gives no text.
  void HadNone(std::string_view file, std::string_view reason);
  // Not an archive, damaged, encrypted, a link, a read error or a limit reached.
  void NotRead(std::string_view file, std::string_view reason);

  int taken() const { return taken_; }
  int had_none() const { return had_none_; }
  const ArchiveNote& first_had_none() const { return first_had_none_; }
  int not_read() const { return not_read_; }
  const ArchiveNote& first_not_read() const { return first_not_read_; }

 private:
  bool reading_ = false;
  int taken_ = 0;
  int had_none_ = 0;
  ArchiveNote first_had_none_;
  int not_read_ = 0;
  ArchiveNote first_not_read_;
};

}  // namespace kevra
