// The host's directory services on their own: time stamps, the record they
// write, where their search state lives, and what the handler's answer does.
#include "host/dir_services.h"

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "host/dos_time.h"
#include "support/fault_env.h"
#include "support/file_times.h"
#include "support/memory_env.h"

namespace kevra {
namespace {

using testing::Fault;
using testing::FaultEnv;
using testing::MemoryEnv;
using testing::Op;
using testing::Utc;

// Packs the hour from bit 11, the minute from bit 5 and half the seconds below. An odd second is
// lost: 13:45:31 gives 13, 45 and 15, the word 0x6DAF, the same as for 13:45:30. Arguments are not
// checked, so one too large spills into the next field.
std::uint16_t Time(int hour, int minute, int second) {
  return static_cast<std::uint16_t>((hour << 11) | (minute << 5) | (second / 2));
}

// The year is kept as its distance from 1980 in seven bits, so it must lie in 1980 to 2107;
// 1995-03-07 gives 15, 3 and 7, the word 0x1E67.
std::uint16_t Date(int year, int month, int day) {
  return static_cast<std::uint16_t>(((year - 1980) << 9) | (month << 5) | day);
}

// The expected stamps are written as UTC clock times, so the zone is pinned before each test
// instead of taken from the machine.
class UtcTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("TZ", "UTC", 1);
    ::tzset();
  }
};

TEST_F(UtcTest, ModificationTimesAreEncodedAndKeptInRange) {
  struct Case {
    std::int64_t mtime;
    std::uint16_t time, date;
  };
  // Times outside the range take its nearest end: a second before 1980 becomes 1980-01-01
  // 00:00:00, and 2108 becomes 2107-12-31 23:59:58, the last even second. The two extremes of the
  // 64-bit type must end up there as well, without wrapping round.
  const std::vector<Case> cases = {
      {Utc(1995, 3, 7, 13, 45, 31), Time(13, 45, 30), Date(1995, 3, 7)},
      {Utc(1980, 1, 1, 0), Time(0, 0, 0), Date(1980, 1, 1)},
      {Utc(1979, 12, 31, 23, 59, 59), Time(0, 0, 0), Date(1980, 1, 1)},
      {0, Time(0, 0, 0), Date(1980, 1, 1)},
      {-5000000000LL, Time(0, 0, 0), Date(1980, 1, 1)},
      {Utc(2107, 12, 31, 23, 59, 59), Time(23, 59, 58), Date(2107, 12, 31)},
      {Utc(2108, 1, 1, 0), Time(23, 59, 58), Date(2107, 12, 31)},
      {std::numeric_limits<std::int64_t>::max(), Time(23, 59, 58), Date(2107, 12, 31)},
      {std::numeric_limits<std::int64_t>::min(), Time(0, 0, 0), Date(1980, 1, 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mtime);
    const DosStamp stamp = EncodeDosStamp(c.mtime);
    EXPECT_EQ(stamp.time, c.time);
    EXPECT_EQ(stamp.date, c.date);
  }
}

TEST(DeviceCodeTest, HostErrorsMapToDeviceCodes) {
  EXPECT_EQ(DeviceCodeFor(ENOMEDIUM), 2);
  EXPECT_EQ(DeviceCodeFor(EMEDIUMTYPE), 7);
  EXPECT_EQ(DeviceCodeFor(EROFS), 0);
  EXPECT_EQ(DeviceCodeFor(EIO), 12);
  EXPECT_EQ(DeviceCodeFor(EACCES), 12);
}

// Calls the host services directly, with a transfer area of the test's own.
class HostFindTest : public UtcTest {
 protected:
  // The transfer area and the handler outlive a single test, so both are saved before the area is
  // replaced, for TearDown to put back.
  void SetUp() override {
    UtcTest::SetUp();
    saved_area_ = HostGetTransferArea();
    saved_handler_ = CriticalErrorVector();
    area_.fill(0);
    HostSetTransferArea(area_.data());
  }
  // The area belongs to the fixture, so the services must stop pointing at it before the fixture
  // is destroyed.
  void TearDown() override {
    HostSetTransferArea(saved_area_);
    CriticalErrorVector() = saved_handler_;
  }

  // Reads up to four bytes, lowest first: 04 03 02 01 gives 0x01020304. Each byte is widened to
  // unsigned before the shift, so a high byte of 0x80 or more cannot run into a sign bit.
  std::uint32_t Le(std::size_t offset, int bytes) const {
    std::uint32_t value = 0;
    for (int i = 0; i < bytes; ++i) value |= static_cast<std::uint32_t>(area_[offset + i]) << (8 * i);
    return value;
  }
  // Reads up to the first zero byte, so the name field must hold one.
  std::string Name() const { return reinterpret_cast<const char*>(area_.data() + kFindNameOffset); }
  CriticalErrorProc host_handler() const { return saved_handler_; }

  // Declared ahead of bound_, which refers to it, and so destroyed after it.
  MemoryEnv host_;
  ScopedDirectoryEnv bound_{host_};
  std::array<std::uint8_t, kFindRecordSize> area_{};

 private:
  std::uint8_t* saved_area_ = nullptr;
  CriticalErrorProc saved_handler_ = nullptr;
};

TEST_F(HostFindTest, RecordHoldsTheEntryLittleEndian) {
  host_.AddEntry("/D/GAME.ZIP",
                 {.type = FileInfo::Type::kRegular, .size = 0x01020304, .mtime = Utc(1994, 3, 15, 10, 20, 30)});
  ASSERT_EQ(HostFindFirst("\\D\\game.zip", 0), 0);
  EXPECT_EQ(area_[kFindAttributeOffset], attr::kArchive);
  EXPECT_EQ(Le(kFindTimeOffset, 2), Time(10, 20, 30));
  EXPECT_EQ(Le(kFindDateOffset, 2), Date(1994, 3, 15));
  EXPECT_EQ(Le(kFindSizeOffset, 4), 0x01020304u);
  EXPECT_EQ(Name(), "GAME.ZIP");
  // From the byte after the eight characters to the end of the record there must be zeros, the
  // name's terminator among them.
  for (std::size_t i = kFindNameOffset + 8; i < kFindRecordSize; ++i) EXPECT_EQ(area_[i], 0) << i;
}

TEST_F(HostFindTest, SizesBeyondTheSignedRangeAreStoredAsTheLargest) {
  // 2147483648 is the first size that would turn negative in a signed 32-bit field.
  for (const auto& [size, stored] : std::vector<std::pair<std::int64_t, std::uint32_t>>{
           {0, 0}, {2147483647, 2147483647u}, {2147483648LL, 2147483647u}, {5000000000LL, 2147483647u}}) {
    host_.AddEntry("/D/BIG.DAT", {.type = FileInfo::Type::kRegular, .size = size});
    ASSERT_EQ(HostFindFirst("\\D\\BIG.DAT", 0), 0);
    EXPECT_EQ(Le(kFindSizeOffset, 4), stored) << size;
  }
}

TEST_F(HostFindTest, AttributesOfOtherEntries) {
  host_.AddEntry("/D/.GIT", {.type = FileInfo::Type::kDirectory, .owner_writable = false});
  host_.AddEntry("/D/NUL", {.type = FileInfo::Type::kOther});
  ASSERT_EQ(HostFindFirst("\\D\\.GIT", attr::kHidden | attr::kDirectory), 0);
  EXPECT_EQ(area_[kFindAttributeOffset], attr::kDirectory | attr::kHidden | attr::kReadOnly);
  // The leading dot makes the entry hidden, so a mask without kHidden misses it. Read-only needs
  // no mask bit: the search above found the entry without one.
  EXPECT_EQ(HostFindFirst("\\D\\.GIT", attr::kDirectory), find_error::kFileNotFound);
  ASSERT_EQ(HostFindFirst("\\D\\NUL", attr::kSystem), 0);
  EXPECT_EQ(area_[kFindAttributeOffset], attr::kSystem);
}

TEST_F(HostFindTest, LongNamesMatchWholeAndAreHandedOutCut) {
  host_.AddFile("/D/verylongfilename.txt", "");
  ASSERT_EQ(HostFindFirst("\\D\\VERYLONGFILENAME.TXT", 0), 0);
  EXPECT_EQ(Name(), "verylongfile");
  // The cut name is only what the record shows; searching for it does not find the file.
  EXPECT_EQ(HostFindFirst("\\D\\verylongfile", 0), find_error::kFileNotFound);
}

TEST_F(HostFindTest, EachRecordCarriesItsOwnSearch) {
  for (const char* name : {"/D/1.TXT", "/D/2.TXT", "/D/3.DAT", "/D/4.DAT"}) host_.AddFile(name, "");
  std::array<std::uint8_t, kFindRecordSize> other{};
  ASSERT_EQ(HostFindFirst("\\D\\*.TXT", 0), 0);
  HostSetTransferArea(other.data());
  ASSERT_EQ(HostFindFirst("\\D\\*.DAT", 0), 0);
  HostSetTransferArea(area_.data());
  // The .DAT search started in between must not move this one on: it continues from 1.TXT to
  // 2.TXT.
  ASSERT_EQ(HostFindNext(), 0);
  EXPECT_EQ(Name(), "2.TXT");
  HostSetTransferArea(other.data());
  ASSERT_EQ(HostFindNext(), 0);
  EXPECT_EQ(reinterpret_cast<const char*>(other.data() + kFindNameOffset), std::string("4.DAT"));
  EXPECT_EQ(HostFindNext(), find_error::kNoMoreFiles);
  // The other record is local to this test, so the services are pointed away from it before it
  // goes out of scope.
  HostSetTransferArea(area_.data());
}

TEST_F(HostFindTest, ARecordNoSearchWroteFindsNothing) {
  host_.AddFile("/D/1.TXT", "");
  area_.fill(0);
  EXPECT_EQ(HostFindNext(), find_error::kNoMoreFiles);
  // Leftover bytes that are not zero must be told from a real search just as a cleared record is.
  area_.fill(0x5A);
  EXPECT_EQ(HostFindNext(), find_error::kNoMoreFiles);
}

std::vector<std::uint8_t> handed_codes;
// Leaves the code as it came and answers 0, which lets the search pass over the failing entry.
void Ignore(std::uint8_t& code, std::uint8_t& answer) {
  handed_codes.push_back(code);
  answer = 0;
}

TEST_F(HostFindTest, IgnoreLetsTheSearchGoOnAndAnythingElseEndsIt) {
  host_.AddFile("/D/1.TXT", "");
  host_.AddFile("/D/2.TXT", "");
  FaultEnv faults(host_);
  faults.Inject(Fault(Op::kStat, 1, ENOMEDIUM, /*lasting=*/true, "/D/1.TXT"));
  // Takes the place of the fixture's binding until the end of the test, so the searches below meet
  // the fault.
  ScopedDirectoryEnv failing(faults);

  handed_codes.clear();
  CriticalErrorVector() = &Ignore;
  // The stat of 1.TXT fails, the handler answers ignore, and the search goes on to 2.TXT with
  // result 0.
  ASSERT_EQ(HostFindFirst("\\D\\*.TXT", 0), 0);
  EXPECT_EQ(Name(), "2.TXT");
  EXPECT_EQ(handed_codes, std::vector<std::uint8_t>{device::kDriveNotReady});

  // The handler in force at start answers fail: the call ends with the
  // failure's own number and the record stays as it was.
  CriticalErrorVector() = host_handler();
  // Clears the 2.TXT left by the search above, so an empty name afterwards shows that nothing was
  // written.
  area_.fill(0);
  // No medium is device code 2, so the call returns 2 + 19 = 21.
  EXPECT_EQ(HostFindFirst("\\D\\*.TXT", 0), device::kDriveNotReady + 19);
  EXPECT_EQ(Name(), "");
  // With no handler set, the failure ends the call just as an answer of fail does.
  CriticalErrorVector() = nullptr;
  EXPECT_EQ(HostFindFirst("\\D\\*.TXT", 0), device::kDriveNotReady + 19);
}

}  // namespace
}  // namespace kevra
