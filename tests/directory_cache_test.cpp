// Kept directory listings: their order and look-ups, and when a directory is
// listed again instead of taken from the cache.
#include "host/directory_cache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "host/env_wrapper.h"
#include "support/fault_env.h"
#include "support/memory_env.h"

namespace kevra::testing {
namespace {

std::vector<std::string> Matches(const DirectoryListing& listing, const std::string& pattern) {
  std::vector<std::string> matches;
  listing.AppendMatches(pattern, &matches);
  return matches;
}

TEST(DirectoryListingTest, NamesInByteOrderAndLookUpsThatIgnoreCase) {
  for (const bool indexed : {false, true}) {
    SCOPED_TRACE(indexed ? "indexed" : "not indexed");
    DirectoryListing listing;
    listing.Assign({"game.zip", "B.TXT", ".", "Game.Zip", "a.txt", "..", "GAME.ZIP", "GAME.ZIPX", "GAMEZZIP"}, indexed);
    EXPECT_EQ(listing.names(), (std::vector<std::string>{"B.TXT", "GAME.ZIP", "GAME.ZIPX", "GAMEZZIP", "Game.Zip",
                                                         "a.txt", "game.zip"}));

    EXPECT_EQ(Matches(listing, "game.ZIP"), (std::vector<std::string>{"GAME.ZIP", "Game.Zip", "game.zip"}));
    EXPECT_EQ(Matches(listing, "GAME.ZI"), std::vector<std::string>{});
    EXPECT_EQ(Matches(listing, ""), std::vector<std::string>{});
    EXPECT_EQ(Matches(listing, "?.TXT"), (std::vector<std::string>{"B.TXT", "a.txt"}));
    EXPECT_EQ(Matches(listing, "GAME*.ZIP*"),
              (std::vector<std::string>{"GAME.ZIP", "GAME.ZIPX", "Game.Zip", "game.zip"}));
    EXPECT_EQ(Matches(listing, "C.TXT"), std::vector<std::string>{});
  }
}

// Only letters have a case: names whose other characters differ in the one
// bit that tells a capital from a small letter ("@" and "`", "[" and "{",
// "^" and "~") are other names, at every length.
TEST(DirectoryListingTest, CharactersOtherThanLettersHaveNoCase) {
  const std::vector<std::pair<std::string, std::string>> pairs = {
      {"A@.ZIP", "a`.zip"},
      {"[GAME].ZIP", "{game}.zip"},
      {"A^B", "a~b"},
      {"LONGER-NAME-^^^^^.ZIP", "longer-name-~~~~~.zip"},
  };
  for (const bool indexed : {false, true}) {
    SCOPED_TRACE(indexed ? "indexed" : "not indexed");
    for (const auto& [capitals, small] : pairs) {
      DirectoryListing listing;
      listing.Assign({capitals, small}, indexed);
      EXPECT_EQ(Matches(listing, capitals), std::vector<std::string>{capitals});
      EXPECT_EQ(Matches(listing, small), std::vector<std::string>{small});
    }
  }
}

constexpr std::int64_t kListedAt = 1000000;

// Names are matched by their CP437 form: a name in UTF-8 of characters CP437
// has by its conversion, combining accents joined, any other by its bytes.
TEST(DirectoryListingTest, NamesAreSeenInCp437) {
  const std::vector<std::string> names = {
      "CAFE.ZIP",
      "CAF\x90.ZIP",       // CAFÉ.ZIP in CP437 bytes
      "CAF\xC3\x89.ZIP",   // CAFÉ.ZIP in UTF-8
      "cafe\xCC\x81.zip",  // café.zip, its accent combining
      "caf\xC3\xA9.zip",   // café.zip
      "caf\xC3\xA8.zip",   // cafè.zip
      "caf\xC3.zip",       // not UTF-8
      "\xD0\x9F.zip",      // П.zip: CP437 lacks П
      "\x87.txt",          // ç.txt in CP437 bytes
  };
  const std::vector<std::string> cafe = {"CAF\x90.ZIP", "CAF\xC3\x89.ZIP", "cafe\xCC\x81.zip", "caf\xC3\xA9.zip"};
  for (const bool indexed : {false, true}) {
    SCOPED_TRACE(indexed ? "indexed" : "not indexed");
    DirectoryListing listing;
    listing.Assign(names, indexed);
    // Capital or small, every spelling of the name, in byte order of the names.
    EXPECT_EQ(Matches(listing, "CAF\x90.ZIP"), cafe);
    EXPECT_EQ(Matches(listing, "caf\x82.zip"), cafe);
    EXPECT_EQ(Matches(listing, "CAF\x8A.ZIP"), std::vector<std::string>{"caf\xC3\xA8.zip"});
    EXPECT_EQ(Matches(listing, "CAFE.ZIP"), std::vector<std::string>{"CAFE.ZIP"});
    // Names seen by their bytes, the case pairs folding bytes as well.
    EXPECT_EQ(Matches(listing, "\xD0\x9F.ZIP"), std::vector<std::string>{"\xD0\x9F.zip"});
    EXPECT_EQ(Matches(listing, "CAF\xC3.ZIP"), std::vector<std::string>{"caf\xC3.zip"});
    EXPECT_EQ(Matches(listing, "\x80.TXT"), std::vector<std::string>{"\x87.txt"});
    EXPECT_EQ(Matches(listing, "CAF?.ZIP"),
              (std::vector<std::string>{"CAFE.ZIP", "CAF\x90.ZIP", "CAF\xC3\x89.ZIP", "cafe\xCC\x81.zip", "caf\xC3.zip",
                                        "caf\xC3\xA8.zip", "caf\xC3\xA9.zip"}));
  }
}

class DirectoryCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host_.AddFile("D/A.TXT", "a");
    SetTimes(kListedAt - 100, kListedAt - 100);
    host_.set_clock(kListedAt);
  }

  // Nanoseconds of 0 in both times are those of a file system that keeps
  // whole seconds.
  void SetTimes(std::int64_t mtime, std::int64_t ctime, std::uint64_t inode = 7, std::int32_t mtime_nanoseconds = 0,
                std::int32_t ctime_nanoseconds = 0) {
    host_.AddEntry("D", {.type = FileInfo::Type::kDirectory,
                         .mtime = mtime,
                         .ctime = ctime,
                         .inode = inode,
                         .mtime_nanoseconds = mtime_nanoseconds,
                         .ctime_nanoseconds = ctime_nanoseconds});
  }

  // The names List hands out; `error` receives its answer.
  std::vector<std::string> List(int* error = nullptr) {
    const DirectoryListing* listing = nullptr;
    const int answer = cache_.List("D", nullptr, &listing);
    if (error != nullptr) *error = answer;
    return listing->names();
  }

  int Listings() const { return static_cast<int>(faults_.CallsOn(Op::kListDirectory, "D").size()); }

  MemoryEnv host_;
  FaultEnv faults_{host_};
  DirectoryCache cache_{faults_};
};

TEST_F(DirectoryCacheTest, AnUnchangedDirectoryIsListedOnce) {
  EXPECT_EQ(List(), std::vector<std::string>{"A.TXT"});
  // Entries that arrive without a change of the directory's times are not
  // seen: the times are what tells.
  host_.AddFile("D/B.TXT", "b");
  host_.set_clock(kListedAt + 500);
  EXPECT_EQ(List(), std::vector<std::string>{"A.TXT"});
  EXPECT_EQ(Listings(), 1);
  // Every look-up takes the directory's stat afresh.
  EXPECT_EQ(faults_.CallsOn(Op::kStat, "D").size(), 2u);
}

TEST_F(DirectoryCacheTest, AnySignOfAChangeListsItAgain) {
  struct Times {
    std::int64_t mtime, ctime;
    std::uint64_t inode;
    std::int32_t mtime_nanoseconds = 0, ctime_nanoseconds = 0;
  };
  struct Case {
    std::string what;
    Times when_listed, next_time;
    bool listed_again;
  };
  constexpr std::int64_t kOld = kListedAt - 100;
  const std::vector<Case> cases = {
      {"times as they were", {kOld, kOld, 7}, {kOld, kOld, 7}, false},
      {"another modification time", {kOld, kOld, 7}, {kOld + 1, kOld, 7}, true},
      {"another change time", {kOld, kOld, 7}, {kOld, kOld + 50, 7}, true},
      {"another directory in its place", {kOld, kOld, 7}, {kOld, kOld, 8}, true},
      {"modified 2 s before the listing", {kListedAt - 2, kOld, 7}, {kListedAt - 2, kOld, 7}, false},
      {"modified in the second before the listing", {kListedAt - 1, kOld, 7}, {kListedAt - 1, kOld, 7}, true},
      {"changed in the second of the listing", {kOld, kListedAt, 7}, {kOld, kListedAt, 7}, true},
      {"modified after the listing by the clock", {kListedAt + 30, kOld, 7}, {kListedAt + 30, kOld, 7}, true},
      // Where the file system keeps nanoseconds, a change 20 ms or more
      // before the listing would have moved the times by the next one.
      {"another nanosecond", {kOld, kOld, 7, 5}, {kOld, kOld, 7, 6}, true},
      {"another nanosecond of the change time", {kOld, kOld, 7, 5, 5}, {kOld, kOld, 7, 5, 9}, true},
      {"modified 20 ms before the listing",
       {kListedAt - 1, kOld, 7, 980000000},
       {kListedAt - 1, kOld, 7, 980000000},
       false},
      {"changed 30 ms before the listing",
       {kOld, kListedAt - 1, 7, 0, 970000000},
       {kOld, kListedAt - 1, 7, 0, 970000000},
       false},
      {"modified 19 ms before the listing",
       {kListedAt - 1, kOld, 7, 981000000},
       {kListedAt - 1, kOld, 7, 981000000},
       true},
      {"changed 19 ms before the listing",
       {kOld, kListedAt - 1, 7, 1, 981000000},
       {kOld, kListedAt - 1, 7, 1, 981000000},
       true},
      {"modified after the listing within its second", {kListedAt, kOld, 7, 1}, {kListedAt, kOld, 7, 1}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DirectoryCache cache(faults_);
    const DirectoryListing* listing = nullptr;
    host_.set_clock(kListedAt);
    SetTimes(c.when_listed.mtime, c.when_listed.ctime, c.when_listed.inode, c.when_listed.mtime_nanoseconds,
             c.when_listed.ctime_nanoseconds);
    ASSERT_EQ(cache.List("D", nullptr, &listing), 0);
    const int before = Listings();
    host_.set_clock(kListedAt + 60);
    SetTimes(c.next_time.mtime, c.next_time.ctime, c.next_time.inode, c.next_time.mtime_nanoseconds,
             c.next_time.ctime_nanoseconds);
    ASSERT_EQ(cache.List("D", nullptr, &listing), 0);
    EXPECT_EQ(Listings() - before, c.listed_again ? 1 : 0);
  }
}

// A live upload area: a file arrives every half second while a search comes
// every millisecond. Each arrival is seen at the first search after it, and
// the directory is listed again only in the 20 ms after each, not at every
// search as the one-second window of whole seconds would have it.
TEST_F(DirectoryCacheTest, ADirectoryThatKeepsChangingIsListedAgainOnlyAfterEachChange) {
  constexpr std::int32_t kMillisecond = 1000000;
  std::string newest = "A.TXT";
  int changes = 0;
  for (int ms = 0; ms < 2000; ++ms) {
    const std::int64_t second = kListedAt + ms / 1000;
    const std::int32_t within = (ms % 1000) * kMillisecond;
    host_.set_clock(second, within);
    if (ms % 500 == 137) {
      newest = "N" + std::to_string(ms) + ".TXT";
      host_.AddFile("D/" + newest, "n");
      SetTimes(second, second, 7, within, within);
      ++changes;
    }
    const std::vector<std::string> names = List();
    ASSERT_NE(std::find(names.begin(), names.end(), newest), names.end()) << "at " << ms << " ms";
  }
  EXPECT_LE(Listings(), 1 + changes * 21);
}

TEST_F(DirectoryCacheTest, ANewerStatGivenByTheCallerCountsAsTheDirectorys) {
  const DirectoryListing* listing = nullptr;
  FileInfo stat;
  ASSERT_EQ(faults_.Stat("D", &stat), 0);
  ASSERT_EQ(cache_.List("D", &stat, &listing), 0);
  ASSERT_EQ(cache_.List("D", &stat, &listing), 0);
  EXPECT_EQ(Listings(), 1);
  stat.mtime += 10;
  ASSERT_EQ(cache_.List("D", &stat, &listing), 0);
  EXPECT_EQ(Listings(), 2);
  // The cache took no stat of its own.
  EXPECT_EQ(faults_.CallsOn(Op::kStat, "D").size(), 1u);
}

TEST_F(DirectoryCacheTest, WhatFailsIsNotKept) {
  int error = 0;
  faults_.Inject(Fault(Op::kListDirectory, 1, EIO));
  EXPECT_EQ(List(&error), std::vector<std::string>{});
  EXPECT_EQ(error, EIO);
  EXPECT_EQ(List(&error), std::vector<std::string>{"A.TXT"});
  EXPECT_EQ(error, 0);

  // A failing stat drops what was kept, and the next look-up lists again.
  faults_.ClearFaults();
  faults_.Inject(Fault(Op::kStat, 1, ENOMEDIUM));
  EXPECT_EQ(List(&error), std::vector<std::string>{});
  EXPECT_EQ(error, ENOMEDIUM);
  const int before = Listings();
  EXPECT_EQ(List(&error), std::vector<std::string>{"A.TXT"});
  EXPECT_EQ(Listings(), before + 1);

  host_.Remove("D/A.TXT");
  host_.Remove("D");
  EXPECT_EQ(List(&error), std::vector<std::string>{});
  EXPECT_EQ(error, ENOENT);
}

// A host whose clock cannot be read.
class NoClockEnv final : public EnvWrapper {
 public:
  using EnvWrapper::EnvWrapper;
  int CurrentTime(std::int64_t*, std::int32_t*) override { return EINVAL; }
};

TEST_F(DirectoryCacheTest, WithoutAClockNothingIsKept) {
  NoClockEnv no_clock(faults_);
  DirectoryCache cache(no_clock);
  const DirectoryListing* listing = nullptr;
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(cache.List("D", nullptr, &listing), 0);
    EXPECT_EQ(listing->names(), std::vector<std::string>{"A.TXT"});
  }
  EXPECT_EQ(Listings(), 3);
}

}  // namespace
}  // namespace kevra::testing
