// The manual page fits a terminal of 80 columns: no example line, as the
// source lays it out, and no line of the page as man renders it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace kevra::testing {
namespace {

constexpr std::size_t kColumns = 80;
// man indents the body by 7 columns, and each .RS by 7 more.
constexpr std::size_t kIndent = 7;

std::vector<std::string> SourceLines() {
  std::ifstream file(KEVRA_MANUAL);
  std::vector<std::string> lines;
  for (std::string line; std::getline(file, line);) lines.push_back(line);
  return lines;
}

bool StartsWith(const std::string& line, const std::string& prefix) { return line.rfind(prefix, 0) == 0; }

// The width of a text line as the page shows it: each escape stands for one
// character, or none.
std::size_t ShownWidth(const std::string& line) {
  std::size_t width = 0;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] != '\\' || i + 1 == line.size()) {
      ++width;
      continue;
    }
    const char next = line[++i];
    if (next == '&' || next == 'c') continue;  // no character at all
    if (next == '(') i += 2;                   // \(rs, \(bu, \(mu
    ++width;
  }
  return width;
}

TEST(ManualPage, NoExampleLineIsWiderThanEightyColumns) {
  const std::vector<std::string> lines = SourceLines();
  ASSERT_FALSE(lines.empty()) << "cannot read " << KEVRA_MANUAL;
  std::size_t depth = 0;
  bool example = false;
  std::size_t indent = kIndent;
  int examples = 0;
  for (std::size_t n = 0; n < lines.size(); ++n) {
    const std::string& line = lines[n];
    if (StartsWith(line, ".RS")) ++depth;
    if (StartsWith(line, ".RE") && depth > 0) --depth;
    if (StartsWith(line, ".nf") || StartsWith(line, ".EX")) {
      example = true;
      indent = kIndent * (depth + 1);
      continue;
    }
    if (StartsWith(line, ".fi") || StartsWith(line, ".EE")) example = false;
    if (!example) continue;
    if (StartsWith(line, ".in")) {
      // ".in 3n" sets the indent for the lines below; ".in" alone restores it.
      indent = line.size() > 4 ? std::stoul(line.substr(4)) : kIndent * (depth + 1);
      continue;
    }
    if (StartsWith(line, ".")) continue;
    ++examples;
    EXPECT_LE(indent + ShownWidth(line), kColumns) << "line " << n + 1 << ": " << line;
  }
  EXPECT_GT(examples, 10);
}

TEST(ManualPage, NoRenderedLineIsWiderThanEightyColumns) {
  if (std::system("command -v man >/dev/null 2>&1") != 0) GTEST_SKIP() << "man is not installed";
  const std::string command = std::string("LC_ALL=C MANWIDTH=80 man -l '") + KEVRA_MANUAL + "' 2>/dev/null";
  FILE* page = ::popen(command.c_str(), "r");
  ASSERT_NE(page, nullptr);
  std::string line;
  int lines = 0;
  for (int c = std::fgetc(page);; c = std::fgetc(page)) {
    if (c == EOF || c == '\n') {
      if (!line.empty() || c == '\n') ++lines;
      EXPECT_LE(line.size(), kColumns) << line;
      line.clear();
      if (c == EOF) break;
    } else {
      line.push_back(static_cast<char>(c));
    }
  }
  EXPECT_EQ(::pclose(page), 0);
  EXPECT_GT(lines, 100);
}

}  // namespace
}  // namespace kevra::testing
