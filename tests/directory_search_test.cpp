// The directory search: searches of real and fake directories and the match
// they answer with, device failures as error numbers, and the find calls over
// it with the record they leave and its decoding.
#include "dirsearch/directory_search.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "dirsearch/find_record.h"
#include "support/fault_env.h"
#include "support/file_times.h"
#include "support/memory_env.h"
#include "support/temp_dir.h"
#include "support/time_zone.h"

namespace kevra {
namespace {

using testing::Fault;
using testing::FaultEnv;
using testing::MemoryEnv;
using testing::Op;
using testing::ScopedTimeZone;
using testing::TempDir;
using testing::Utc;

// A search whose calls answer with their result, keeping a copy of the match
// each call answers with.
class Finder {
 public:
  explicit Finder(Env& env) : search_(env) {}

  std::int16_t First(const std::string& text, std::uint8_t mask = attr::kHidden) {
    return Keep(search_.FirstMatch(text, mask));
  }
  std::int16_t Next() { return Keep(search_.NextMatch()); }

  // Of the last call's match; empty, or 0, when it found none.
  const std::string& Name() const { return name_; }
  const std::string& HostPath() const { return host_path_; }
  int Attr() const { return attributes_; }
  std::int32_t Size() const { return size_; }
  const DosStamp& Modified() const { return modified_; }

 private:
  std::int16_t Keep(const std::optional<DirectoryMatch>& match) {
    const DirectoryMatch kept = match.value_or(DirectoryMatch{});
    name_ = kept.name;
    host_path_ = kept.host_path;
    attributes_ = kept.attributes;
    size_ = kept.size;
    modified_ = kept.modified;
    return search_.last_result();
  }

  DirectorySearch search_;
  std::string name_;
  std::string host_path_;
  int attributes_ = 0;
  std::int32_t size_ = 0;
  DosStamp modified_;
};

bool IsNoMatch(std::int16_t code) { return code == 2 || code == 18; }

// A real directory with one entry of every kind the attribute rules tell apart.
class RealDirectoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.Write("PLAIN.TXT", "plain");
    dir_.Write(".hidden", "hid");
    dir_.Write("RO.TXT", "ro");
    ASSERT_EQ(::chmod(dir_.Join("RO.TXT").c_str(), 0444), 0);
    ASSERT_EQ(::mkfifo(dir_.Join("PIPE").c_str(), 0644), 0);
    std::filesystem::create_directory(dir_.Join("SUB"));
    dir_.Write("ReadMe.Txt", "mixed case");
    std::filesystem::create_symlink(dir_.Join("PLAIN.TXT"), dir_.Join("LINK"));
    std::filesystem::create_symlink(dir_.Join("NOWHERE"), dir_.Join("DANGLING"));
  }

  std::string In(const std::string& leaf) const { return dir_.path().string() + "/" + leaf; }

  TempDir dir_;
  Finder find_{PosixEnvInstance()};
};

TEST_F(RealDirectoryTest, MaskAndAttributesDecideWhatIsFound) {
  struct Case {
    std::string leaf;
    std::uint8_t mask;
    bool found;
    std::string name;
    int attribute;
  };
  const std::vector<Case> cases = {
      {"PLAIN.TXT", 0, true, "PLAIN.TXT", 32},
      {"plain.txt", 0, true, "PLAIN.TXT", 32},
      {"README.TXT", 0, true, "ReadMe.Txt", 32},
      {"RO.TXT", 0, true, "RO.TXT", 33},
      {".hidden", 3, true, ".hidden", 34},
      {".HIDDEN", 3, true, ".hidden", 34},
      {".hidden", 1, false, "", 0},
      {"PIPE", 3, false, "", 0},
      {"PIPE", 4, true, "PIPE", 4},
      {"SUB", 3, false, "", 0},
      {"SUB", 16, true, "SUB", 16},
      {"LINK", 0, true, "LINK", 32},
      {"DANGLING", 0xFF, false, "", 0},
      {"PLAIN", 0, false, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.leaf + " mask " + std::to_string(c.mask));
    const std::int16_t code = find_.First(In(c.leaf), c.mask);
    if (!c.found) {
      EXPECT_TRUE(IsNoMatch(code)) << code;
      continue;
    }
    ASSERT_EQ(code, 0);
    EXPECT_EQ(find_.Name(), c.name);
    EXPECT_EQ(find_.HostPath(), In(c.name));
    EXPECT_EQ(find_.Attr(), c.attribute);
  }
}

TEST_F(RealDirectoryTest, SymbolicLinkGivesItsTargetsSize) {
  ASSERT_EQ(find_.First(In("LINK")), 0);
  EXPECT_EQ(find_.Size(), 5);
}

TEST_F(RealDirectoryTest, PathsThatDoNotResolveGivePathNotFound) {
  struct Case {
    std::string what;
    std::string text;
    std::set<int> expected;
  };
  const std::string base = dir_.path().string();
  const std::vector<Case> cases = {
      {"missing file", In("NONE.TXT"), {2, 18}},
      {"missing file by wildcard", In("*.NOPE"), {2, 18}},
      {"directory alone", In(""), {2, 18}},
      {"missing directory", In("NODIR/PLAIN.TXT"), {3}},
      {"file in place of a directory", In("PLAIN.TXT/X"), {3}},
      {"another drive", "D:" + base + "\\PLAIN.TXT", {3}},
      {"wildcard in the directory part", In("S*/X"), {3}},
      {"character no name may hold", In("A<B.TXT"), {3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::int16_t code = find_.First(c.text);
    EXPECT_EQ(c.expected.count(code), 1u) << code;
  }
}

TEST_F(RealDirectoryTest, DosFormPathsAreFound) {
  std::string backslashed = dir_.path().string();
  for (char& c : backslashed) {
    if (c == '/') c = '\\';
  }
  EXPECT_EQ(find_.First("C:" + backslashed + "\\PLAIN.TXT"), 0);
  EXPECT_EQ(find_.First("c:" + backslashed + "\\\\SUB\\..\\PLAIN.TXT"), 0);
  EXPECT_EQ(find_.Name(), "PLAIN.TXT");
}

// Waits until every change made so far to `directory` lies far enough in the
// past for a listing taken from then on to be kept: more than 20 ms where the
// file system keeps nanoseconds, 2 s where it keeps whole seconds.
void WaitUntilSettled(const TempDir& directory) {
  struct stat st {};
  ASSERT_EQ(::stat(directory.path().c_str(), &st), 0);
  const auto in_nanoseconds = [](const timespec& t) { return std::int64_t{t.tv_sec} * 1000000000 + t.tv_nsec; };
  const std::int64_t newest = std::max(in_nanoseconds(st.st_mtim), in_nanoseconds(st.st_ctim));
  const bool fine = st.st_mtim.tv_nsec != 0 || st.st_ctim.tv_nsec != 0;
  const std::int64_t settled = newest + (fine ? std::int64_t{50000000} : std::int64_t{2000000000});
  for (;;) {
    timespec now{};
    ASSERT_EQ(::clock_gettime(CLOCK_REALTIME, &now), 0);
    if (in_nanoseconds(now) >= settled) return;
    ::usleep(10000);
  }
}

TEST(DirectorySearchTest, KeptListingsSeeFilesAddedChangedAndRemoved) {
  const ScopedTimeZone utc("UTC");
  TempDir dir;
  ASSERT_TRUE(testing::MakeSparseFile(dir.Join("OLD.ZIP"), 1, Utc(1995, 3, 7)));
  ASSERT_TRUE(testing::MakeSparseFile(dir.Join("KEPT.ZIP"), 2, Utc(1995, 3, 7)));
  WaitUntilSettled(dir);
  FaultEnv counted(PosixEnvInstance());
  Finder find(counted);
  const std::string in = dir.path().string() + "/";
  const auto listings = [&] { return counted.CallsOn(Op::kListDirectory, dir.path().string()).size(); };

  ASSERT_EQ(find.First(in + "OLD.ZIP"), 0);
  ASSERT_EQ(find.First(in + "KEPT.ZIP"), 0);
  EXPECT_EQ(listings(), 1u);

  // Changed in place: the directory stays as it was, the entry is read afresh.
  ASSERT_TRUE(testing::MakeSparseFile(dir.Join("KEPT.ZIP"), 12345, Utc(1999, 12, 31)));
  ASSERT_EQ(find.First(in + "KEPT.ZIP"), 0);
  EXPECT_EQ(find.Size(), 12345);
  // 1999-12-31 is 0010011 1100 11111.
  EXPECT_EQ(find.Modified().date, 0x279F);
  EXPECT_EQ(listings(), 1u);

  // Added, renamed over, removed: each search sees the directory as it is.
  dir.Write("NEW.ZIP", "new");
  ASSERT_EQ(find.First(in + "NEW.ZIP"), 0);
  EXPECT_EQ(find.Size(), 3);
  dir.Write("OTHER.ZIP", "other file");
  std::filesystem::rename(dir.Join("OTHER.ZIP"), dir.Join("OLD.ZIP"));
  ASSERT_EQ(find.First(in + "OLD.ZIP"), 0);
  EXPECT_EQ(find.Size(), 10);
  std::filesystem::remove(dir.Join("OLD.ZIP"));
  EXPECT_TRUE(IsNoMatch(find.First(in + "OLD.ZIP")));
  std::filesystem::remove(dir.Join("KEPT.ZIP"));
  dir.Write("kept.zip", "lower");
  ASSERT_EQ(find.First(in + "KEPT.ZIP"), 0);
  EXPECT_EQ(find.Name(), "kept.zip");
  EXPECT_EQ(find.HostPath(), in + "kept.zip");
}

TEST(DirectorySearchTest, SearchTextIsCutAt79Characters) {
  TempDir dir;
  const std::string prefix = dir.path().string() + "/";
  ASSERT_LT(prefix.size(), 60u);
  const std::string leaf(79 - prefix.size(), 'N');
  dir.Write(leaf, "x");
  const std::string text = prefix + leaf + std::string(100 - 79, 'Z');
  ASSERT_EQ(text.size(), 100u);

  Finder find(PosixEnvInstance());
  ASSERT_EQ(find.First(text), 0);
  EXPECT_EQ(find.Name(), leaf);
}

TEST(DirectorySearchTest, WildcardsWalkTheMatchesInDirectoryOrder) {
  TempDir dir;
  for (const char* name : {"b.txt", "A.TXT", "c.txt", "d.dat", ".e.txt"}) dir.Write(name, name);
  std::filesystem::create_directory(dir.Join("SUB.TXT"));

  Finder find(PosixEnvInstance());
  ASSERT_EQ(find.First(dir.path().string() + "/*.TXT"), 0);
  std::vector<std::string> walked = {find.Name()};
  std::int16_t code;
  while ((code = find.Next()) == 0) walked.push_back(find.Name());
  EXPECT_EQ(code, 18);
  EXPECT_EQ(walked, (std::vector<std::string>{".e.txt", "A.TXT", "b.txt", "c.txt"}));
  EXPECT_EQ(find.Next(), 18);

  ASSERT_EQ(find.First(dir.path().string() + "/?.DAT"), 0);
  EXPECT_EQ(find.Name(), "d.dat");
  EXPECT_EQ(find.Next(), 18);
}

TEST(DirectorySearchTest, EmptyTextGivesPathNotFoundWithoutTouchingTheHost) {
  MemoryEnv host;
  FaultEnv counted(host);
  Finder find(counted);
  EXPECT_EQ(find.First(""), 3);
  EXPECT_EQ(counted.operations(), 0);
}

// Directory /D of the fake: A.TXT, B.TXT and C.TXT.
class FakeDirectoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"/D/A.TXT", "/D/B.TXT", "/D/C.TXT"}) host_.AddFile(name, std::string(10, 'x'));
  }

  // Every later `op` on a path holding `path` fails with `error` until the faults are cleared.
  void Fail(Op op, const std::string& path, int error) { faults_.Inject(Fault(op, 1, error, true, path)); }

  const ScopedTimeZone utc_{"UTC"};
  MemoryEnv host_;
  FaultEnv faults_{host_};
  Finder find_{faults_};
};

TEST_F(FakeDirectoryTest, DeviceFailuresComeBackAsDeviceCodePlus19) {
  struct Case {
    std::string what;
    Op op;
    std::string path;
    int error;
    std::string text;
    std::int16_t expected;
    std::string host_match;  // what the host found despite the failure, if anything
  };
  const std::vector<Case> cases = {
      {"no medium", Op::kListDirectory, "/D", ENOMEDIUM, "\\D\\A.TXT", 21, ""},
      {"wrong medium", Op::kListDirectory, "/D", EMEDIUMTYPE, "\\D\\A.TXT", 26, ""},
      {"read-only medium", Op::kListDirectory, "/D", EROFS, "\\D\\A.TXT", 19, ""},
      {"input/output error", Op::kListDirectory, "/D", EIO, "\\D\\A.TXT", 31, ""},
      {"unreadable directory", Op::kListDirectory, "/D", EACCES, "\\D\\*.*", 31, ""},
      {"failure on the path", Op::kStat, "/D", EIO, "\\D\\A.TXT", 31, ""},
      {"name too long for the host", Op::kStat, "/D", ENAMETOOLONG, "\\D\\A.TXT", 3, ""},
      {"failure on an entry, later one found", Op::kStat, "/D/A.TXT", EIO, "\\D\\*.TXT", 31, "B.TXT"},
      {"vanished entry is no failure", Op::kStat, "/D/A.TXT", ENOENT, "\\D\\*.TXT", 0, "B.TXT"},
      {"directory gone while listing", Op::kListDirectory, "/D", ENOENT, "\\D\\A.TXT", 3, ""},
      {"directory replaced while listing", Op::kListDirectory, "/D", ENOTDIR, "\\D\\A.TXT", 3, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Finder find(faults_);
    Fail(c.op, c.path, c.error);
    EXPECT_EQ(find.First(c.text), c.expected);
    EXPECT_EQ(find.Name(), c.host_match);
    faults_.ClearFaults();
    // The failure does not carry over into the next call.
    EXPECT_EQ(find.First("\\D\\A.TXT"), 0);
  }
}

TEST_F(FakeDirectoryTest, TheLastOfTwoFailuresCounts) {
  Fail(Op::kStat, "/D/A.TXT", EROFS);
  Fail(Op::kStat, "/D/B.TXT", ENOMEDIUM);
  EXPECT_EQ(find_.First("\\D\\*.TXT"), 21);
  EXPECT_EQ(find_.Name(), "C.TXT");

  faults_.ClearFaults();
  Fail(Op::kStat, "/D/A.TXT", ENOMEDIUM);
  Fail(Op::kStat, "/D/B.TXT", EROFS);
  EXPECT_EQ(find_.First("\\D\\*.TXT"), 19);

  faults_.ClearFaults();
  EXPECT_EQ(find_.First("\\D\\*.TXT"), 0);
}

TEST_F(FakeDirectoryTest, FindNextReportsDeviceFailuresAndStaysClean) {
  ASSERT_EQ(find_.First("\\D\\*.TXT"), 0);
  Fail(Op::kStat, "/D/B.TXT", EIO);
  EXPECT_EQ(find_.Next(), 31);
  EXPECT_EQ(find_.Name(), "C.TXT");
  EXPECT_EQ(find_.Next(), 18);
}

TEST_F(FakeDirectoryTest, FindNextWithoutASearchGivesNoMoreFiles) {
  EXPECT_EQ(find_.Next(), 18);
  EXPECT_EQ(faults_.operations(), 0);
}

TEST_F(FakeDirectoryTest, AFailedSearchLeavesTheSearchOfTheLastMatch) {
  ASSERT_EQ(find_.First("\\D\\*.TXT"), 0);
  EXPECT_EQ(find_.First("\\D\\NONE.TXT"), 2);
  EXPECT_EQ(find_.First("\\NODIR\\A.TXT"), 3);
  Fail(Op::kListDirectory, "/D", ENOMEDIUM);
  EXPECT_EQ(find_.First("\\D\\?.TXT"), 21);
  EXPECT_EQ(find_.Name(), "");
  faults_.ClearFaults();
  EXPECT_EQ(find_.Next(), 0);
  EXPECT_EQ(find_.Name(), "B.TXT");
}

TEST_F(FakeDirectoryTest, TwoSearchesDoNotDisturbEachOther) {
  for (const char* name : {"/D/1.DAT", "/D/2.DAT"}) host_.AddFile(name, "");
  Finder other(faults_);
  ASSERT_EQ(find_.First("\\D\\*.TXT"), 0);
  ASSERT_EQ(other.First("\\D\\*.DAT"), 0);
  Fail(Op::kListDirectory, "/D", ENOMEDIUM);
  EXPECT_EQ(other.First("\\D\\*.DAT"), 21);
  faults_.ClearFaults();
  ASSERT_EQ(find_.Next(), 0);
  EXPECT_EQ(find_.Name(), "B.TXT");
  ASSERT_EQ(other.Next(), 0);
  EXPECT_EQ(other.Name(), "2.DAT");
  EXPECT_EQ(other.Next(), 18);
  EXPECT_EQ(find_.Next(), 0);
  EXPECT_EQ(find_.Name(), "C.TXT");
}

TEST_F(FakeDirectoryTest, DirectoriesAreListedAgainOnlyWhenTheyChanged) {
  // The clock stands well after the times of the entries, so every directory
  // has settled.
  host_.set_clock(1000000);
  const auto listings = [&](const std::string& path) {
    int count = 0;
    for (const testing::Call& call : faults_.calls()) count += call.op == Op::kListDirectory && call.path == path;
    return count;
  };
  for (const std::string name : {"\\d\\B.TXT", "\\d\\b.txt", "\\d\\*.TXT", "\\d\\B.TXT"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(find_.First(name), 0);
  }
  EXPECT_EQ(find_.Name(), "B.TXT");
  // "d" is found without regard to case in a listing of the root, once, and
  // the directory itself is listed once.
  EXPECT_EQ(listings("/"), 1);
  EXPECT_EQ(listings("/D"), 1);

  // A file added with the directory's times moved on is found; a file whose
  // size changed shows its new size, as every match is read afresh.
  host_.AddFile("/D/AB.TXT", "ab", 900000);
  host_.AddEntry("/D", {.type = FileInfo::Type::kDirectory, .mtime = 900000, .ctime = 900000});
  host_.AddFile("/D/B.TXT", "longer now", 900000);
  ASSERT_EQ(find_.First("\\d\\*.TXT"), 0);
  EXPECT_EQ(find_.Name(), "A.TXT");
  ASSERT_EQ(find_.Next(), 0);
  EXPECT_EQ(find_.Name(), "AB.TXT");
  ASSERT_EQ(find_.First("\\d\\B.TXT"), 0);
  EXPECT_EQ(find_.Size(), 10);
  EXPECT_EQ(listings("/D"), 2);

  // The directory found is kept while it is one: once it is gone, the name is
  // looked up again, and a directory of another spelling is found.
  for (const char* path : {"/D/A.TXT", "/D/AB.TXT", "/D/B.TXT", "/D/C.TXT", "/D"}) host_.Remove(path);
  EXPECT_EQ(find_.First("\\d\\B.TXT"), 3);
  host_.AddFile("/d/B.TXT", "lower", 900000);
  ASSERT_EQ(find_.First("\\d\\B.TXT"), 0);
  EXPECT_EQ(find_.Size(), 5);
  EXPECT_EQ(listings("/"), 2);
}

TEST_F(FakeDirectoryTest, ANameInCapitalsIsFoundWithoutReadingTheDirectory) {
  host_.set_clock(1000000);
  host_.AddFile("/D/low.txt", "low");
  ASSERT_EQ(find_.First("\\D\\A.TXT"), 0);
  int before = faults_.operations();
  ASSERT_EQ(find_.First("\\D\\b.txt"), 0);
  EXPECT_EQ(find_.Name(), "B.TXT");
  // The file's own stat is the one host call.
  EXPECT_EQ(faults_.operations() - before, 1);

  // With small letters another spelling could come first: the directory is
  // looked at too.
  before = faults_.operations();
  ASSERT_EQ(find_.First("\\D\\LOW.TXT"), 0);
  EXPECT_EQ(find_.Name(), "low.txt");
  EXPECT_EQ(faults_.operations() - before, 2);

  // A spelling added later comes after the capitals, so the match stands,
  // while find next reads the directory as it is now and walks on to it.
  host_.AddFile("/D/b.txt", "later");
  host_.AddEntry("/D", {.type = FileInfo::Type::kDirectory, .mtime = 900000, .ctime = 900000});
  ASSERT_EQ(find_.First("\\D\\B.TXT"), 0);
  EXPECT_EQ(find_.Size(), 10);
  ASSERT_EQ(find_.Next(), 0);
  EXPECT_EQ(find_.Name(), "b.txt");
  EXPECT_EQ(find_.Next(), 18);

  // A failure on the file is a device failure, as on any candidate.
  faults_.Inject(Fault(Op::kStat, 1, EIO, /*lasting=*/false, "/D/B.TXT"));
  EXPECT_EQ(find_.First("\\D\\B.TXT"), 31);
  faults_.ClearFaults();

  // Once the capitals are gone, the directory is read and the other spelling found.
  host_.Remove("/D/B.TXT");
  host_.AddEntry("/D", {.type = FileInfo::Type::kDirectory, .mtime = 900010, .ctime = 900010});
  ASSERT_EQ(find_.First("\\D\\B.TXT"), 0);
  EXPECT_EQ(find_.Name(), "b.txt");
  EXPECT_EQ(find_.Size(), 5);
}

// Where the file system keeps nanoseconds, a directory that changed half a
// second before is trusted within the same second, and a spelling in capitals
// added later in that second moves its times and is found first.
TEST_F(FakeDirectoryTest, NanosecondTimesShowAChangeWithinTheSecond) {
  const auto directory_times = [this](std::int32_t nanoseconds) {
    host_.AddEntry("/D", {.type = FileInfo::Type::kDirectory,
                          .mtime = 1000000,
                          .ctime = 1000000,
                          .mtime_nanoseconds = nanoseconds,
                          .ctime_nanoseconds = nanoseconds});
  };
  const auto listings = [this] { return faults_.CallsOn(Op::kListDirectory, "/D").size(); };
  host_.AddFile("/D/low.txt", "low");
  directory_times(100000000);
  host_.set_clock(1000000, 600000000);
  ASSERT_EQ(find_.First("\\D\\LOW.TXT"), 0);
  EXPECT_EQ(find_.Name(), "low.txt");
  const std::size_t first = listings();
  host_.set_clock(1000000, 700000000);
  ASSERT_EQ(find_.First("\\D\\LOW.TXT"), 0);
  EXPECT_EQ(listings(), first);

  host_.AddFile("/D/LOW.TXT", "capitals");
  directory_times(750000000);
  host_.set_clock(1000000, 800000000);
  ASSERT_EQ(find_.First("\\D\\low.txt"), 0);
  EXPECT_EQ(find_.Name(), "LOW.TXT");
  EXPECT_EQ(find_.Size(), 8);
  EXPECT_EQ(listings(), first + 1);
}

// A name beyond ASCII has spellings in UTF-8 and in CP437 bytes that sort
// either way, so its capitals never spare the look at the directory: a
// spelling added later that comes first in byte order is found.
TEST_F(FakeDirectoryTest, ANameBeyondAsciiIsAlwaysLookedForInTheDirectory) {
  host_.set_clock(1000000);
  host_.AddEntry("/D", {.type = FileInfo::Type::kDirectory, .mtime = 900000, .ctime = 900000});
  host_.AddFile("/D/CAF\xC3\x89.ZIP", "utf-8");  // CAFÉ.ZIP in UTF-8
  ASSERT_EQ(find_.First("\\D\\CAF\x90.ZIP"), 0);
  EXPECT_EQ(find_.Name(), "CAF\xC3\x89.ZIP");
  host_.AddFile("/D/CAF\x90.ZIP", "cp437");  // CAFÉ.ZIP in CP437 bytes, first in byte order
  host_.AddEntry("/D", {.type = FileInfo::Type::kDirectory, .mtime = 900010, .ctime = 900010});
  ASSERT_EQ(find_.First("\\D\\caf\x82.zip"), 0);
  EXPECT_EQ(find_.Name(), "CAF\x90.ZIP");
  EXPECT_EQ(find_.Size(), 5);
  ASSERT_EQ(find_.Next(), 0);
  EXPECT_EQ(find_.Name(), "CAF\xC3\x89.ZIP");
}

// 10:20:30 on 1994-03-15, worked out by hand: the time word is 01010 010100
// 01111, the date word 0001110 0011 01111.
constexpr std::uint16_t kGameTime = 0x528F;
constexpr std::uint16_t kGameDate = 0x1C6F;

TEST_F(FakeDirectoryTest, TheMatchCarriesTheEntry) {
  host_.AddEntry("/D/GAME.ZIP",
                 {.type = FileInfo::Type::kRegular, .size = 0x01020304, .mtime = Utc(1994, 3, 15, 10, 20, 30)});
  host_.AddFile("/TOP.TXT", "top");
  struct Case {
    std::string text;
    std::string host_path;
    std::string name;
  };
  const std::vector<Case> cases = {
      {"\\D\\game.zip", "/D/GAME.ZIP", "GAME.ZIP"},
      {"C:\\d\\GAME.*", "/D/GAME.ZIP", "GAME.ZIP"},
      {"top.txt", "TOP.TXT", "TOP.TXT"},
      {"\\top.txt", "/TOP.TXT", "TOP.TXT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ASSERT_EQ(find_.First(c.text, 0), 0);
    EXPECT_EQ(find_.HostPath(), c.host_path);
    EXPECT_EQ(find_.Name(), c.name);
  }
  ASSERT_EQ(find_.First("\\D\\GAME.ZIP", 0), 0);
  EXPECT_EQ(find_.Attr(), attr::kArchive);
  EXPECT_EQ(find_.Size(), 0x01020304);
  EXPECT_EQ(find_.Modified().time, kGameTime);
  EXPECT_EQ(find_.Modified().date, kGameDate);
}

TEST_F(FakeDirectoryTest, SizesBeyondTheSignedRangeAreStoredAsTheLargest) {
  for (const auto& [size, stored] : std::vector<std::pair<std::int64_t, std::int32_t>>{
           {0, 0}, {2147483647, 2147483647}, {2147483648LL, 2147483647}, {5000000000LL, 2147483647}}) {
    host_.AddEntry("/D/BIG.DAT", {.type = FileInfo::Type::kRegular, .size = size});
    ASSERT_EQ(find_.First("\\D\\BIG.DAT", 0), 0);
    EXPECT_EQ(find_.Size(), stored) << size;
  }
}

TEST_F(FakeDirectoryTest, AttributesOfOtherEntries) {
  host_.AddEntry("/D/.GIT", {.type = FileInfo::Type::kDirectory, .owner_writable = false});
  host_.AddEntry("/D/NUL", {.type = FileInfo::Type::kOther});
  ASSERT_EQ(find_.First("\\D\\.GIT", attr::kHidden | attr::kDirectory), 0);
  EXPECT_EQ(find_.Attr(), attr::kDirectory | attr::kHidden | attr::kReadOnly);
  EXPECT_EQ(find_.First("\\D\\.GIT", attr::kDirectory), find_error::kFileNotFound);
  ASSERT_EQ(find_.First("\\D\\NUL", attr::kSystem), 0);
  EXPECT_EQ(find_.Attr(), attr::kSystem);
}

TEST_F(FakeDirectoryTest, LongNamesMatchWhole) {
  host_.AddFile("/D/verylongfilename.txt", "");
  ASSERT_EQ(find_.First("\\D\\VERYLONGFILENAME.TXT", 0), 0);
  EXPECT_EQ(find_.Name(), "verylongfilename.txt");
  EXPECT_EQ(find_.First("\\D\\verylongfile", 0), find_error::kFileNotFound);
}

// Spellings of one name that all hold small letters are walked from the kept
// listing in byte order, the later ones by find next, and a spelling that is
// gone is passed over.
TEST_F(FakeDirectoryTest, SpellingsInSmallLettersAreWalkedInByteOrder) {
  host_.set_clock(1000000);
  host_.AddFile("/D/ab.TXT", "one");
  host_.AddFile("/D/AB.txt", "second");
  ASSERT_EQ(find_.First("\\D\\A.TXT"), 0);
  for (const std::string name : {"\\D\\AB.TXT", "\\D\\ab.txt", "\\D\\AB.TXT"}) {
    SCOPED_TRACE(name);
    ASSERT_EQ(find_.First(name), 0);
    EXPECT_EQ(find_.Name(), "AB.txt");
    EXPECT_EQ(find_.Size(), 6);
    ASSERT_EQ(find_.Next(), 0);
    EXPECT_EQ(find_.Name(), "ab.TXT");
    EXPECT_EQ(find_.Next(), 18);
  }
  host_.Remove("/D/AB.txt");
  ASSERT_EQ(find_.First("\\D\\AB.TXT"), 0);
  EXPECT_EQ(find_.Name(), "ab.TXT");
  EXPECT_EQ(find_.Next(), 18);
  host_.Remove("/D/ab.TXT");
  EXPECT_EQ(find_.First("\\D\\AB.TXT"), find_error::kFileNotFound);
}

// The find calls over the search of directory /D of the fake.
class FindCallsTest : public FakeDirectoryTest {
 protected:
  std::int16_t First(const std::string& text, std::int16_t mask = 0) {
    std::int16_t error_code = -1;
    calls_.FindFirst(text, mask, error_code);
    return error_code;
  }
  std::int16_t Next() {
    std::int16_t error_code = -1;
    calls_.FindNext(error_code);
    return error_code;
  }
  std::string Name() const {
    std::string buffer(12, '\0');
    std::int16_t count = 0;
    calls_.match().GetName(buffer, count);
    return buffer.substr(0, static_cast<std::size_t>(count));
  }

  FindCalls calls_{faults_};
};

TEST_F(FindCallsTest, RecordHoldsTheEntryLittleEndian) {
  host_.AddEntry("/D/GAME.ZIP",
                 {.type = FileInfo::Type::kRegular, .size = 0x01020304, .mtime = Utc(1994, 3, 15, 10, 20, 30)});
  ASSERT_EQ(First("\\D\\game.zip"), 0);
  const FindRecord& record = calls_.match();
  EXPECT_EQ(record.bytes[kFindAttributeOffset], attr::kArchive);
  EXPECT_EQ(record.bytes[kFindTimeOffset], 0x8F);
  EXPECT_EQ(record.bytes[kFindTimeOffset + 1], 0x52);
  EXPECT_EQ(record.bytes[kFindDateOffset], 0x6F);
  EXPECT_EQ(record.bytes[kFindDateOffset + 1], 0x1C);
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(record.bytes[kFindSizeOffset + i], 4 - i) << i;
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(record.bytes.data() + kFindNameOffset)), "GAME.ZIP");
  for (std::size_t i = 0; i < kFindAttributeOffset; ++i) EXPECT_EQ(record.bytes[i], 0) << i;
  for (std::size_t i = kFindNameOffset + 8; i < kFindRecordSize; ++i) EXPECT_EQ(record.bytes[i], 0) << i;
}

TEST_F(FindCallsTest, ResultsAreTheSearchsAndTheRecordKeepsTheLastMatch) {
  ASSERT_EQ(First("\\D\\*.TXT"), 0);
  const FindRecord first = calls_.match();
  EXPECT_EQ(Name(), "A.TXT");
  EXPECT_EQ(First(""), 3);
  EXPECT_EQ(First("\\D\\NONE.TXT"), 2);
  EXPECT_EQ(First("\\NODIR\\A.TXT"), 3);
  Fail(Op::kListDirectory, "/D", ENOMEDIUM);
  EXPECT_EQ(First("\\D\\?.TXT"), 21);
  faults_.ClearFaults();
  EXPECT_EQ(calls_.match().bytes, first.bytes);
  ASSERT_EQ(Next(), 0);
  EXPECT_EQ(Name(), "B.TXT");
  ASSERT_EQ(Next(), 0);
  EXPECT_EQ(Name(), "C.TXT");
  EXPECT_EQ(Next(), 18);
  EXPECT_EQ(Name(), "C.TXT");
}

TEST_F(FindCallsTest, AMatchBesideADeviceFailureIsRecorded) {
  Fail(Op::kStat, "/D/A.TXT", EIO);
  EXPECT_EQ(First("\\D\\*.TXT"), 31);
  EXPECT_EQ(Name(), "B.TXT");
}

TEST_F(FindCallsTest, NamesAreRecordedCutTo12Characters) {
  host_.AddFile("/D/verylongfilename.txt", "");
  ASSERT_EQ(First("\\D\\VERYLONGFILENAME.TXT"), 0);
  EXPECT_EQ(Name(), "verylongfile");
  EXPECT_EQ(calls_.match().bytes[kFindNameOffset + 12], 0);
}

TEST(FindRecordTest, BeforeAnySearchTheAccessorsReadZeros) {
  MemoryEnv host;
  const FindCalls search(host);
  std::string buffer = "************";
  std::int16_t count = 7;
  search.match().GetName(buffer, count);
  EXPECT_EQ(buffer, "************");
  EXPECT_EQ(count, 0);
  std::int32_t size = -1;
  search.match().GetSize(size);
  EXPECT_EQ(size, 0);
  std::int16_t attribute = -1;
  search.match().GetAttr(attribute);
  EXPECT_EQ(attribute, 0);
  std::int16_t month = -1, day = -1, year = -1;
  search.match().GetDate(month, day, year);
  EXPECT_EQ(month, 0);
  EXPECT_EQ(day, 0);
  EXPECT_EQ(year, 1980);
}

void PutWord(FindRecord& record, std::size_t offset, std::uint16_t value) {
  record.bytes[offset] = static_cast<std::uint8_t>(value);
  record.bytes[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

TEST(FindRecordTest, TimeAndDateAreDecodedWithoutRangeChecks) {
  struct Case {
    std::uint16_t time, date;
    std::int16_t hour, minute, second, month, day, year;
  };
  const std::vector<Case> cases = {
      {0x0000, 0x0000, 0, 0, 0, 0, 0, 1980},
      {0xFFFF, 0xFFFF, 31, 63, 62, 15, 31, 2107},
      // 13:45:30 on 1995-03-07: 01101 101101 01111 and 0001111 0011 00111.
      {0x6DAF, 0x1E67, 13, 45, 30, 3, 7, 1995},
      // The bytes are little-endian: the low byte comes first.
      {0x0102, 0x0201, 0, 8, 4, 0, 1, 1981},
  };
  for (const Case& c : cases) {
    FindRecord record;
    PutWord(record, kFindTimeOffset, c.time);
    PutWord(record, kFindDateOffset, c.date);
    std::int16_t hour, minute, second, month, day, year;
    record.GetTime(hour, minute, second);
    record.GetDate(month, day, year);
    EXPECT_EQ(hour, c.hour);
    EXPECT_EQ(minute, c.minute);
    EXPECT_EQ(second, c.second);
    EXPECT_EQ(month, c.month);
    EXPECT_EQ(day, c.day);
    EXPECT_EQ(year, c.year);
  }
}

TEST(FindRecordTest, NameIsCopiedOverTheBufferOnlyWhenItHasRoom) {
  struct Case {
    std::string name_bytes;  // up to 13 bytes of the name field
    std::string buffer;
    std::string expected_buffer;
    std::int16_t expected_count;  // 99: left as it was
  };
  const std::vector<Case> cases = {
      {"A.TXT", "abcdefghijk", "abcdefghijk", 99},
      {"A.TXT", std::string(20, 'x'), "A.TXT" + std::string(15, 'x'), 5},
      {"ABCDEFGH.TXT", std::string(12, 'x'), "ABCDEFGH.TXT", 12},
      {"ABCDEFGHIJKLM", std::string(14, 'x'), "ABCDEFGHIJKLxx", 12},
      {"", std::string(12, 'x'), std::string(12, 'x'), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name_bytes + " into " + std::to_string(c.buffer.size()));
    FindRecord record;
    std::copy(c.name_bytes.begin(), c.name_bytes.end(), record.bytes.begin() + kFindNameOffset);
    std::string buffer = c.buffer;
    std::int16_t count = 99;
    record.GetName(buffer, count);
    EXPECT_EQ(buffer, c.expected_buffer);
    EXPECT_EQ(count, c.expected_count);
  }
}

TEST(FindRecordTest, AttributeByteIsSignExtended) {
  for (const auto& [byte, expected] :
       std::vector<std::pair<std::uint8_t, std::int16_t>>{{0, 0}, {33, 33}, {127, 127}, {128, -128}, {255, -1}}) {
    FindRecord record;
    record.bytes[kFindAttributeOffset] = byte;
    std::int16_t attribute = 0;
    record.GetAttr(attribute);
    EXPECT_EQ(attribute, expected) << int{byte};
  }
}

TEST(FindRecordTest, SizeAndSizeWordsTakeTheBitsOverUnchanged) {
  struct Case {
    std::uint32_t bytes;
    std::int32_t size;
    std::int16_t low, high;
  };
  const std::vector<Case> cases = {
      {0, 0, 0, 0},
      {65535, 65535, -1, 0},
      {0x00018000, 0x00018000, -32768, 1},
      {0x12345678, 0x12345678, 0x5678, 0x1234},
      {0x7FFFFFFF, 0x7FFFFFFF, -1, 0x7FFF},
      {0x80000000, INT32_MIN, 0, -32768},
      {0xFFFFFFFF, -1, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    FindRecord record;
    PutWord(record, kFindSizeOffset, static_cast<std::uint16_t>(c.bytes));
    PutWord(record, kFindSizeOffset + 2, static_cast<std::uint16_t>(c.bytes >> 16));
    std::int32_t size = 0;
    record.GetSize(size);
    EXPECT_EQ(size, c.size);
    std::int16_t low = 1, high = 1;
    record.GetSizeWords(low, high);
    EXPECT_EQ(low, c.low);
    EXPECT_EQ(high, c.high);
  }
}

}  // namespace
}  // namespace kevra
