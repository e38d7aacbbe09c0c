// The terminal's character set from the locale's variables, and what the
// console and standard error write on a UTF-8 terminal, on another, and off
// a terminal.
#include "host/terminal_character_set.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "host/console.h"
#include "host/error_stream.h"
#include "support/fault_env.h"
#include "support/memory_env.h"

namespace kevra::testing {
namespace {

struct LocaleCase {
  std::map<std::string, std::string> variables;
  bool utf8;
};

TEST(TerminalCharacterSet, TheFirstLocaleVariableSetAndNotEmptyDecides) {
  const LocaleCase cases[] = {
      {{}, false},
      {{{"LANG", "en_US.UTF-8"}}, true},
      {{{"LANG", "de_DE.utf8"}}, true},
      {{{"LANG", "C.Utf-8"}}, true},
      {{{"LANG", "xx_NOWHERE.UTF-8@euro"}}, true},  // not installed: the text decides
      {{{"LANG", "de_DE.ISO-8859-1"}}, false},
      {{{"LANG", "UTF"}}, false},
      {{{"LANG", "C"}}, false},
      {{{"LC_ALL", "C"}, {"LC_CTYPE", "en_US.UTF-8"}, {"LANG", "en_US.UTF-8"}}, false},
      {{{"LC_ALL", ""}, {"LC_CTYPE", "en_US.UTF-8"}, {"LANG", "C"}}, true},
      {{{"LC_CTYPE", "POSIX"}, {"LANG", "en_US.UTF-8"}}, false},
      {{{"LC_ALL", ""}, {"LC_CTYPE", ""}, {"LANG", "sv_SE.UTF-8"}}, true},
      {{{"LC_MESSAGES", "en_US.UTF-8"}}, false},  // no other variable counts
  };
  for (const LocaleCase& c : cases) {
    MemoryEnv host;
    std::string shown;
    for (const auto& [name, value] : c.variables) {
      host.set_variable(name, value);
      shown += name + "=" + value + " ";
    }
    EXPECT_EQ(TerminalTakesUtf8(host), c.utf8) << shown;
  }
}

// A list line with a control code, letters and box drawing, and a message of
// our own, as the console writes them.
struct ConsoleCase {
  const char* what;
  bool terminal;
  const char* lang;
  std::string echo;     // of "Caf\x82 \x01 \xB0\xC4 \xE1"
  std::string message;  // of "\x90t\x82"
};

TEST(TerminalCharacterSet, TheConsoleShowsCp437OnAUtf8Terminal) {
  const std::string line = "Caf\x82 \x01 \xB0\xC4 \xE1";
  const ConsoleCase cases[] = {
      {"a UTF-8 terminal", true, "en_US.UTF-8", "Caf\xC3\xA9 ? \xE2\x96\x91\xE2\x94\x80 \xC3\x9F\r\n",
       "\xC3\x89t\xC3\xA9\r\n"},
      {"a terminal of another character set", true, "C", "Caf? ? \xB0\xC4 \xE1\r\n", "\x90t\x82\r\n"},
      {"off a terminal, whatever the locale", false, "en_US.UTF-8", line + "\r\n", "\x90t\x82\r\n"},
  };
  for (const ConsoleCase& c : cases) {
    MemoryEnv host;
    host.set_variable("LANG", c.lang);
    FaultEnv env(host);
    env.set_terminal(c.terminal);
    {
      Console console(env);
      console.EchoLine(line);
      console.Flush();
      EXPECT_EQ(env.console(), c.echo) << c.what;
      console.PrintLine("\x90t\x82");
    }
    EXPECT_EQ(env.console(), c.echo + c.message) << c.what;
  }
}

// A control code, code 127 or a code from 128 up at any place of a line,
// short or a whole list line, is shown as a terminal of either kind must show
// it, however the line's bytes fall into the blocks that are looked at
// together; the codes beside the printable ones are shown as they must be too.
TEST(TerminalCharacterSet, EachCodeOfAListLineIsShownWhereverItStands) {
  struct CodeCase {
    char code;
    const char* lang;
    std::string shown;
  };
  const CodeCase codes[] = {
      {'\x07', "C", "?"},
      {'\x7f', "C", "?"},
      {'\x82', "C", "?"},
      {'\xB0', "C", "\xB0"},
      {'\x07', "C.UTF-8", "?"},
      {'\x7f', "C.UTF-8", "?"},
      {'\x82', "C.UTF-8", "\xC3\xA9"},
      {'\xB0', "C.UTF-8", "\xE2\x96\x91"},
      {'~', "C", "~"},
      {' ', "C", " "},
      {'\x1f', "C", "?"},
      {'\xFF', "C", "\xFF"},
  };
  const std::size_t kWidths[] = {5, 16, 17, 76};
  for (const std::size_t width : kWidths) {
    for (const CodeCase& c : codes) {
      for (std::size_t at = 0; at < width; ++at) {
        std::string line(width, 'x');
        line[at] = c.code;
        MemoryEnv host;
        host.set_variable("LANG", c.lang);
        FaultEnv env(host);
        env.set_terminal(true);
        Console console(env);
        console.EchoLine(line);
        console.Flush();
        const std::string expected = std::string(at, 'x') + c.shown + std::string(width - at - 1, 'x') + "\r\n";
        ASSERT_EQ(env.console(), expected)
            << c.lang << " " << static_cast<int>(static_cast<unsigned char>(c.code)) << " at " << at << " of " << width;
      }
    }
  }
}

TEST(TerminalCharacterSet, StandardErrorShowsCp437AndKeepsUtf8OnAUtf8Terminal) {
  // A list's name in CP437 and a path in UTF-8 on one line, with a control code.
  const std::string text =
      "CAF\x90.ZIP in /home/Donn\xC3\xA9"
      "es\x01";
  struct ErrorCase {
    bool terminal;
    const char* lang;
    std::string shown;
  };
  const ErrorCase cases[] = {
      {true, "en_US.UTF-8",
       "kevra: CAF\xC3\x89.ZIP in /home/Donn\xC3\xA9"
       "es?\n"},
      {true, "C",
       "kevra: CAF\x90.ZIP in /home/Donn\xC3\xA9"
       "es?\n"},
      {false, "en_US.UTF-8",
       "kevra: CAF\x90.ZIP in /home/Donn\xC3\xA9"
       "es?\n"},
  };
  for (const ErrorCase& c : cases) {
    MemoryEnv host;
    host.set_variable("LANG", c.lang);
    host.set_error_terminal(c.terminal);
    Console console(host);
    ErrorStream errors(host, console);
    errors.Line(text);
    EXPECT_EQ(host.errors(), c.shown) << c.terminal << " " << c.lang;
  }
}

}  // namespace
}  // namespace kevra::testing
