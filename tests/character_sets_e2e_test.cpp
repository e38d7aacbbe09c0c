// End-to-end runs on lists beyond ASCII: CP437 letters kept and title-cased,
// the same list in UTF-8 giving the same listing, characters CP437 lacks
// dropped and counted, and the probe of a list's first 64 KiB.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/expected_output.h"
#include "support/list_lines.h"
#include "support/run_kevra.h"
#include "support/temp_dir.h"

namespace kevra::testing {
namespace {

std::string Fixture(const std::string& name) { return ReadFileBytes(std::string(KEVRA_TEST_LISTS) + "/" + name); }

std::string Summary(int entries, int records, const std::string& more = "") {
  return "kevra: " + std::to_string(entries) + (entries == 1 ? " entry" : " entries") + " converted, " +
         std::to_string(records) + (records == 1 ? " record" : " records") +
         " written into out.lst from record 1, 0 descriptions cut at 19 lines" + more + "\n";
}

RunResult Convert(const TempDir& dir, const std::string& list, const std::vector<std::string>& extra = {}) {
  dir.Write("in.bbs", list);
  return RunKevra(dir.path(), Arguments("in.bbs", "out.lst", extra));
}

// The listing of letters_cp437.bbs: accented letters kept, the description
// in capitals title-cased with its Ä, Ü and É, box art, shading, Greek and
// the signs ½ and ± gone, and an address keeping its Ü and ß.
const std::string kLettersListing =
    Record(
        "CAFE.ZIP         12345  03-15-94  Caf\x82-F\x81hrer  f\x81r  M\x81nchen:  Stra\xE1"
        "e, Gr\x94\xE1"
        "e") +
    Record(
        "                                  Sm\x94rg\x86sbord  &  \x92"
        "ble, \xA5"
        "and\xA3, \x80"
        "a va? \xA8Qu\x82?") +
    Record(
        "SHOUT.ZIP         2048  04-01-95  \x8Erger   \x9A"
        "ber   \x90"
        "cole   -  Das Beste Spiel") +
    Record(
        "BOX.ZIP           1000  05-05-96  Gr\x81\xE1"
        "e box art gone www.\x9A"
        "BER.de/fu\xE1"
        "ball~ \x9D") +
    Record("                                  \x9C \x9E \x9F");

TEST(CharacterSetsEndToEnd, ACp437ListKeepsItsLetters) {
  TempDir dir;
  const RunResult run = Convert(dir, Fixture("letters_cp437.bbs"));
  EXPECT_EQ(dir.Read("out.lst"), kLettersListing);
  EXPECT_EQ(run.console, kLettersListing + ClosingText());
  EXPECT_EQ(run.errors, Summary(3, 5));
  EXPECT_EQ(run.exit_code, 0);
}

TEST(CharacterSetsEndToEnd, TheSameListInUtf8GivesTheSameListing) {
  // With and without a byte-order mark, and with its accents as combining
  // characters behind their letters.
  for (const char* fixture : {"letters_utf8.bbs", "letters_utf8_bom.bbs", "letters_utf8_decomposed.bbs"}) {
    TempDir dir;
    const RunResult run = Convert(dir, Fixture(fixture));
    EXPECT_EQ(dir.Read("out.lst"), kLettersListing) << fixture;
    EXPECT_EQ(run.console, kLettersListing + ClosingText()) << fixture;
    EXPECT_EQ(run.errors, Summary(3, 5, "; read as UTF-8")) << fixture;
  }
}

TEST(CharacterSetsEndToEnd, CharactersCp437LacksAreDroppedAndCounted) {
  TempDir dir;
  const RunResult run = Convert(dir, Fixture("letters_utf8_lacking.bbs"));
  // The euro sign, the dash, six Cyrillic letters and the check mark.
  const std::string listing = Record("PLAIN.ZIP          100  01-01-00  nothing to drop here") +
                              Record("EURO.ZIP          1234  02-02-02  Preis 5 gut , caf\x82") +
                              Record("LAST.ZIP            10  03-03-03  Ende");
  EXPECT_EQ(dir.Read("out.lst"), listing);
  EXPECT_EQ(run.errors, Summary(3, 3, "; read as UTF-8, 9 characters that CP437 lacks dropped (the first at line 2)"));
}

TEST(CharacterSetsEndToEnd, RecordModeReadsTheBytesAsTheyAre) {
  TempDir dir;
  // One record of 57 bytes: "Café" in UTF-8 is two bytes that are no CP437 letters.
  const RunResult run = Convert(dir, FirstLine("CAFE.ZIP", "1", "01-01-90", "Caf\xC3\xA9 ok"), {"/X57"});
  EXPECT_EQ(dir.Read("out.lst"), Listed("CAFE.ZIP", "1", "01-01-90", "Caf ok"));
  EXPECT_EQ(run.errors, Summary(1, 1));
}

// A list of `entries` one-line entries of ASCII, each line 64 bytes with its CR LF.
std::string AsciiEntries(int entries) {
  std::string list;
  for (int i = 0; i < entries; ++i) {
    std::string line = FirstLine("F" + std::to_string(10000 + i) + ".ZIP", "1", "01-01-90", "plain");
    line.resize(62, 'x');
    list += line + "\r\n";
  }
  return list;
}

constexpr std::size_t kProbe = 64 * 1024;

struct ProbeCase {
  const char* what;
  std::string list;
  std::string last_listed;  // the last entry's description as listed
  std::string more;         // behind the summary's counts
};

TEST(CharacterSetsEndToEnd, TheFirst64KibTellTheCharacterSet) {
  // "Café" in UTF-8 first, so the head holds a character beyond ASCII.
  const std::string cafe = FirstLine("CAFE.ZIP", "1", "01-01-90", "Caf\xC3\xA9") + "\r\n";
  // Entries up to a last line whose "é" is cut by the end of the head; its
  // run of "e" is cut to two.
  const std::string before_cut = cafe + AsciiEntries(1022);
  const std::string last_start = FirstLine("LAST.ZIP", "1", "01-01-90", "d");
  ASSERT_LT(before_cut.size() + last_start.size(), kProbe);
  const std::string fill(kProbe - 1 - before_cut.size() - last_start.size(), 'e');
  const std::string cut_list = before_cut + last_start + fill + "\xC3\xA9" + "\r\n";
  ASSERT_EQ(cut_list.substr(kProbe - 1, 2), "\xC3\xA9");
  const std::string head_only = cut_list.substr(0, kProbe);  // ends in the cut sequence
  const std::vector<ProbeCase> cases = {
      {"a sequence cut at 64 KiB is allowed when the list goes on", cut_list, "dee\x82", "; read as UTF-8"},
      {"a list that ends in a cut sequence at 64 KiB is CP437", head_only, "dee", ""},
      {"a byte beyond the head that is not UTF-8 is kept as it is",
       cafe + AsciiEntries(1023) + FirstLine("LAST.ZIP", "1", "01-01-90", "caf\x82"), "caf\x82", "; read as UTF-8"},
      {"the probe stops at a Ctrl-Z", cafe + "\x1A\x82\xFF", "", "; read as UTF-8"},
      {"zero bytes are bytes to the probe", std::string("\0", 1) + cafe, "", "; read as UTF-8"},
  };
  for (const ProbeCase& c : cases) {
    TempDir dir;
    const RunResult run = Convert(dir, c.list);
    const std::string listing = dir.Read("out.lst");
    ASSERT_GE(listing.size(), 78U) << c.what;
    // The first entry's "é" is converted only in a list read as UTF-8.
    const std::string cafe_listed = c.more.empty() ? "Caf" : "Caf\x82";
    EXPECT_EQ(listing.substr(0, 78), Listed("CAFE.ZIP", "1", "01-01-90", cafe_listed)) << c.what;
    if (!c.last_listed.empty()) {
      EXPECT_EQ(listing.substr(listing.size() - 78), Listed("LAST.ZIP", "1", "01-01-90", c.last_listed)) << c.what;
    }
    const int entries = static_cast<int>(listing.size() / 78);
    EXPECT_EQ(run.errors, Summary(entries, entries, c.more)) << c.what;
  }
}

TEST(CharacterSetsEndToEnd, AUtf8LineBeyondTheHeadOfACp437ListIsWarnedAbout) {
  // 1025 lines of ASCII fill the head, with a CP437 letter beyond it too.
  const std::string list = AsciiEntries(1024) + FirstLine("CP437.ZIP", "1", "01-01-90", "caf\x82") + "\r\n" +
                           FirstLine("UTF8.ZIP", "1", "01-01-90", "Caf\xC3\xA9") + "\r\n" +
                           FirstLine("MORE.ZIP", "1", "01-01-90",
                                     "\xC3\xBC"
                                     "ber") +
                           "\r\n";
  TempDir dir;
  const RunResult run = Convert(dir, list);
  const std::string listing = dir.Read("out.lst");
  ASSERT_EQ(listing.size(), 1027U * 78);
  // Read as CP437 still: the UTF-8 bytes are no CP437 letters.
  EXPECT_EQ(listing.substr(1024 * 78), Listed("CP437.ZIP", "1", "01-01-90", "caf\x82") +
                                           Listed("UTF8.ZIP", "1", "01-01-90", "Caf") +
                                           Listed("MORE.ZIP", "1", "01-01-90", "ber"));
  EXPECT_EQ(run.errors,
            "kevra: warning: 2 lines are UTF-8 (the first at line 1026), but the list is read as CP437, as its first "
            "64 KiB are not UTF-8 beyond ASCII: their characters beyond ASCII show as CP437 codes; save the whole "
            "list as UTF-8 to have them converted\n" +
                Summary(1027, 1027));
}

TEST(CharacterSetsEndToEnd, TheTextLimitHoldsForTheConvertedLine) {
  // 20,000 "é" are 40,000 bytes of UTF-8 but 20,000 characters: within the
  // limit, as in CP437; one character more than the limit is too long in both.
  for (const std::size_t letters : {std::size_t{20000}, std::size_t{32767 - 31}, std::size_t{32768 - 31}}) {
    std::string utf8;
    std::string cp437;
    for (std::size_t i = 0; i < letters; ++i) {
      utf8 += "\xC3\xA9";
      cp437 += "\x82";
    }
    TempDir utf8_dir;
    const RunResult utf8_run = Convert(utf8_dir, FirstLine("LONG.ZIP", "1", "01-01-90", "caf" + utf8) + "\r\n");
    TempDir cp437_dir;
    const RunResult cp437_run = Convert(cp437_dir, FirstLine("LONG.ZIP", "1", "01-01-90", "caf" + cp437) + "\r\n");
    EXPECT_EQ(utf8_run.console, cp437_run.console) << letters;
    EXPECT_EQ(utf8_dir.Read("out.lst"), cp437_dir.Read("out.lst")) << letters;
    EXPECT_EQ(utf8_run.exit_code, cp437_run.exit_code) << letters;
  }
}

}  // namespace
}  // namespace kevra::testing
