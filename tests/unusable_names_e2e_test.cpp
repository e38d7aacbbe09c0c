// End-to-end runs on names that no list and no listing can be: a loop of
// symbolic links, a FIFO, a socket, a pipe and a terminal. Each is explained
// as what it is, and none is written or left changed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/expected_output.h"
#include "support/list_lines.h"
#include "support/run_kevra.h"
#include "support/temp_dir.h"

namespace kevra::testing {
namespace {

namespace fs = std::filesystem;

// Two links that name each other.
void MakeLoop(const TempDir& dir, const std::string& name) {
  // For OUT.LST this makes OUT.LST -> OUT.LST.OTHER -> OUT.LST. The targets are relative, so they
  // are looked up in the links' own directory. The first link can be made before its target
  // exists, since creating a symbolic link does not look at the target.
  fs::create_symlink(name + ".OTHER", dir.Join(name));
  fs::create_symlink(name, dir.Join(name + ".OTHER"));
}

// A socket bound at `path`, as a server leaves one in its directory.
class BoundSocket {
 public:
  // Binding creates the name in the file system. The socket never listens, which does not matter
  // here: the run only has to meet a file of this type.
  explicit BoundSocket(const std::string& path) : fd_(::socket(AF_UNIX, SOCK_STREAM, 0)) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path has a fixed size and must hold the closing zero too, so a path of exactly that size
    // is refused as well. The copy below takes size() + 1 bytes for the same reason.
    if (path.size() >= sizeof address.sun_path) throw std::runtime_error("socket path too long: " + path);
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
      throw std::runtime_error("cannot bind a socket at " + path);
    }
  }
  // Closing the descriptor does not remove the bound name, which stays in the directory as a
  // socket file.
  ~BoundSocket() { ::close(fd_); }
  // A copy would close the same descriptor a second time, and by then the number could belong to
  // another file.
  BoundSocket(const BoundSocket&) = delete;
  BoundSocket& operator=(const BoundSocket&) = delete;

 private:
  int fd_;
};

// The console keeps to the short "not found" text, and standard error tells the reason. The run
// ends with exit code 2 and without the trap's five reports.
TEST(UnusableNamesEndToEnd, ALinkLoopAsTheInputIsNotFound) {
  TempDir dir;
  MakeLoop(dir, "LOOP.BBS");
  const RunResult run = RunKevra(dir.path(), Arguments("LOOP.BBS", "OUT.LST"));
  EXPECT_EQ(run.console, "BAD input file name, not found\r\n" + ClosingText());
  // The message gives the directory with its links resolved. Where the temporary directory is
  // itself reached through a link, dir.path() would not match, hence canonical.
  EXPECT_EQ(run.errors, "kevra: the input list LOOP.BBS in " + fs::canonical(dir.path()).string() +
                            " is a loop of symbolic links, which names no file\n");
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_FALSE(dir.Exists("OUT.LST"));
}

TEST(UnusableNamesEndToEnd, ALinkLoopAsTheListingIsRefusedAccess) {
  // /O must make no difference: a loop leads to no file, so there is nothing to append to and
  // nothing to create.
  for (const bool append : {false, true}) {
    TempDir dir;
    dir.Write("IN.BBS", kGameList);
    MakeLoop(dir, "OUT.LST");
    const std::vector<std::string> extra = append ? std::vector<std::string>{"/O"} : std::vector<std::string>{};
    const RunResult run = RunKevra(dir.path(), Arguments("IN.BBS", "OUT.LST", extra));
    const std::string what = append ? "with /O" : "without /O";
    EXPECT_EQ(run.console, QuitAfterFive(75)) << what;
    EXPECT_EQ(run.errors,
              "kevra: error 75 (path/file access error): creating the listing OUT.LST: the name is a loop of "
              "symbolic links, which names no file\n")
        << what;
    EXPECT_EQ(run.exit_code, 1) << what;
    // read_symlink looks at the link itself, where a check that follows links would run into the
    // loop. Both links must still point where MakeLoop set them, so the run has replaced neither
    // by a file.
    EXPECT_EQ(fs::read_symlink(dir.Join("OUT.LST")), "OUT.LST.OTHER") << what;
    EXPECT_EQ(fs::read_symlink(dir.Join("OUT.LST.OTHER")), "OUT.LST") << what;
  }
}

TEST(UnusableNamesEndToEnd, AStreamAsTheListingCannotTakeRecordsAtTheirPositions) {
  // FIFO, socket and pipe share this ending of the message. For the first two the whole line is
  // compared, and for the pipe the beginning and the end.
  const std::string explained =
      "it is a FIFO, a pipe or a socket, which cannot take records at their positions; name a regular file\n";
  for (const bool append : {false, true}) {
    const std::string with = append ? " with /O" : " without /O";
    const std::vector<std::string> extra = append ? std::vector<std::string>{"/O"} : std::vector<std::string>{};
    {
      // Nothing reads the FIFO: an opening for writing would wait for a reader.
      TempDir dir;
      dir.Write("IN.BBS", kGameList);
      ASSERT_EQ(::mkfifo(dir.Join("OUT.LST").c_str(), 0644), 0);
      const RunResult run = RunKevra(dir.path(), Arguments("IN.BBS", "OUT.LST", extra));
      EXPECT_EQ(run.console, QuitAfterFive(57)) << "a FIFO" << with;
      EXPECT_EQ(run.errors, "kevra: error 57 (device I/O error): creating the listing OUT.LST: " + explained)
          << "a FIFO" << with;
      EXPECT_EQ(run.exit_code, 1) << "a FIFO" << with;
      // Error 57 alone would not show that the name was kept: a run could have removed the FIFO or
      // put a regular file in its place.
      EXPECT_TRUE(fs::is_fifo(dir.Join("OUT.LST"))) << "a FIFO" << with;
    }
    {
      TempDir dir;
      dir.Write("IN.BBS", kGameList);
      // Declared after the directory, so it is closed before the directory object is destroyed,
      // and it stays bound for the whole run.
      const BoundSocket socket(dir.Join("OUT.LST"));
      const RunResult run = RunKevra(dir.path(), Arguments("IN.BBS", "OUT.LST", extra));
      EXPECT_EQ(run.console, QuitAfterFive(57)) << "a socket" << with;
      EXPECT_EQ(run.errors, "kevra: error 57 (device I/O error): creating the listing OUT.LST: " + explained)
          << "a socket" << with;
      EXPECT_EQ(run.exit_code, 1) << "a socket" << with;
      EXPECT_TRUE(fs::is_socket(dir.Join("OUT.LST"))) << "a socket" << with;
    }
    if (fs::exists("/dev/stdout")) {
      // The run's own standard output, a pipe to the test.
      TempDir dir;
      dir.Write("IN.BBS", kGameList);
      const RunResult run = RunKevra(dir.path(), Arguments("IN.BBS", "/dev/stdout", extra));
      EXPECT_EQ(run.console, QuitAfterFive(57)) << "a pipe" << with;
      // The name between the two compared parts is left open, as /dev/stdout is a link and the
      // test does not fix which name is shown for it.
      EXPECT_TRUE(run.errors.starts_with("kevra: error 57 (device I/O error): creating the listing "))
          << "a pipe" << with << ": " << run.errors;
      EXPECT_TRUE(run.errors.ends_with(": " + explained)) << "a pipe" << with << ": " << run.errors;
      EXPECT_EQ(run.exit_code, 1) << "a pipe" << with;
    }
  }
}

TEST(UnusableNamesEndToEnd, ATerminalAsTheListingCannotTakeRecordsAtTheirPositions) {
  // O_NOCTTY keeps the terminal from becoming this process's controlling terminal, and O_CLOEXEC
  // keeps the master side out of the run. The master stays open here until the run has ended, so
  // that the terminal still exists when the run opens it by name.
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(master, 0);
  ASSERT_EQ(::grantpt(master), 0);
  ASSERT_EQ(::unlockpt(master), 0);
  // ptsname returns a buffer of the library that a later call may overwrite, so the name is copied
  // at once. The terminal's side can be opened only after grantpt and unlockpt.
  const std::string terminal = ::ptsname(master);
  TempDir dir;
  dir.Write("IN.BBS", kGameList);
  const RunResult run = RunKevra(dir.path(), Arguments("IN.BBS", terminal, {"/O"}));
  ::close(master);
  // The first record is echoed, then its writing fails.
  EXPECT_EQ(run.console, kGameRecords.substr(0, 78) + QuitAfterFive(57));
  // The streams above fail at "creating the listing", before any echo. A terminal gets as far as
  // record 1, so one record of 78 characters stands before the reports.
  EXPECT_TRUE(run.errors.starts_with("kevra: error 57 (device I/O error): writing record 1 of the listing "))
      << run.errors;
  EXPECT_NE(run.errors.find(": the listing cannot take records at their positions, as a terminal, a FIFO, a pipe or "
                            "a socket cannot; name a regular file\n"),
            std::string::npos)
      << run.errors;
  EXPECT_EQ(run.exit_code, 1);
}

}  // namespace
}  // namespace kevra::testing
