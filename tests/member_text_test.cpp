// The text of a description member made into pieces, and which member paths
// name a description member at an archive's top level.
#include "convert/member_text.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "archive/description_member.h"
#include "host/text_limit.h"

namespace kevra {
namespace {

// Lays `before` at the start of a zero-filled buffer and lets AppendMemberText go on behind it.
// The length it returns counts `before` too, so the string is built from the buffer's start.
// `before` must fit in kMaxTextLength, as the copy checks no bound.
std::string Pieces(const std::string& member, const std::string& before = {}) {
  std::array<char, kMaxTextLength> text{};
  std::copy(before.begin(), before.end(), text.begin());
  const std::size_t length = AppendMemberText(member, text.data(), before.size());
  return {text.data(), length};
}

struct PieceCase {
  // Becomes part of the test's name through the lambda at the end of the suite, so it must be
  // unique and hold only letters and digits.
  const char* what;
  std::string member;
  std::string pieces;
};

class MemberTextTest : public ::testing::TestWithParam<PieceCase> {};

TEST_P(MemberTextTest, GivesItsLinesAsPieces) { EXPECT_EQ(Pieces(GetParam().member), GetParam().pieces); }

// CR LF is one line end, a lone CR or LF is one as well, and a last line without an end still gets
// its closing blank. Trimming takes blanks only: the tab before "two" stays. Whether the bytes are
// UTF-8 is decided for the whole text before Ctrl-Z: one cut sequence at the end leaves the
// earlier \xc3\xbc unconverted too. In a new case, a hex escape must not be followed by a letter
// from a to f or a digit, which the compiler would read as part of it.
INSTANTIATE_TEST_SUITE_P(
    Cases, MemberTextTest,
    ::testing::Values(PieceCase{"EachLineEndEndsALine", "one\r\ntwo\nthree\rfour", "one two three four "},
                      PieceCase{"ALineEndAtTheEndOpensNoLine", "one\r\n", "one "},
                      PieceCase{"AnEmptyLineIsAnEmptyPiece", "one\r\n\r\ntwo", "one  two "},
                      PieceCase{"LinesAreTrimmed", "   one   \r\n\ttwo ", "one \ttwo "},
                      PieceCase{"CtrlZEndsTheMember", "words\x1a SAUCE00 record\r\n", "words "},
                      PieceCase{"NothingBeforeCtrlZIsNothing", "\x1aSAUCE00", ""},
                      PieceCase{"AnEscapeSequenceGoesWhole", "\x1b[1;33mbright\x1b[0m and \x1b[2Jclear",
                                "bright and clear "},
                      PieceCase{"EveryFinalByteEndsIt", "a\x1b[?25lb\x1b[s c\x1b[~d", "ab cd "},
                      PieceCase{"AnUnterminatedOneGoesToTheLineEnd", "kept\x1b[12;3\r\nnext", "kept next "},
                      PieceCase{"ABlankInsideIsPartOfIt", "kept\x1b[12 q gone", "kept gone "},
                      PieceCase{"AByteOutsideTheSequenceEndsItUnterminated", "kept\x1b[12\x01gone\nnext", "kept next "},
                      PieceCase{"AnEscapeWithoutABracketStays", "a\x1b(Bb", "a\x1b(Bb "},
                      PieceCase{"AnEscapeAtTheEndStays", "a\x1b", "a\x1b "},
                      PieceCase{"Utf8IsConverted", "f\xc3\xbcr \xe2\x95\x90 Caf\xc3\xa9\r\n\xef\xbb\xbfnext",
                                "f\x81r \xcd Caf\x82 next "},
                      PieceCase{"Cp437StaysAsItIs", "f\x81r Caf\x82", "f\x81r Caf\x82 "},
                      PieceCase{"ASequenceCutAtTheEndMakesItCp437", "f\xc3\xbcr \xc3", "f\xc3\xbcr \xc3 "},
                      PieceCase{"TheSauceRecordDoesNotDecide", "f\xc3\xbcr\x1aSAUCE00\x81\xff", "f\x81r "}),
    [](const ::testing::TestParamInfo<PieceCase>& info) { return info.param.what; });

// "one" comes without a closing blank, so one is put between it and "two"; the pieces then close
// with their own.
TEST(MemberTextTest, AppendsBehindTextWithOneBlank) { EXPECT_EQ(Pieces("two\r\nthree", "one"), "one two three "); }

struct NameCase {
  const char* path;
  bool names_file_id;
};

class TopLevelMemberTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(TopLevelMemberTest, NamesTheMemberAtTheTopLevelOnly) {
  EXPECT_EQ(NamesTopLevelMember(GetParam().path, "FILE_ID.DIZ"), GetParam().names_file_id) << GetParam().path;
}

// One leading "./", "/" or "\" is dropped and no second one, so "././" and "//" fail. A trailing
// "/" does not matter, and neither does the case of letters.
INSTANTIATE_TEST_SUITE_P(Cases, TopLevelMemberTest,
                         ::testing::Values(NameCase{"FILE_ID.DIZ", true}, NameCase{"file_id.diz", true},
                                           NameCase{"File_Id.Diz", true}, NameCase{"./FILE_ID.DIZ", true},
                                           NameCase{"/FILE_ID.DIZ", true}, NameCase{"\\FILE_ID.DIZ", true},
                                           NameCase{"FILE_ID.DIZ/", true}, NameCase{"DOCS/FILE_ID.DIZ", false},
                                           NameCase{"docs\\file_id.diz", false}, NameCase{"././FILE_ID.DIZ", false},
                                           NameCase{"//FILE_ID.DIZ", false}, NameCase{"FILE_ID.DIZ.BAK", false},
                                           NameCase{"FILE_ID.DI", false}, NameCase{"", false}));

}  // namespace
}  // namespace kevra
