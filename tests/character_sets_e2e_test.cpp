// End-to-end runs on lists beyond ASCII: CP437 letters kept and title-cased,
// the same list in UTF-8 giving the same listing, characters CP437 lacks
// dropped and counted, and the probe of a list's first 64 KiB.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "convert/entry_fields.h"
#include "support/expected_output.h"
#include "support/list_lines.h"
#include "support/run_kevra.h"
#include "support/temp_dir.h"
#include "support/terminal_run.h"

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
  int entries;              // converted, one record each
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
      {"a sequence cut at 64 KiB is allowed when the list goes on", cut_list, "dee\x82", "; read as UTF-8", 1024},
      {"a list that ends in a cut sequence at 64 KiB is CP437", head_only, "dee", "", 1024},
      {"a byte beyond the head that is not UTF-8 is kept as it is",
       cafe + AsciiEntries(1023) + FirstLine("LAST.ZIP", "1", "01-01-90", "caf\x82"), "caf\x82", "; read as UTF-8",
       1025},
      {"the probe stops at a Ctrl-Z", cafe + "\x1A\x82\xFF", "", "; read as UTF-8", 1},
      {"zero bytes are bytes to the probe", std::string("\0", 1) + cafe, "", "; read as UTF-8", 1},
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
    EXPECT_EQ(listing.size(), static_cast<std::size_t>(c.entries) * 78) << c.what;
    EXPECT_EQ(run.errors, Summary(c.entries, c.entries, c.more)) << c.what;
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
  // limit, as in CP437. The first line's 31 columns before the description
  // and its "caf" leave room for 32,733 more characters; one more is too
  // long in both.
  constexpr std::size_t kRoom = 32767 - 31 - 3;
  const struct {
    std::size_t letters;
    bool within;
  } cases[] = {{20000, true}, {kRoom, true}, {kRoom + 1, false}};
  for (const auto& c : cases) {
    std::string utf8;
    std::string cp437;
    for (std::size_t i = 0; i < c.letters; ++i) {
      utf8 += "\xC3\xA9";
      cp437 += "\x82";
    }
    TempDir utf8_dir;
    const RunResult utf8_run = Convert(utf8_dir, FirstLine("LONG.ZIP", "1", "01-01-90", "caf" + utf8) + "\r\n");
    TempDir cp437_dir;
    const RunResult cp437_run = Convert(cp437_dir, FirstLine("LONG.ZIP", "1", "01-01-90", "caf" + cp437) + "\r\n");
    EXPECT_EQ(utf8_run.exit_code, c.within ? 0 : 1) << c.letters;
    EXPECT_EQ(utf8_dir.Read("out.lst").size(), c.within ? kListRecordLength : std::size_t{0}) << c.letters;
    if (!c.within) {
      EXPECT_NE(utf8_run.errors.find("kevra: error 5 (illegal function call): reading the input list in.bbs"),
                std::string::npos)
          << utf8_run.errors;
    }
    EXPECT_EQ(utf8_run.console, cp437_run.console) << c.letters;
    EXPECT_EQ(utf8_dir.Read("out.lst"), cp437_dir.Read("out.lst")) << c.letters;
    EXPECT_EQ(utf8_run.exit_code, cp437_run.exit_code) << c.letters;
  }
}

// The terminal's locale variables for a run: each set, or removed.
std::map<std::string, std::optional<std::string>> Locale(std::optional<std::string> lc_all,
                                                         std::optional<std::string> lc_ctype,
                                                         std::optional<std::string> lang) {
  return {{"LC_ALL", std::move(lc_all)}, {"LC_CTYPE", std::move(lc_ctype)}, {"LANG", std::move(lang)}};
}

// What the terminal of a run on `list` shows, standard error on it too when asked.
TerminalRun OnTerminal(const std::string& list, const std::map<std::string, std::optional<std::string>>& locale,
                       bool errors_on_terminal = false) {
  TempDir dir;
  dir.Write("in.bbs", list);
  TerminalProcess process(dir.path().string(), Arguments("in.bbs", "out.lst"),
                          {.errors_on_terminal = errors_on_terminal, .environment = locale});
  return process.Finish();
}

// A record as a UTF-8 terminal shows it: the text padded to 76 characters.
std::string ShownRecord(const std::string& text) {
  const auto characters = static_cast<std::size_t>(
      std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
  return text + std::string(76 - characters, ' ') + "\r\n";
}

// kLettersListing on a UTF-8 terminal.
const std::string kLettersShown =
    ShownRecord("CAFE.ZIP         12345  03-15-94  Café-Führer  für  München:  Straße, Größe") +
    ShownRecord("                                  Smörgåsbord  &  Æble, Ñandú, Ça va? ¿Qué?") +
    ShownRecord("SHOUT.ZIP         2048  04-01-95  Ärger   Über   École   -  Das Beste Spiel") +
    ShownRecord("BOX.ZIP           1000  05-05-96  Grüße box art gone www.ÜBER.de/fußball~ ¥") +
    ShownRecord("                                  £ ₧ ƒ");

TEST(CharacterSetsEndToEnd, TheEchoOnAUtf8TerminalShowsTheLettersAsMeant) {
  // The colours and the closing notice around the echo, as a run of ASCII shows them.
  const TerminalRun ascii = OnTerminal(kGameList, Locale(std::nullopt, std::nullopt, "C"));
  const std::size_t echo = ascii.terminal.find(kGameRecords);
  ASSERT_NE(echo, std::string::npos) << ascii.terminal;
  const std::string before = ascii.terminal.substr(0, echo);
  const std::string after = ascii.terminal.substr(echo + kGameRecords.size());
  // Another character set than UTF-8 takes the bytes as they are, but for the
  // codes 128 to 159, which it could read as control codes.
  std::string as_bytes = kLettersListing;
  for (char& c : as_bytes) {
    if (static_cast<unsigned char>(c) >= 128 && static_cast<unsigned char>(c) < 160) c = '?';
  }
  struct EchoCase {
    const char* what;
    std::map<std::string, std::optional<std::string>> locale;
    std::string echo;
  };
  const std::vector<EchoCase> cases = {
      {"LANG in UTF-8", Locale(std::nullopt, std::nullopt, "en_US.UTF-8"), kLettersShown},
      {"LC_CTYPE in UTF-8, LC_ALL empty", Locale("", "C.utf8", "C"), kLettersShown},
      {"a UTF-8 locale that is not installed", Locale("xx_NOWHERE.UTF-8", std::nullopt, std::nullopt), kLettersShown},
      {"the C locale", Locale("C", std::nullopt, "en_US.UTF-8"), as_bytes},
      {"no locale at all", Locale(std::nullopt, std::nullopt, std::nullopt), as_bytes},
  };
  for (const EchoCase& c : cases) {
    const TerminalRun run = OnTerminal(Fixture("letters_cp437.bbs"), c.locale);
    EXPECT_EQ(run.terminal, before + c.echo + after) << c.what;
    // Standard error is no terminal here: its bytes are as they are.
    EXPECT_EQ(run.errors, Summary(3, 5)) << c.what;
    EXPECT_EQ(run.status, 0) << c.what;
  }
}

TEST(CharacterSetsEndToEnd, StandardErrorOnAUtf8TerminalShowsAListsNameAsMeant) {
  // CAFÉ.ZIP without a description is named before the summary.
  const std::string list = FirstLine("CAF\x90.ZIP", "1", "01-01-90", "") + "\r\n";
  const std::string note =
      "1 entry without a description was not listed (CAF{E}.ZIP at line 1); /E lists it by name, size and date";
  const auto with = [&](const std::string& letter) {
    std::string line = note;
    return "kevra: " + line.replace(line.find("{E}"), 3, letter) + "\n";
  };
  const TerminalRun utf8 = OnTerminal(list, Locale(std::nullopt, std::nullopt, "de_DE.UTF-8"), true);
  EXPECT_NE(utf8.terminal.find(with("\xC3\x89")), std::string::npos) << utf8.terminal;
  const TerminalRun c_locale = OnTerminal(list, Locale(std::nullopt, std::nullopt, "C"), true);
  EXPECT_NE(c_locale.terminal.find(with("\x90")), std::string::npos) << c_locale.terminal;
}

}  // namespace
}  // namespace kevra::testing
