// Completing short sizes and dates from the files of a real directory.
#include "convert/fill_from_directory.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "dirsearch/directory_search.h"
#include "support/fault_env.h"
#include "support/file_times.h"
#include "support/memory_env.h"
#include "support/temp_dir.h"
#include "support/time_zone.h"

namespace kevra {

// Stands in kevra itself, beside the type, because gtest finds a printer by argument-dependent
// lookup, which does not look into the unnamed namespace. The quotes make blanks visible in a
// failure message.
std::ostream& operator<<(std::ostream& out, const SizeAndDate& f) {
  return out << "size \"" << f.size << "\" date \"" << f.date << "\"";
}

namespace {

using testing::Fault;
using testing::FaultEnv;
using testing::MakeSparseFile;
using testing::MemoryEnv;
using testing::Op;
using testing::ScopedTimeZone;
using testing::TempDir;
using testing::Utc;

class FillFromDirectoryTest : public ::testing::Test {
 protected:
  // Gives each test a fresh directory with this one file, whose size and date kFromFile repeats.
  void SetUp() override { MakeFile("FILE.ZIP", 1234, Utc(1995, 3, 7)); }

  // The directory as the options hand it over: ending with a backslash.
  std::string Path() const { return dir_.path().string() + "\\"; }

  void MakeFile(const std::string& name, std::int64_t size, std::int64_t mtime) const {
    // A failed ASSERT here returns from this helper only; the test that called it goes on, already
    // marked as failed.
    ASSERT_TRUE(MakeSparseFile(dir_.Join(name), size, mtime));
  }

  // The other two overloads end here. Taking the search as a parameter lets a test pass one built
  // on a host in memory instead of search_.
  static SizeAndDate Fill(DirectorySearch& search, const std::string& name_field, const SizeAndDate& fields,
                          const std::string& path) {
    return FillFromDirectory(search, name_field, fields, path);
  }
  SizeAndDate Fill(const std::string& name_field, const SizeAndDate& fields, const std::string& path) {
    return Fill(search_, name_field, fields, path);
  }
  // The default fields, an empty size and eight blanks for the date, are both short, so a call
  // with the name alone leads to a search.
  SizeAndDate Fill(const std::string& name_field, const SizeAndDate& fields = {"", "        "}) {
    return Fill(name_field, fields, Path());
  }

  // Declared first, so UTC is set before the files are made and restored last. In a zone east of
  // UTC, 23:00 on 12-31-99 could otherwise show as 01-01-00.
  const ScopedTimeZone utc_{"UTC"};
  TempDir dir_;
  DirectorySearch search_{PosixEnvInstance()};
};

// What a successful search for FILE.ZIP yields: a blank before the digits of the size, then the
// date from SetUp.
const SizeAndDate kFromFile = {" 1234", "03-07-95"};

TEST_F(FillFromDirectoryTest, SearchesOnlyWhenTheSizeOrTheDateIsShort) {
  struct Case {
    SizeAndDate given;
    bool replaced;
  };
  // The limit is three characters, and for the date its trailing blanks do not count: "03" is
  // short, but "  1" has three because leading blanks count. The size is taken as it stands,
  // commas included.
  const std::vector<Case> cases = {
      {{"12", "03-15-94"}, true},     {{"", "03-15-94"}, true},     {{"123", "03-15-94"}, false},
      {{"1,234", "03-15-9 "}, false}, {{"123", "   X    "}, false}, {{"123", "  1     "}, false},
      {{"123", "03      "}, true},    {{"123", "        "}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.given));
    // Both fields change together or not at all: with "12" and "03-15-94" the complete date gives
    // way to 03-07-95 too.
    EXPECT_EQ(Fill("FILE.ZIP     ", c.given), c.replaced ? kFromFile : c.given);
  }
}

TEST_F(FillFromDirectoryTest, WithoutADirectoryNothingIsSearched) {
  MemoryEnv host;
  // Lies in the root, where a search with an empty path could come upon it.
  host.AddFile("/FILE.ZIP", "12345");
  FaultEnv counted(host);
  DirectorySearch search(counted);
  EXPECT_EQ(Fill(search, "FILE.ZIP     ", {"", ""}, ""), (SizeAndDate{"", ""}));
  // Unchanged fields alone could also mean a search that found nothing; a count of zero shows that
  // the host was not even asked.
  EXPECT_EQ(counted.operations(), 0);
}

TEST_F(FillFromDirectoryTest, SearchTextIsThePathAndTheNameWithoutTrailingBlanks) {
  // A file whose name starts with a blank is found only by a name field that
  // keeps its leading blank.
  MakeFile(" LEAD.ZIP", 77, Utc(1995, 3, 7));
  struct Case {
    std::string name_field;
    SizeAndDate expected;
  };
  const SizeAndDate given = {"", "        "};
  const std::vector<Case> cases = {
      {"FILE.ZIP     ", kFromFile}, {" FILE.ZIP    ", given}, {" LEAD.ZIP    ", {" 77", "03-07-95"}},
      {"LEAD.ZIP     ", given},     {"             ", given},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("\"" + c.name_field + "\"");
    EXPECT_EQ(Fill(c.name_field, given), c.expected);
  }
}

TEST_F(FillFromDirectoryTest, WhichFilesAreFound) {
  MakeFile("ReadMe.Txt", 10, Utc(1999, 12, 31));
  MakeFile("B.ARC", 2, Utc(1995, 3, 7));
  // Made after B.ARC, yet the wildcards below must find it first, so the order of creation does
  // not decide. Size 1 against 2 tells which was taken.
  MakeFile("A.ARC", 1, Utc(1995, 3, 7));
  MakeFile(".hidden", 3, Utc(1995, 3, 7));
  ASSERT_EQ(::mkfifo(dir_.Join("PIPE.ZIP").c_str(), 0644), 0);
  std::filesystem::create_directory(dir_.Join("SUB.ZIP"));
  // The size has three characters and is not short; the blank date alone brings about the search.
  const SizeAndDate given = {"1,2", "  "};
  struct Case {
    std::string name_field;
    SizeAndDate expected;
  };
  const std::vector<Case> cases = {
      {"README.TXT   ", {" 10", "12-31-99"}},
      {"*.ARC        ", {" 1", "03-07-95"}},
      {"?.ARC        ", {" 1", "03-07-95"}},
      {".HIDDEN      ", {" 3", "03-07-95"}},
      {"PIPE.ZIP     ", given},
      {"SUB.ZIP      ", given},
      {"MISSING.ZIP  ", given},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name_field);
    EXPECT_EQ(Fill(c.name_field, given), c.expected);
  }
}

// Name fields of any length and make find the same files, whether or not
// their last characters are blanks, their letters small or their characters
// other than letters, digits and dots.
TEST_F(FillFromDirectoryTest, NameFieldsOfEveryShapeFindTheirFiles) {
  // Each file has its own size, so the size returned tells which file a name field found.
  MakeFile("X", 5, Utc(1995, 3, 7));
  MakeFile("A B.ZIP", 6, Utc(1995, 3, 7));
  MakeFile("FILE-1_2.ZIP", 7, Utc(1995, 3, 7));
  MakeFile("LONGER.NAMES.ZIP", 8, Utc(1995, 3, 7));
  const SizeAndDate given = {"", "        "};
  struct Case {
    std::string name_field;
    std::string size;  // empty: not found
  };
  const std::vector<Case> cases = {
      {"FILE.ZIP", " 1234"},
      {"FILE.ZIP ", " 1234"},
      {"FILE.ZIP        ", " 1234"},
      {"FILE.ZIP         ", " 1234"},
      {"file.zip     ", " 1234"},
      {"File.Zip", " 1234"},
      {"FI?E.ZIP     ", " 1234"},
      {"FILE.ZIP\\    ", ""},
      {"FILE.ZI      ", ""},
      {"X", " 5"},
      {"X       ", " 5"},
      {"X               ", " 5"},
      {"X                    ", " 5"},
      {"A B.ZIP      ", " 6"},
      {"a b.zip", " 6"},
      {"FILE-1_2.ZIP ", " 7"},
      {"file-1_2.zip", " 7"},
      {"LONGER.NAMES.ZIP", " 8"},
      {"longer.names.zip ", " 8"},
      {"LONGER.NAMES.ZI", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("\"" + c.name_field + "\"");
    const SizeAndDate filled = Fill(c.name_field, given);
    // A size taken from a file starts with a blank, so an empty one can only be the given field
    // left alone.
    EXPECT_EQ(filled.size, c.size.empty() ? given.size : c.size);
  }
}

TEST_F(FillFromDirectoryTest, MissingDirectoryOrFailingDeviceLeavesTheFields) {
  const SizeAndDate given = {"", "   "};
  EXPECT_EQ(Fill("FILE.ZIP     ", given, Path() + "NODIR\\"), given);
  EXPECT_EQ(Fill("FILE.ZIP     ", given, "D:\\"), given);

  MemoryEnv host;
  host.AddFile("/CD/FILE.ZIP", "12345");
  FaultEnv faults(host);
  // Lasting, so that trying the listing again fails as well.
  faults.Inject(Fault(Op::kListDirectory, 1, ENOMEDIUM, /*lasting=*/true, "/CD"));
  DirectorySearch search(faults);
  EXPECT_EQ(Fill(search, "FILE.ZIP     ", given, "C:\\CD\\"), given);
  faults.ClearFaults();
  // The same search object must now find the file: a failed listing may not be remembered as an
  // empty directory. "12345" is five bytes, hence " 5".
  EXPECT_EQ(Fill(search, "FILE.ZIP     ", given, "C:\\CD\\").size, " 5");
}

TEST_F(FillFromDirectoryTest, DateIsTwoDigitMonthDayAndYear) {
  struct Case {
    std::int64_t mtime;
    std::string date;
  };
  // The year is its last two digits, so 2000 gives 00. A date before 1980, where DOS dates begin,
  // becomes 01-01-80, as the 1970 file shows.
  const std::vector<Case> cases = {
      {Utc(1995, 3, 7), "03-07-95"},  {Utc(1999, 12, 31, 23), "12-31-99"}, {Utc(2000, 1, 1, 0), "01-01-00"},
      {Utc(2024, 10, 5), "10-05-24"}, {Utc(1970, 6, 1), "01-01-80"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.date);
    // The same name is made anew in each round while search_ lives on, so a date kept from the
    // round before would fail here.
    MakeFile("DATED.ZIP", 1, c.mtime);
    EXPECT_EQ(Fill("DATED.ZIP    ").date, c.date);
  }
}

// The digits are written in full, without commas, even beyond eight of them. Shortening to K, as
// from 123456789 to 120564K in the finished list, is not done at this step.
TEST_F(FillFromDirectoryTest, SizeIsABlankAndTheDecimalDigits) {
  for (const auto& [size, text] : std::vector<std::pair<off_t, std::string>>{
           {0, " 0"}, {7, " 7"}, {12345678, " 12345678"}, {123456789, " 123456789"}}) {
    MakeFile("SIZED.ZIP", size, Utc(1995, 3, 7));
    EXPECT_EQ(Fill("SIZED.ZIP    ").size, text);
  }
}

// A name whose CP437 form is a plain name in capitals while its own bytes
// are not, such as one behind a byte order mark, is no spelling in capitals:
// a spelling in capitals added later comes first in byte order, and is found.
TEST_F(FillFromDirectoryTest, ANameSeenInCapitalsIsNotOneInCapitals) {
  MemoryEnv host;
  host.set_clock(1000000);
  host.AddEntry("/D", {.type = FileInfo::Type::kDirectory, .mtime = 900000, .ctime = 900000});
  host.AddFile("/D/\xEF\xBB\xBFGAME.ZIP", "bom", 900000);
  // One search serves both calls, so what it learned from the first is put to the test by the
  // second.
  DirectorySearch search(host);
  // The name behind the byte order mark does match; three bytes of content identify it.
  EXPECT_EQ(Fill(search, "GAME.ZIP     ", {"", ""}, "C:\\D\\").size, " 3");
  host.AddFile("/D/GAME.ZIP", "capitals", 900000);
  // Moves the directory's times on by ten seconds, as a real host does when a file is added, so
  // that the change can be noticed.
  host.AddEntry("/D", {.type = FileInfo::Type::kDirectory, .mtime = 900010, .ctime = 900010});
  // "G" is 0x47 and the mark starts with 0xEF, so the plain name sorts first. Had the first match
  // been taken for a spelling in capitals, the answer could have stayed " 3".
  EXPECT_EQ(Fill(search, "GAME.ZIP     ", {"", ""}, "C:\\D\\").size, " 8");
}

}  // namespace
}  // namespace kevra
