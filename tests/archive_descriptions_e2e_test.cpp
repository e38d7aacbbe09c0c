// End-to-end runs with /A: descriptions read from the FILE_ID.DIZ or DESC.SDI
// of archives that the tests build in the /F directory, the archives that
// give none, and the bad ones, which never hurt the run.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "convert/entry_fields.h"
#include "support/archive_builder.h"
#include "support/expected_output.h"
#include "support/list_lines.h"
#include "support/run_kevra.h"
#include "support/temp_dir.h"

namespace kevra::testing {
namespace {

using Kind = ArchiveMember::Kind;

// An entry that gives no description of its own.
std::string Bare(const std::string& name) { return FirstLine(name, "1,000", "01-02-94", "") + "\r\n"; }

// The record of such an entry with a one-line description.
std::string Described(const std::string& name, const std::string& text) {
  return Listed(name, "1000", "01-02-94", text);
}

// The header-only record /E gives it.
std::string HeaderOnly(const std::string& name) { return Listed(name, "1000", "01-02-94", ""); }

constexpr const char* kDiz = "A FINE GAME\r\nFOR EVERYONE\r\n";
constexpr const char* kDizText = "A Fine Game For Everyone";

// A ZIP file whose DESC.SDI comes first and whose FILE_ID.DIZ comes after a
// member that cannot be decompressed: the first bits of its deflate stream
// give a block type that does not exist.
std::string DamagedBeforeFileIdDiz() {
  std::string zip =
      BuildArchive(ArchiveFormat::kZipDeflate,
                   {{"DESC.SDI", "the sdi\n"}, {"OTHER.TXT", "some text to be deflated"}, {"FILE_ID.DIZ", "diz\n"}});
  // The local header: 30 bytes with the name's and the extra field's lengths
  // at 26 and 28, then the name, the extra field and the data.
  const std::size_t header = zip.find("OTHER.TXT") - 30;
  const auto le16 = [&](std::size_t at) {
    return static_cast<std::size_t>(static_cast<unsigned char>(zip[at])) |
           static_cast<std::size_t>(static_cast<unsigned char>(zip[at + 1])) << 8;
  };
  zip[header + 30 + le16(header + 26) + le16(header + 28)] = '\xFF';
  return zip;
}

struct Outcome {
  std::string listing;
  std::string errors;
};

// The line of standard error that tells what the archives gave.
std::string ArchiveLine(const std::string& errors) {
  const std::size_t at = errors.find("taken from archives");
  if (at == std::string::npos) return {};
  const std::size_t start = errors.rfind('\n', at);
  const std::size_t from = start == std::string::npos ? 0 : start + 1;
  return errors.substr(from, errors.find('\n', at) - from);
}

class ArchiveEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override { std::filesystem::create_directory(dir_.Join("files")); }

  void Archive(const std::string& name, ArchiveFormat format, const std::vector<ArchiveMember>& members) const {
    dir_.Write("files/" + name, BuildArchive(format, members));
  }

  Outcome Run(const std::string& list, const std::vector<std::string>& extra = {"/A", "/Ffiles"}) const {
    dir_.Write("in.bbs", list);
    std::filesystem::remove(dir_.Join("out.lst"));
    const RunResult run = RunKevra(dir_.path(), Arguments("in.bbs", "out.lst", extra));
    const std::string records = dir_.Read("out.lst");
    EXPECT_EQ(run.exit_code, 0);
    // Every record echoed, then the closing notice: no failure was reported.
    EXPECT_EQ(run.console, records + ClosingText());
    return {records, run.errors};
  }

  TempDir dir_;
};

// The same member in each format that the library writes.
TEST_F(ArchiveEndToEnd, EachFormatGivesItsFileIdDiz) {
  const struct {
    const char* name;
    ArchiveFormat format;
  } kFormats[] = {
      {"DEFLATE.ZIP", ArchiveFormat::kZipDeflate}, {"STORE.ZIP", ArchiveFormat::kZipStore},
      {"SEVEN.7Z", ArchiveFormat::kSevenZip},      {"TAPE.TGZ", ArchiveFormat::kTarGzip},
      {"TAPE.TBZ", ArchiveFormat::kTarBzip2},
  };
  std::string list;
  std::string expected;
  for (const auto& format : kFormats) {
    Archive(format.name, format.format,
            {{"README.TXT", "read me first\r\n"}, {"FILE_ID.DIZ", kDiz}, {"GAME.EXE", std::string(5000, 'x')}});
    list += Bare(format.name);
    expected += Described(format.name, kDizText);
  }
  const Outcome run = Run(list);
  EXPECT_EQ(run.listing, expected);
  EXPECT_EQ(ArchiveLine(run.errors),
            "kevra: 5 descriptions taken from archives; 0 archives had none, 0 could not be read");
}

// Colours and cursor moves go whole, box art goes in the clean-up (behind
// the words, so the line is justified), and the SAUCE record behind a Ctrl-Z
// is never read.
TEST_F(ArchiveEndToEnd, AnsiColoursAndBoxArtLeaveTheWords) {
  const std::string diz =
      "\x1b[1;33m\xC9\xCD\xCD\xCD\xCD\xBB\x1b[0m\r\n"
      "\xBA \x1b[36mSUPER TOOL\x1b[0m v2.0 \xBA\r\n"
      "\xC8\xCD\xCD\xCD\xCD\xBC\r\n"
      "\x1b[5mfor every sysop\x1b[12\r\n"
      "\x1a"
      "SAUCE00 this is no description";
  Archive("ANSI.ZIP", ArchiveFormat::kZipDeflate, {{"file_id.diz", diz}});
  EXPECT_EQ(Run(Bare("ANSI.ZIP")).listing, Described("ANSI.ZIP", "SUPER   TOOL   v2.0   for   every   sysop"));
}

// A member in UTF-8 gives the CP437 of the listing, as a list in UTF-8 does;
// one in CP437 gives its bytes as they are.
TEST_F(ArchiveEndToEnd, AUtf8MemberIsConvertedToCp437) {
  Archive("UTF8.ZIP", ArchiveFormat::kZipDeflate,
          {{"FILE_ID.DIZ", "Spiel f\xc3\xbcr Kinder \xe2\x95\x90\xe2\x95\x90\r\n"}});
  Archive("CP437.ZIP", ArchiveFormat::kZipDeflate, {{"FILE_ID.DIZ", "Spiel f\x81r Kinder \xcd\xcd\r\n"}});
  EXPECT_EQ(Run(Bare("UTF8.ZIP") + Bare("CP437.ZIP")).listing,
            Described("UTF8.ZIP", "Spiel f\x81r Kinder") + Described("CP437.ZIP", "Spiel f\x81r Kinder"));
}

// Which member describes the archive, and which archives had none.
TEST_F(ArchiveEndToEnd, TheFirstTopLevelFileIdDizElseDescSdi) {
  Archive("BOTH.ZIP", ArchiveFormat::kZipDeflate,
          {{"DESC.SDI", "the sdi\n"}, {"FILE_ID.DIZ", "the diz\n"}, {"FILE_ID.DIZ", "a second diz\n"}});
  Archive("SDI.ZIP", ArchiveFormat::kZipDeflate, {{"docs/FILE_ID.DIZ", "in a subfolder\n"}, {"Desc.Sdi", "the sdi\n"}});
  Archive("DOTTED.TGZ", ArchiveFormat::kTarGzip, {{"./FILE_ID.DIZ", "with a leading dot\n"}});
  Archive("SUB.ZIP", ArchiveFormat::kZipDeflate, {{"sub\\FILE_ID.DIZ", "in a subfolder\n"}, {"x.txt", "x"}});
  Archive("EMPTY.ZIP", ArchiveFormat::kZipStore, {{"FILE_ID.DIZ", ""}, {"DESC.SDI", "not taken\n"}});
  Archive("BLANK.7Z", ArchiveFormat::kSevenZip, {{"FILE_ID.DIZ", "  \r\n\x1b[0m\r\n"}});
  Archive("FOLDER.TGZ", ArchiveFormat::kTarGzip, {{"FILE_ID.DIZ", "", Kind::kDirectory}, {"DESC.SDI", "not taken\n"}});
  const Outcome run = Run(Bare("BOTH.ZIP") + Bare("SDI.ZIP") + Bare("DOTTED.TGZ") + Bare("SUB.ZIP") +
                          Bare("EMPTY.ZIP") + Bare("BLANK.7Z") + Bare("FOLDER.TGZ"));
  EXPECT_EQ(run.listing, Described("BOTH.ZIP", "the diz") + Described("SDI.ZIP", "the sdi") +
                             Described("DOTTED.TGZ", "with a leading dot"));
  EXPECT_EQ(ArchiveLine(run.errors),
            "kevra: 3 descriptions taken from archives; 4 archives had none (the first: SUB.ZIP: no FILE_ID.DIZ or "
            "DESC.SDI), 0 could not be read");
}

// The list wins: an entry with a description of its own never opens its
// archive, and neither does a rule or a title, nor an entry whose file is
// not there.
TEST_F(ArchiveEndToEnd, TheListsOwnDescriptionIsKept) {
  Archive("GAME.ZIP", ArchiveFormat::kZipDeflate, {{"FILE_ID.DIZ", kDiz}});
  dir_.Write("files/UTILITIES", BuildArchive(ArchiveFormat::kZipDeflate, {{"FILE_ID.DIZ", "not a file's\n"}}));
  const std::string list = FirstLine("GAME.ZIP", "1,000", "01-02-94", "as the list says") + "\r\n" + Bare("UTILITIES") +
                           Bare("***********") + Bare("GONE.ZIP");
  const Outcome run = Run(list);
  EXPECT_EQ(run.listing, Described("GAME.ZIP", "as the list says") + Described("UTILITIES", "not a file's"));
  EXPECT_EQ(ArchiveLine(run.errors),
            "kevra: 1 description taken from archives; 0 archives had none, 0 could not be read");
  EXPECT_NE(run.errors.find("kevra: 1 entry names a file that is not in the /F directory (GONE.ZIP at line 4)"),
            std::string::npos)
      << run.errors;
}

struct BadArchive {
  std::string name;
  std::string bytes;
  std::string reason;  // as the summary names it
};

// Files that cannot be read as archives, each for a reason of its own.
std::vector<BadArchive> BadArchives() {
  std::string damaged = BuildArchive(ArchiveFormat::kZipStore, {{"FILE_ID.DIZ", "the description\r\n"}});
  damaged[damaged.find("the description")] ^= 0x20;  // its checksum fails
  const std::string seven = BuildArchive(ArchiveFormat::kSevenZip, {{"FILE_ID.DIZ", kDiz}});
  return {
      {"DAMAGED.ZIP", damaged, "damaged"},
      // Damage before a FILE_ID.DIZ leaves out a DESC.SDI that came first.
      {"LATER.ZIP", DamagedBeforeFileIdDiz(), "damaged"},
      {"CUT.7Z", seven.substr(0, seven.size() - 20), "damaged"},
      {"SECRET.ZIP", BuildArchive(ArchiveFormat::kZipEncrypted, {{"FILE_ID.DIZ", kDiz}}), "an encrypted member"},
      {"NOTES.TXT", "FILE_ID.DIZ is not here: this is text\r\n", "not an archive"},
      {"NOTHING.ZIP", "", "not an archive"},
      {"LINK.TGZ", BuildArchive(ArchiveFormat::kTarGzip, {{"FILE_ID.DIZ", "/etc/passwd", Kind::kSymbolicLink}}),
       "FILE_ID.DIZ is a link"},
  };
}

// A file that cannot be read as an archive gives nothing, and the entry goes
// on as it would without /A: the run reports no error and goes on.
TEST_F(ArchiveEndToEnd, BadArchivesGiveNothingAndNeverHurtTheRun) {
  std::string list;
  std::string listed;
  for (const BadArchive& bad : BadArchives()) {
    dir_.Write("files/" + bad.name, bad.bytes);
    list += Bare(bad.name);
    listed += HeaderOnly(bad.name);
  }
  const Outcome run = Run(list);
  EXPECT_EQ(run.listing, "");
  EXPECT_EQ(ArchiveLine(run.errors),
            "kevra: 0 descriptions taken from archives; 0 archives had none, 7 could not be read (the first: "
            "DAMAGED.ZIP: damaged)");
  // With /E each is listed by its header, as without /A.
  EXPECT_EQ(Run(list, {"/A", "/E", "/Ffiles"}).listing, listed);
  EXPECT_EQ(Run(list, {"/E", "/Ffiles"}).listing, listed);
}

// Each bad archive by itself, for the reason the summary names.
TEST_F(ArchiveEndToEnd, TheReasonOfEachBadArchive) {
  for (const BadArchive& bad : BadArchives()) {
    dir_.Write("files/" + bad.name, bad.bytes);
    EXPECT_EQ(ArchiveLine(Run(Bare(bad.name)).errors),
              "kevra: 0 descriptions taken from archives; 0 archives had none, 1 could not be read (" + bad.name +
                  ": " + bad.reason + ")");
    std::filesystem::remove(dir_.Join("files/" + bad.name));
  }
}

// A gigabyte of zeros behind the text: only the member's first 8 KiB are
// decompressed. The zeros are dropped by the clean-up, but the line is
// justified, as any line is that more text follows.
TEST_F(ArchiveEndToEnd, AZipBombGivesItsFirstWords) {
  WriteZipBomb(dir_.Join("files/BOMB.ZIP"), "Nothing but zeros behind these words\r\n", std::int64_t{1} << 30);
  ASSERT_LT(std::filesystem::file_size(dir_.Join("files/BOMB.ZIP")), 7u << 20);
  EXPECT_EQ(Run(Bare("BOMB.ZIP")).listing, Described("BOMB.ZIP", "Nothing  but  zeros  behind  these  words"));
}

// A member of 100,000 lines: its first 8 KiB give the 19 records an entry
// may have, and the summary names it among the cut descriptions.
TEST_F(ArchiveEndToEnd, AHugeMemberIsReadToItsFirst8KiB) {
  std::string lines;
  for (int i = 0; i < 100000; ++i) lines += "line " + std::to_string(i) + " of a long text\r\n";
  Archive("LONG.ZIP", ArchiveFormat::kZipDeflate, {{"FILE_ID.DIZ", lines}});
  const Outcome run = Run(Bare("LONG.ZIP"));
  EXPECT_EQ(run.listing.size(), 19 * kListRecordLength);
  EXPECT_NE(run.errors.find("1 description cut at 19 lines: LONG.ZIP"), std::string::npos) << run.errors;
}

// At most 1,000 members are looked at: a FILE_ID.DIZ as the 1,000th is
// found, one behind it is not.
TEST_F(ArchiveEndToEnd, AtMostAThousandMembersAreLookedAt) {
  std::vector<ArchiveMember> members;
  for (int i = 1; i < 1000; ++i) members.push_back({"F" + std::to_string(i) + ".TXT", "x"});
  members.push_back({"FILE_ID.DIZ", "the thousandth\n"});
  Archive("AT.ZIP", ArchiveFormat::kZipStore, members);
  members.insert(members.begin(), {"FIRST.TXT", "x"});
  Archive("BEYOND.ZIP", ArchiveFormat::kZipStore, members);
  members.pop_back();
  members.pop_back();
  Archive("NONE.ZIP", ArchiveFormat::kZipStore, members);  // 999 members, none of them the description
  const Outcome run = Run(Bare("AT.ZIP") + Bare("BEYOND.ZIP") + Bare("NONE.ZIP"));
  EXPECT_EQ(run.listing, Described("AT.ZIP", "the thousandth"));
  EXPECT_EQ(ArchiveLine(run.errors),
            "kevra: 1 description taken from archives; 1 archive had none (NONE.ZIP: no FILE_ID.DIZ or DESC.SDI), 1 "
            "could not be read (BEYOND.ZIP: more than 1000 members)");
}

// A tar.gz whose first member is huge is given up after 64 MiB of its stream.
TEST_F(ArchiveEndToEnd, AtMost64MiBAreRead) {
  const std::string zeros(std::size_t{80} << 20, '\0');
  Archive("HUGE.TGZ", ArchiveFormat::kTarGzip, {{"ZEROS.BIN", zeros}, {"FILE_ID.DIZ", kDiz}});
  EXPECT_EQ(ArchiveLine(Run(Bare("HUGE.TGZ")).errors),
            "kevra: 0 descriptions taken from archives; 0 archives had none, 1 could not be read (HUGE.TGZ: more than "
            "64 MiB to read)");
}

// A 7z archive whose header is packed with a dictionary of 64 MiB would need
// more memory than an archive may take.
TEST_F(ArchiveEndToEnd, AtMost16MiBOfMemory) {
  std::string seven = BuildArchive(ArchiveFormat::kSevenZip, {{"FILE_ID.DIZ", kDiz}});
  // The start header: signature and version (12 bytes), then its CRC covers
  // the next header's offset, size and CRC.
  const auto le64 = [&](std::size_t at) {
    std::uint64_t value = 0;
    for (int i = 7; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(seven[at + i]);
    return value;
  };
  const auto put32 = [&](std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) seven[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
  };
  const std::size_t header = 32 + le64(12);
  const std::size_t header_size = le64(20);
  // The packed header's LZMA properties: 0x5D, then the dictionary size.
  const std::size_t props = seven.find("\x03\x01\x01\x05\x5d", header);
  ASSERT_NE(props, std::string::npos);
  put32(props + 5, 64u << 20);
  const auto crc = [&](std::size_t at, std::size_t size) {
    return static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(seven.data() + at), size));
  };
  put32(28, crc(header, header_size));
  put32(8, crc(12, 20));
  dir_.Write("files/WIDE.7Z", seven);
  EXPECT_EQ(ArchiveLine(Run(Bare("WIDE.7Z")).errors),
            "kevra: 0 descriptions taken from archives; 0 archives had none, 1 could not be read (WIDE.7Z: more than "
            "16 MiB of memory)");
}

// Without /F there is no directory to read archives from: a warning, and the
// run is the run without /A.
TEST_F(ArchiveEndToEnd, WithoutTheDirectoryOptionArchivesAreNotRead) {
  dir_.Write("GAME.ZIP", BuildArchive(ArchiveFormat::kZipDeflate, {{"FILE_ID.DIZ", kDiz}}));
  const std::string list = Bare("GAME.ZIP") + kToolList;
  const Outcome with = Run(list, {"/A"});
  const Outcome without = Run(list, {});
  EXPECT_EQ(with.listing, kToolRecord);
  EXPECT_EQ(with.listing, without.listing);
  EXPECT_EQ(with.errors,
            "kevra: /A is given without /F: it takes descriptions from the archives in the /F directory, so it changes "
            "nothing\n" +
                without.errors);
}

// With /E an entry that is still without a line gets its header alone,
// under the same file-name test; a rule does not.
TEST_F(ArchiveEndToEnd, WithListingByNameAnEntryStillWithoutALineGetsItsHeader) {
  Archive("GAME.ZIP", ArchiveFormat::kZipDeflate, {{"FILE_ID.DIZ", kDiz}});
  Archive("PLAIN.ZIP", ArchiveFormat::kZipDeflate, {{"README.TXT", "no description here"}});
  const Outcome run =
      Run(Bare("GAME.ZIP") + Bare("PLAIN.ZIP") + Bare("------------") + Bare("GONE.ZIP"), {"/A", "/E", "/Ffiles"});
  EXPECT_EQ(run.listing, Described("GAME.ZIP", kDizText) + HeaderOnly("PLAIN.ZIP"));
  EXPECT_EQ(ArchiveLine(run.errors),
            "kevra: 1 description taken from archives; 1 archive had none (PLAIN.ZIP: no FILE_ID.DIZ or DESC.SDI), 0 "
            "could not be read");
}

}  // namespace
}  // namespace kevra::testing
