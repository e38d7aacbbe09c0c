// The directory lookup module: find calls on real and fake directories, what
// they leave behind, and the accessors' decoding of the search area.
#include "dirsearch/dir_search.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "support/fault_env.h"
#include "support/memory_env.h"
#include "support/temp_dir.h"

namespace kevra {
namespace {

using testing::Fault;
using testing::FaultEnv;
using testing::MemoryEnv;
using testing::Op;
using testing::TempDir;

// Taken during static initialisation, before any test has searched.
const auto kAreaAtStart = SearchArea;
// A copy like the one above, not a reference: other tests overwrite these globals, and
// BeforeAnySearchTheAccessorsReadZeros checks the copies so that it does not have to run first.
const auto kNameAtStart = SearchName;
const std::uint8_t kCodeAtStart = CriticalErrorCode;
const CriticalErrorProc kSavedHandlerAtStart = SavedCriticalErrorHandler;

// The code starts at -1, so a call that never sets it cannot pass for success. The default mask 3
// holds the hidden bit 2, but neither 4 nor 16, so pipes and directories stay out unless a test
// asks for them.
std::int16_t FindFirst(const std::string& text, std::int16_t mask = 3) {
  std::int16_t error_code = -1;
  DirFindFirst(text, mask, error_code);
  return error_code;
}

// Takes no search text: it goes on from the state the last FindFirst left in the module, so a test
// must not put another search between the two.
std::int16_t FindNext() {
  std::int16_t error_code = -1;
  DirFindNext(error_code);
  return error_code;
}

// Twelve bytes is the least room DirGetName accepts; with eleven it would leave both arguments
// alone. The count cuts off the unused NULs, and a count of 0 gives an empty string, which the
// tests read as no match.
std::string MatchName() {
  std::string buffer(12, '\0');
  std::int16_t count = 0;
  DirGetName(buffer, count);
  return buffer.substr(0, static_cast<std::size_t>(count));
}

std::int16_t MatchAttr() {
  std::int16_t attribute = 0;
  DirGetAttr(attribute);
  return attribute;
}

std::int32_t MatchSize() {
  std::int32_t size = -1;
  DirGetSize(size);
  return size;
}

// DOS code 2 is "file not found" and 18 "no more files". The tests on a real directory accept
// either one; the fake directory's tests pin the exact code.
bool IsNoMatch(std::int16_t code) { return code == 2 || code == 18; }

// A real directory with one entry of every kind the attribute rules tell apart.
class RealDirectoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.Write("PLAIN.TXT", "plain");
    dir_.Write(".hidden", "hid");
    dir_.Write("RO.TXT", "ro");
    // Without write permission the entry reports attribute 33, the archive bit 32 plus the
    // read-only bit 1.
    ASSERT_EQ(::chmod(dir_.Join("RO.TXT").c_str(), 0444), 0);
    ASSERT_EQ(::mkfifo(dir_.Join("PIPE").c_str(), 0644), 0);
    std::filesystem::create_directory(dir_.Join("SUB"));
    dir_.Write("ReadMe.Txt", "mixed case");
    std::filesystem::create_symlink(dir_.Join("PLAIN.TXT"), dir_.Join("LINK"));
    // The target is never created, so this link is not found even with mask 0xFF, while LINK
    // reports its target's attribute 32.
    std::filesystem::create_symlink(dir_.Join("NOWHERE"), dir_.Join("DANGLING"));
  }

  std::string In(const std::string& leaf) const { return dir_.path().string() + "/" + leaf; }

  TempDir dir_;
};

TEST_F(RealDirectoryTest, MaskAndAttributesDecideWhatIsFound) {
  struct Case {
    std::string leaf;
    std::int16_t mask;
    bool found;
    std::string name;
    std::int16_t attribute;
  };
  // Names match whatever their case, and the host's own spelling is handed out. Hidden (2), system
  // (4) and directory (16) entries need their bit in the mask: .hidden is found with 3 but not
  // with 1. Read-only needs none, as RO.TXT is found with mask 0. A name without an extension does
  // not match one that has it.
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
    const std::int16_t code = FindFirst(In(c.leaf), c.mask);
    if (!c.found) {
      EXPECT_TRUE(IsNoMatch(code)) << code;
      continue;
    }
    ASSERT_EQ(code, 0);
    EXPECT_EQ(MatchName(), c.name);
    EXPECT_EQ(MatchAttr(), c.attribute);
  }
}

TEST_F(RealDirectoryTest, SymbolicLinkGivesItsTargetsSize) {
  ASSERT_EQ(FindFirst(In("LINK")), 0);
  // PLAIN.TXT holds the five bytes of "plain"; the link's own size would be the length of the path
  // stored in it.
  EXPECT_EQ(MatchSize(), 5);
}

TEST_F(RealDirectoryTest, PathsThatDoNotResolveGivePathNotFound) {
  struct Case {
    std::string what;
    std::string text;
    std::set<int> expected;
  };
  const std::string base = dir_.path().string();
  // The line runs between the directory part and the last name. If the directory resolves but
  // nothing in it matches, the code is 2 or 18; if the directory, the drive or the form of the
  // name is at fault, it is 3.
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
    // The streamed call is evaluated only when the expectation fails, so a passing case searches
    // once.
    EXPECT_EQ(c.expected.count(FindFirst(c.text)), 1u) << FindFirst(c.text);
  }
}

TEST_F(RealDirectoryTest, DosFormPathsAreFound) {
  std::string backslashed = dir_.path().string();
  for (char& c : backslashed) {
    if (c == '/') c = '\\';
  }
  EXPECT_EQ(FindFirst("C:" + backslashed + "\\PLAIN.TXT"), 0);
  // A lower-case drive letter, a doubled separator and a step into SUB and back out must all still
  // lead to the same file.
  EXPECT_EQ(FindFirst("c:" + backslashed + "\\\\SUB\\..\\PLAIN.TXT"), 0);
  EXPECT_EQ(MatchName(), "PLAIN.TXT");
}

TEST(DirFindFirstTest, SearchTextIsCutAt79Characters) {
  TempDir dir;
  const std::string prefix = dir.path().string() + "/";
  // A prefix of at most 59 characters leaves a leaf of at least 20, long enough for the cut to 12
  // at the end of the test to show.
  ASSERT_LT(prefix.size(), 60u);
  const std::string leaf(79 - prefix.size(), 'N');
  dir.Write(leaf, "x");
  // The file's full path is exactly 79 characters long, and 21 more follow it here. If even one of
  // them took part in the search, no file would match.
  const std::string text = prefix + leaf + std::string(100 - 79, 'Z');
  ASSERT_EQ(text.size(), 100u);

  ASSERT_EQ(FindFirst(text), 0);
  // SearchName is read as a C string, so this also needs the terminator right behind the 79th
  // character.
  EXPECT_EQ(std::string(SearchName.data()), text.substr(0, 79));
  // The host name is handed out cut to 12 characters.
  EXPECT_EQ(MatchName(), std::string(12, 'N'));
}

TEST(DirFindFirstTest, WildcardsWalkTheMatchesInDirectoryOrder) {
  TempDir dir;
  for (const char* name : {"b.txt", "A.TXT", "c.txt", "d.dat", ".e.txt"}) dir.Write(name, name);
  std::filesystem::create_directory(dir.Join("SUB.TXT"));

  // The files were created in another order than they are walked: the order is by byte value, '.'
  // before 'A' before 'b'. SUB.TXT matches the pattern but is left out, because the default mask
  // lacks the directory bit 16.
  ASSERT_EQ(FindFirst(dir.path().string() + "/*.TXT"), 0);
  std::vector<std::string> walked = {MatchName()};
  std::int16_t code;
  while ((code = FindNext()) == 0) walked.push_back(MatchName());
  EXPECT_EQ(code, 18);
  EXPECT_EQ(walked, (std::vector<std::string>{".e.txt", "A.TXT", "b.txt", "c.txt"}));
  // A finished walk stays finished: a further call gives 18 again and does not start over.
  EXPECT_EQ(FindNext(), 18);

  ASSERT_EQ(FindFirst(dir.path().string() + "/?.DAT"), 0);
  EXPECT_EQ(MatchName(), "d.dat");
  EXPECT_EQ(FindNext(), 18);
}

TEST(DirFindFirstTest, EmptyTextGivesPathNotFoundWithoutTouchingTheHost) {
  MemoryEnv host;
  FaultEnv counted(host);
  // The find calls go to the counting environment while this object lives, which is what makes the
  // count of 0 below meaningful.
  ScopedDirectoryEnv bound(counted);
  EXPECT_EQ(FindFirst(""), 3);
  EXPECT_EQ(counted.operations(), 0);
  EXPECT_EQ(SearchName[0], '\0');
}

// Directory /D of the fake: A.TXT, B.TXT and C.TXT.
class FakeDirectoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"/D/A.TXT", "/D/B.TXT", "/D/C.TXT"}) host_.AddFile(name, std::string(10, 'x'));
  }

  // Every later `op` on a path holding `path` fails with `error` until the faults are cleared.
  void Fail(Op op, const std::string& path, int error) { faults_.Inject(Fault(op, 1, error, true, path)); }

  // The order of these members matters. Each is built on the one before it, and they are destroyed
  // in reverse, so the binding goes first while the environments it refers to still exist.
  MemoryEnv host_;
  FaultEnv faults_{host_};
  ScopedDirectoryEnv bound_{faults_};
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
  // Taking 19 off an expected code gives the device code: EROFS 0, ENOMEDIUM 2, EMEDIUMTYPE 7, EIO
  // and EACCES 12. ENOENT and ENOTDIR are not device failures: on the listed directory they give
  // 3, and a vanished entry is simply passed over. A failing entry does not stop the search
  // either, so code 31 can come with B.TXT in the search area.
  const std::vector<Case> cases = {
      {"no medium", Op::kListDirectory, "/D", ENOMEDIUM, "\\D\\A.TXT", 21, ""},
      {"wrong medium", Op::kListDirectory, "/D", EMEDIUMTYPE, "\\D\\A.TXT", 26, ""},
      {"read-only medium", Op::kListDirectory, "/D", EROFS, "\\D\\A.TXT", 19, ""},
      {"input/output error", Op::kListDirectory, "/D", EIO, "\\D\\A.TXT", 31, ""},
      {"unreadable directory", Op::kListDirectory, "/D", EACCES, "\\D\\*.*", 31, ""},
      {"failure on the path", Op::kStat, "/D", EIO, "\\D\\A.TXT", 31, ""},
      {"failure on an entry, later one found", Op::kStat, "/D/A.TXT", EIO, "\\D\\*.TXT", 31, "B.TXT"},
      {"vanished entry is no failure", Op::kStat, "/D/A.TXT", ENOENT, "\\D\\*.TXT", 0, "B.TXT"},
      {"directory gone while listing", Op::kListDirectory, "/D", ENOENT, "\\D\\A.TXT", 3, ""},
      {"directory replaced while listing", Op::kListDirectory, "/D", ENOTDIR, "\\D\\A.TXT", 3, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fail(c.op, c.path, c.error);
    // Without this, the name found at the end of the previous case could pass for a match of this
    // one.
    SearchArea.fill(0);
    EXPECT_EQ(FindFirst(c.text), c.expected);
    EXPECT_EQ(MatchName(), c.host_match);
    faults_.ClearFaults();
    // The failure does not carry over into the next call.
    EXPECT_EQ(FindFirst("\\D\\A.TXT"), 0);
  }
}

TEST_F(FakeDirectoryTest, TheLastOfTwoFailuresCounts) {
  Fail(Op::kStat, "/D/A.TXT", EROFS);
  Fail(Op::kStat, "/D/B.TXT", ENOMEDIUM);
  // A.TXT fails with device code 0, then B.TXT with 2, and 2 + 19 = 21 is reported although C.TXT
  // is found.
  EXPECT_EQ(FindFirst("\\D\\*.TXT"), 21);
  EXPECT_EQ(MatchName(), "C.TXT");

  faults_.ClearFaults();
  Fail(Op::kStat, "/D/A.TXT", ENOMEDIUM);
  Fail(Op::kStat, "/D/B.TXT", EROFS);
  // With the errors swapped the smaller code comes back, 0 + 19 = 19, which tells "the last one"
  // from "the largest one".
  EXPECT_EQ(FindFirst("\\D\\*.TXT"), 19);

  faults_.ClearFaults();
  EXPECT_EQ(FindFirst("\\D\\*.TXT"), 0);
}

TEST_F(FakeDirectoryTest, FindNextReportsDeviceFailuresAndStaysClean) {
  ASSERT_EQ(FindFirst("\\D\\*.TXT"), 0);
  Fail(Op::kStat, "/D/B.TXT", EIO);
  // The search passes over B.TXT, reports 12 + 19 = 31 and still leaves C.TXT as the match. The
  // fault stays injected, but the next call is already past B.TXT and gives a plain 18.
  EXPECT_EQ(FindNext(), 31);
  EXPECT_EQ(MatchName(), "C.TXT");
  EXPECT_EQ(FindNext(), 18);
}

TEST_F(FakeDirectoryTest, FindNextWithoutASearchGivesNoMoreFiles) {
  // The area may hold a search from an earlier test, which FindNext would carry on with; all zeros
  // means there is none.
  SearchArea.fill(0);
  EXPECT_EQ(FindNext(), 18);
}

int caller_handler_calls = 0;
// Plays the handler a caller had installed before the find call. The finds must put their own in
// its place, so the count has to stay 0; the answer 3 differs from the 0 that the module's handler
// gives.
void CallerHandler(std::uint8_t&, std::uint8_t& answer) {
  ++caller_handler_calls;
  answer = 3;
}

TEST_F(FakeDirectoryTest, CallersTransferAreaAndHandlerAreInForceAfterEveryCall) {
  host_.AddFile("/E/X.TXT", "");
  Fail(Op::kListDirectory, "/E", ENOMEDIUM);
  host_.AddFile("/F/X.TXT", "");
  Fail(Op::kStat, "/F", EIO);
  struct Case {
    std::string what;
    std::function<std::int16_t()> call;
    std::int16_t expected;
  };
  // The cases run in order and build on each other: "found" stops at A.TXT, the next two calls
  // reach B.TXT and C.TXT, and the third gives 18. A find put in between would break that chain.
  const std::vector<Case> cases = {
      {"empty text", [] { return FindFirst(""); }, 3},
      {"found", [] { return FindFirst("\\D\\*.TXT"); }, 0},
      {"next found", [] { return FindNext(); }, 0},
      {"next found again", [] { return FindNext(); }, 0},
      {"next at the end", [] { return FindNext(); }, 18},
      {"file missing", [] { return FindFirst("\\D\\NONE.TXT"); }, 2},
      {"directory missing", [] { return FindFirst("\\NODIR\\A.TXT"); }, 3},
      {"another drive", [] { return FindFirst("B:\\A.TXT"); }, 3},
      {"bad name", [] { return FindFirst("\\D\\A|B.TXT"); }, 3},
      {"device failure listing", [] { return FindFirst("\\E\\X.TXT"); }, 21},
      {"device failure on the path", [] { return FindFirst("\\F\\X.TXT"); }, 31},
  };
  std::uint8_t* const host_area = HostGetTransferArea();
  const CriticalErrorProc host_handler = CriticalErrorVector();
  std::array<std::uint8_t, 64> caller_area;
  // A fixed pattern, so that a single byte written into the caller's area during a find shows in
  // the last check.
  caller_area.fill(0xAA);
  bool module_state_during_calls = true;
  // Runs on the host calls a find makes, where the module's own area and handler must be in force.
  // The result is and-ed together, so one wrong call keeps it false to the end.
  faults_.set_on_call([&] {
    module_state_during_calls = module_state_during_calls && HostGetTransferArea() == SearchArea.data() &&
                                CriticalErrorVector() == &CriticalErrorHandler;
  });
  caller_handler_calls = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Set afresh for each case, so a find that fails to restore them does not spoil the cases
    // after it.
    HostSetTransferArea(caller_area.data());
    CriticalErrorVector() = &CallerHandler;
    EXPECT_EQ(c.call(), c.expected);
    EXPECT_EQ(HostGetTransferArea(), caller_area.data());
    EXPECT_EQ(CriticalErrorVector(), &CallerHandler);
    // The saved pointer is not cleared after the call; it keeps the caller's handler.
    EXPECT_EQ(SavedCriticalErrorHandler, &CallerHandler);
  }
  // The area in force is a local array here, so the host's own has to come back before the test
  // returns. The loop uses EXPECT and not ASSERT, so a failed check cannot skip this.
  HostSetTransferArea(host_area);
  CriticalErrorVector() = host_handler;
  EXPECT_TRUE(module_state_during_calls);
  EXPECT_EQ(caller_handler_calls, 0);
  for (const std::uint8_t byte : caller_area) EXPECT_EQ(byte, 0xAA);
}

// Accessor tests write the search area directly and put it back afterwards.
class SearchAreaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = SearchArea;
    SearchArea.fill(0);
  }
  void TearDown() override { SearchArea = saved_; }

  // Stores the low byte first, as the search area holds it: 0x0102 becomes the bytes 02 01.
  static void PutWord(std::size_t offset, std::uint16_t value) {
    SearchArea[offset] = static_cast<std::uint8_t>(value);
    SearchArea[offset + 1] = static_cast<std::uint8_t>(value >> 8);
  }
  // The low word comes first as well, so 0x12345678 lies in the area as 78 56 34 12.
  static void PutSize(std::uint32_t value) {
    PutWord(kFindSizeOffset, static_cast<std::uint16_t>(value));
    PutWord(kFindSizeOffset + 2, static_cast<std::uint16_t>(value >> 16));
  }
  // Writes no terminator. A shorter name is ended by the zeros already in the area, so clear the
  // area before putting a second name; a name of 13 bytes fills the field and has none.
  static void PutName(const std::string& name) {
    std::copy(name.begin(), name.end(), SearchArea.begin() + kFindNameOffset);
  }

 private:
  std::array<std::uint8_t, kFindRecordSize> saved_{};
};

TEST_F(SearchAreaTest, BeforeAnySearchTheAccessorsReadZeros) {
  for (const std::uint8_t byte : kAreaAtStart) EXPECT_EQ(byte, 0);
  for (const char c : kNameAtStart) EXPECT_EQ(c, '\0');
  EXPECT_EQ(kCodeAtStart, 0);
  EXPECT_EQ(kSavedHandlerAtStart, nullptr);

  // The accessors read the start-up copy, so the result does not depend on which tests searched
  // before.
  SearchArea = kAreaAtStart;
  // The stars and the 7 show what an empty name does: the buffer stays as it is, but the count is
  // set to 0.
  std::string buffer = "************";
  std::int16_t count = 7;
  DirGetName(buffer, count);
  EXPECT_EQ(buffer, "************");
  EXPECT_EQ(count, 0);
  EXPECT_EQ(MatchSize(), 0);
  EXPECT_EQ(MatchAttr(), 0);
  std::int16_t month = -1, day = -1, year = -1;
  DirGetDate(month, day, year);
  EXPECT_EQ(month, 0);
  EXPECT_EQ(day, 0);
  // The year field counts from 1980, so an all-zero date reads as month 0, day 0 of 1980.
  EXPECT_EQ(year, 1980);
}

TEST_F(SearchAreaTest, TimeAndDateAreDecodedWithoutRangeChecks) {
  struct Case {
    std::uint16_t time, date;
    std::int16_t hour, minute, second, month, day, year;
  };
  // Time packs hour, minute and half the seconds into 5, 6 and 5 bits; date packs years since
  // 1980, month and day into 7, 4 and 5. All bits set thus give second 31 * 2 = 62 and year 1980 +
  // 127 = 2107, passed on as they are. 0x0102 is 258: 258 >> 5 = 8 minutes, and the low five bits
  // hold 2, so 4 seconds.
  const std::vector<Case> cases = {
      {0x0000, 0x0000, 0, 0, 0, 0, 0, 1980},
      {0xFFFF, 0xFFFF, 31, 63, 62, 15, 31, 2107},
      // 13:45:30 on 1995-03-07.
      {(13 << 11) | (45 << 5) | 15, (15 << 9) | (3 << 5) | 7, 13, 45, 30, 3, 7, 1995},
      // The bytes are little-endian: the low byte comes first.
      {0x0102, 0x0201, 0, 8, 4, 0, 1, 1981},
  };
  for (const Case& c : cases) {
    PutWord(kFindTimeOffset, c.time);
    PutWord(kFindDateOffset, c.date);
    std::int16_t hour, minute, second, month, day, year;
    DirGetTime(hour, minute, second);
    DirGetDate(month, day, year);
    EXPECT_EQ(hour, c.hour);
    EXPECT_EQ(minute, c.minute);
    EXPECT_EQ(second, c.second);
    EXPECT_EQ(month, c.month);
    EXPECT_EQ(day, c.day);
    EXPECT_EQ(year, c.year);
  }
}

TEST_F(SearchAreaTest, NameIsCopiedOverTheBufferOnlyWhenItHasRoom) {
  struct Case {
    std::string name_bytes;  // up to 13 bytes of the name field
    std::string buffer;
    std::string expected_buffer;
    std::int16_t expected_count;  // 99: left as it was
  };
  // With 11 characters of room nothing is written and the count keeps its 99. From 12 on, the name
  // overwrites only its own length and the rest of the buffer stays, so callers must go by the
  // count. A name of 13 characters is cut to 12.
  const std::vector<Case> cases = {
      {"A.TXT", "abcdefghijk", "abcdefghijk", 99},
      {"A.TXT", std::string(20, 'x'), "A.TXT" + std::string(15, 'x'), 5},
      {"ABCDEFGH.TXT", std::string(12, 'x'), "ABCDEFGH.TXT", 12},
      {"ABCDEFGHIJKLM", std::string(14, 'x'), "ABCDEFGHIJKLxx", 12},
      {"", std::string(12, 'x'), std::string(12, 'x'), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name_bytes + " into " + std::to_string(c.buffer.size()));
    SearchArea.fill(0);
    PutName(c.name_bytes);
    std::string buffer = c.buffer;
    std::int16_t count = 99;
    DirGetName(buffer, count);
    EXPECT_EQ(buffer, c.expected_buffer);
    EXPECT_EQ(count, c.expected_count);
  }
}

TEST_F(SearchAreaTest, AttributeByteIsSignExtended) {
  // The byte is taken as signed: 128 becomes -128 and 255 becomes -1, so a caller testing for bit
  // 128 must mask and not compare.
  for (const auto& [byte, expected] :
       std::vector<std::pair<std::uint8_t, std::int16_t>>{{0, 0}, {33, 33}, {127, 127}, {128, -128}, {255, -1}}) {
    SearchArea[kFindAttributeOffset] = byte;
    EXPECT_EQ(MatchAttr(), expected) << int{byte};
  }
}

TEST_F(SearchAreaTest, SizeAndSizeWordsTakeTheBitsOverUnchanged) {
  struct Case {
    std::uint32_t bytes;
    std::int32_t size;
    std::int16_t low, high;
  };
  // Each half is a signed 16-bit value, so the low word turns negative once its top bit is set.
  // 0x00018000 gives low -32768 and high 1; putting them together needs the low word masked first:
  // 1 * 65536 + 32768 = 98304. From 0x80000000 on, the whole size is negative too.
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
    PutSize(c.bytes);
    EXPECT_EQ(MatchSize(), c.size);
    std::int16_t low = 1, high = 1;
    DirGetSizeWords(low, high);
    EXPECT_EQ(low, c.low);
    EXPECT_EQ(high, c.high);
  }
}

TEST(CriticalErrorHandlerTest, RecordsDeviceCodePlusOneAndAnswersIgnore) {
  // The recorded code is module state shared with the other tests, so it is put back at the end.
  const std::uint8_t saved = CriticalErrorCode;
  // Adding one keeps device code 0 apart from the 0 that the variable holds at start. The sum is
  // kept in a byte, so 255 wraps to 0.
  for (const auto& [code, recorded] :
       std::vector<std::pair<std::uint8_t, std::uint8_t>>{{0, 1}, {2, 3}, {12, 13}, {255, 0}}) {
    std::uint8_t device_code = code;
    // Starts at a value other than 0, so the handler has to write its answer for the check to
    // pass.
    std::uint8_t answer = 3;
    CriticalErrorHandler(device_code, answer);
    EXPECT_EQ(CriticalErrorCode, recorded);
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(device_code, code);
  }
  CriticalErrorCode = saved;
}

}  // namespace
}  // namespace kevra
