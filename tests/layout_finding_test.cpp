// What the column finder tells of a list beside its options: the kinds of
// line it saw, the entry lines that do not fit, the marks a run reads as
// entries, and when /E is worth its titles.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layout/find_layout.h"
#include "layout/list_lines.h"
#include "layout/options_line.h"
#include "support/memory_env.h"
#include "support/temp_dir.h"

namespace kevra::testing {
namespace {

// The fixture read as a run reads it.
LayoutFinding FindIn(const std::string& fixture) {
  MemoryEnv env;
  env.AddFile("IN.BBS", ReadFileBytes(std::string(KEVRA_TEST_LISTS) + "/layouts/" + fixture));
  const ListText text = ReadListLines(env, "IN.BBS");
  EXPECT_EQ(text.error, 0) << fixture;
  return FindLayout(text.lines);
}

LayoutFinding FindIn(const std::vector<std::string>& lines) { return FindLayout(lines); }

TEST(LayoutFinding, TellsTheKindsOfLineWithoutAnyColumns) {
  const LayoutFinding found = FindIn("no_date.bbs");
  ASSERT_TRUE(found.found) << found.failure;
  EXPECT_EQ(found.lines, 16);
  EXPECT_EQ(found.entry_lines, 3);
  EXPECT_EQ(found.continuation_lines, 1);
  // Box drawing (three lines), a rule under the headings, a title between two rules.
  EXPECT_EQ(found.other_lines, 7);
  EXPECT_EQ(found.headings, 1);
  EXPECT_EQ(found.blank_lines, 4);
  EXPECT_FALSE(found.date.found);
  EXPECT_EQ(found.date.agreeing, 3) << "the date's column is blank on every entry line";
  // "Utilities" is a title /E would list, and no file lacks a description.
  EXPECT_EQ(found.bare_titles, 1);
  EXPECT_EQ(found.bare_files, 0);
  EXPECT_FALSE(found.lists_bare_entries);
}

TEST(LayoutFinding, AListInSeveralLayoutsTakesTheLayoutOfMostEntryLinesAndCountsTheOthers) {
  const LayoutFinding found = FindIn("two_layouts.bbs");
  ASSERT_TRUE(found.found) << found.failure;
  EXPECT_EQ(found.entry_lines, 6);
  EXPECT_EQ(found.misfits, 2);
  EXPECT_EQ(found.first_misfit_line, 9);
  EXPECT_EQ(found.date.agreeing, 4);
  EXPECT_EQ(found.size.agreeing, 6) << "the size column reads both areas' sizes";
}

TEST(LayoutFinding, CountsTheMarksInColumnOneThatARunReadsAsEntries) {
  const LayoutFinding found = FindIn("column_one_marks.bbs");
  ASSERT_TRUE(found.found) << found.failure;
  EXPECT_EQ(found.marks_in_column_one, 2);
  EXPECT_EQ(found.first_mark_line, 2);
  EXPECT_EQ(found.continuation_lines, 2);
  EXPECT_EQ(found.misfits, 0);
}

TEST(LayoutFinding, ListsEntriesWithoutADescriptionWhenFilesAreAtLeastAsManyAsTitles) {
  const std::vector<std::string> entries = {
      "GAME.ZIP      123,456 03-15-94 A game",
      "TOOL.ZIP          512 12-31-99 A tool",
      "README.TXT      1,204 01-01-95",
      "EDIT.ZIP        9,120 02-02-95 An editor",
  };
  struct Case {
    const char* what;
    std::vector<std::string> more;
    bool lists;
  };
  const Case cases[] = {
      {"one file, no title", {}, true},
      {"one file, one title", {"UTILITIES"}, true},
      {"one file, two titles", {"UTILITIES", "GAMES"}, false},
      {"a rule and a title of two words are no names", {"----------", "Basic files"}, true},
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines = entries;
    lines.insert(lines.end(), c.more.begin(), c.more.end());
    const LayoutFinding found = FindIn(lines);
    ASSERT_TRUE(found.found) << c.what << ": " << found.failure;
    EXPECT_EQ(found.bare_files, 1) << c.what;
    EXPECT_EQ(found.first_bare_file.name, "README.TXT") << c.what;
    EXPECT_EQ(found.first_bare_file.line, 3) << c.what;
    EXPECT_EQ(found.lists_bare_entries, c.lists) << c.what;
    EXPECT_EQ(OptionsLine(found), std::string("/N1-12 /S14-8 /T23-8 /D32") + (c.lists ? " /E" : "")) << c.what;
  }
}

TEST(LayoutFinding, ANumberThatStartsOneDescriptionIsNoSizeColumn) {
  const LayoutFinding found =
      FindIn(std::vector<std::string>{"DOOM.ZIP     12-15-94 386 or better", "WOLF.ZIP     05-05-92 Wolfenstein 3D",
                                      "KEEN.ZIP     12-14-90 Keen 1", "HEXEN.ZIP    10-30-95 Hexen"});
  ASSERT_TRUE(found.found) << found.failure;
  EXPECT_FALSE(found.size.found);
  EXPECT_EQ(OptionsLine(found), "/N1-12 /S13-1 /T14-8 /D23");
  EXPECT_EQ(found.misfits, 0);
}

}  // namespace
}  // namespace kevra::testing
