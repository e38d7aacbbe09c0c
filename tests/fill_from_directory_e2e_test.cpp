// End-to-end runs with "/F": short sizes and dates taken from the files of the
// named directory, and entries left as listed when nothing is found.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "convert/entry_fields.h"
#include "support/expected_output.h"
#include "support/file_times.h"
#include "support/list_lines.h"
#include "support/run_kevra.h"
#include "support/temp_dir.h"
#include "support/time_zone.h"

namespace kevra::testing {
namespace {

// A first line with its CR LF.
std::string Entry(const std::string& name, const std::string& size, const std::string& date,
                  const std::string& description) {
  return FirstLine(name, size, date, description) + "\r\n";
}

class FillEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override { std::filesystem::create_directory(dir_.Join("files")); }

  void MakeFile(const std::string& name, std::int64_t size, std::int64_t mtime) const {
    ASSERT_TRUE(MakeSparseFile(dir_.Join("files/" + name), size, mtime));
  }

  std::string Run(const std::string& list, const std::vector<std::string>& extra) const {
    dir_.Write("in.bbs", list);
    const RunResult run = RunKevra(dir_.path(), Arguments("in.bbs", "out.lst", extra));
    const std::string records = dir_.Read("out.lst");
    EXPECT_EQ(run.exit_code, 0);
    // Every record echoed, then the closing notice: no failure was reported.
    EXPECT_EQ(run.console, records + ClosingText());
    return records;
  }

  // The runs show the files' dates in UTC.
  const ScopedTimeZone utc_{"UTC"};
  TempDir dir_;
};

// A file of more than 99,999,999 bytes is shown in K, rounded up, so the
// size column keeps its leading figures.
TEST_F(FillEndToEnd, ShortFieldsAreTakenFromTheDirectory) {
  MakeFile("game.zip", 123456789, Utc(1995, 3, 7));
  MakeFile("TOOL.ARC", 0, Utc(2000, 1, 1));
  MakeFile("DOC.TXT", 4321, Utc(1999, 12, 31));
  const std::string list = Entry("GAME.ZIP", "", "", "a fine game") + Entry("TOOL.ARC", "1,000", "1-", "a tool") +
                           Entry("DOC.TXT", "1,000", "01-02-93", "kept as listed") +
                           Entry("GONE.ZIP", "12", "", "not there");
  EXPECT_EQ(Run(list, {"/Ffiles"}),
            Listed("GAME.ZIP", "120564K", "03-07-95", "a fine game") + Listed("TOOL.ARC", "0", "01-01-00", "a tool") +
                Listed("DOC.TXT", "1000", "01-02-93", "kept as listed") + Listed("GONE.ZIP", "12", "", "not there"));
}

// A host name in UTF-8 is seen in CP437: "CAFÉ.ZIP" in a CP437 list, or in a
// UTF-8 one, finds café.zip, and its small letter finds the capital too.
TEST_F(FillEndToEnd, NamesInUtf8AreSeenInCp437) {
  MakeFile("caf\xC3\xA9.zip", 2048, Utc(1996, 5, 4));  // café.zip
  MakeFile("\xC3\x84RGER.TXT", 10, Utc(1997, 6, 5));   // ÄRGER.TXT
  MakeFile("nai\xCC\x88ve.doc", 30, Utc(1998, 7, 6));  // naïve.doc, its accent combining
  MakeFile("\xD0\x9F.ZIP", 40, Utc(1999, 8, 7));       // П.ZIP: CP437 lacks П
  const std::string cp437_list = Entry("CAF\x90.ZIP", "", "", "cp437") + Entry("\x84rger.txt", "", "", "small") +
                                 Entry("NA\x8BVE.DOC", "", "", "combined") + Entry("\xD0\x9F.ZIP", "", "", "bytes");
  const std::string listing =
      Listed("CAF\x90.ZIP", "2048", "05-04-96", "cp437") + Listed("\x8ERGER.TXT", "10", "06-05-97", "small") +
      Listed("NA\x8BVE.DOC", "30", "07-06-98", "combined") + Listed("\xD0\x9F.ZIP", "40", "08-07-99", "bytes");
  EXPECT_EQ(Run(cp437_list, {"/Ffiles"}), listing);
  std::filesystem::remove(dir_.Join("out.lst"));
  // The same list in UTF-8, but for the name CP437 lacks, which it would
  // drop; each "#" stands for one character, so the columns stay.
  const auto in_utf8 = [](std::string line, const std::string& character) {
    return line.replace(line.find('#'), 1, character);
  };
  const std::string utf8_list = in_utf8(Entry("CAF#.ZIP", "", "", "cp437"), "\xC3\x89") +
                                in_utf8(Entry("#rger.txt", "", "", "small"), "\xC3\xA4") +
                                in_utf8(Entry("NA#VE.DOC", "", "", "combined"), "\xC3\xAF");
  EXPECT_EQ(Run(utf8_list, {"/Ffiles"}), listing.substr(0, 3 * kListRecordLength));
}

TEST_F(FillEndToEnd, WithoutTheOptionOrTheDirectoryTheListStands) {
  MakeFile("GAME.ZIP", 77, Utc(1995, 3, 7));
  // Without "/F" not even the working directory is searched.
  dir_.Write("GAME.ZIP", "in the working directory");
  const std::string list = Entry("GAME.ZIP", "", "", "a fine game");
  const std::string as_listed = Listed("GAME.ZIP", "", "", "a fine game");
  EXPECT_EQ(Run(list, {}), as_listed);
  std::filesystem::remove(dir_.Join("out.lst"));
  EXPECT_EQ(Run(list, {"/FNODIR"}), as_listed);
  std::filesystem::remove(dir_.Join("out.lst"));
  EXPECT_EQ(Run(list, {"/FE:\\FILES"}), as_listed);
}

TEST_F(FillEndToEnd, AbsoluteDosPathWithWildcardName) {
  MakeFile("B.ZIP", 2, Utc(1995, 3, 7));
  MakeFile("A.ZIP", 1, Utc(1996, 4, 8));
  std::string path = dir_.Join("files");
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  EXPECT_EQ(Run(Entry("*.ZIP", "", "", "first match"), {"/FC:" + path + "\\"}),
            Listed("*.ZIP", "1", "04-08-96", "first match"));
}

TEST_F(FillEndToEnd, HiddenFilesAreFoundAndSpecialFilesAreNot) {
  MakeFile(".secret.zip", 12345678, Utc(1995, 3, 7));
  ASSERT_EQ(::mkfifo(dir_.Join("files/pipe.zip").c_str(), 0644), 0);
  std::filesystem::create_directory(dir_.Join("files/sub.zip"));
  MakeFile("quiet.zip", 5, Utc(1995, 3, 7));
  const std::string list = Entry(".SECRET.ZIP", "", "", "hidden") + Entry("PIPE.ZIP", "9", "01-01-90", "a fifo") +
                           Entry("SUB.ZIP", "9", "01-01-90", "a directory") +
                           // Three blanks and a character is not short; blanks only is.
                           Entry("QUIET.ZIP", "100", "   X", "not short") +
                           Entry("QUIET.ZIP", "100", "        ", "blank date");
  EXPECT_EQ(Run(list, {"/Ffiles"}),
            Listed(".SECRET.ZIP", "12345678", "03-07-95", "hidden") + Listed("PIPE.ZIP", "9", "01-01-90", "a fifo") +
                Listed("SUB.ZIP", "9", "01-01-90", "a directory") + Listed("QUIET.ZIP", "100", "   X", "not short") +
                Listed("QUIET.ZIP", "5", "03-07-95", "blank date"));
}

}  // namespace
}  // namespace kevra::testing
