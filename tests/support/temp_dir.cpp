// Temporary directories and whole-file helpers for tests.
#include "support/temp_dir.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace kevra::testing {

// Each object makes a uniquely named directory under the system's temporary path and deletes the
// tree at its end; its file methods join names to that path and use the whole-file helpers below.
TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "kevra-test-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  // Passing an error code keeps remove_all from throwing file system errors out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void TempDir::Write(const std::string& name, const std::string& bytes) const { WriteFileBytes(Join(name), bytes); }
std::string TempDir::Read(const std::string& name) const { return ReadFileBytes(Join(name)); }
bool TempDir::Exists(const std::string& name) const { return std::filesystem::exists(path_ / name); }

std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  // A file that did not open yields no characters, so the result is empty.
  out << in.rdbuf();
  return out.str();
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
  // An existing file is emptied first, so shorter bytes leave no old tail.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace kevra::testing
