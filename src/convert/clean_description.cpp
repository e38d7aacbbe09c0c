// Clean-up of a description: line noise removed in one pass, sixteen
// characters at a time with the repeats they leave out, sparing web
// addresses, and the decoration at its start stripped as it comes.
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "convert/kept_repeats.h"
#include "convert/letters.h"
#include "convert/text.h"
#include "convert/wrap_description.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kevra {

namespace {

enum class CharClass : unsigned char {
  kPlain,      // kept unless it repeats twice in a row
  kDiscarded,  // codes 0 to 27 and from 125 up but the CP437 letters, gone without a trace
  kDropSet,    // decoration that may not repeat even once
  kDigit,      // digit runs stay whole
};

// Punctuation that is cut to a single character when it repeats.
constexpr std::string_view kDropSet = "-><=_.*+|\\/&^%$#@!~:;}]";
// Characters removed from the start of the cleaned text.
constexpr std::string_view kStripSet = " -><=_.*+|\\/&^%$#@!~:;}][\"";

constexpr std::array<CharClass, 256> MakeClasses() {
  std::array<CharClass, 256> classes{};
  for (unsigned char c : kDropSet) classes[c] = CharClass::kDropSet;
  for (int c = '0'; c <= '9'; ++c) classes[static_cast<std::size_t>(c)] = CharClass::kDigit;
  // Discarding outranks the drop set, which is why "}" and "~" never reach it.
  for (int c = 0; c <= 27; ++c) classes[static_cast<std::size_t>(c)] = CharClass::kDiscarded;
  for (int c = 125; c <= 255; ++c) {
    if (!IsKeptLetter(static_cast<unsigned char>(c))) classes[static_cast<std::size_t>(c)] = CharClass::kDiscarded;
  }
  return classes;
}

constexpr std::array<CharClass, 256> kClasses = MakeClasses();

// What the repeat rules do to a character that repeats the one before it,
// outside a web address; the discarded ones never get there.
enum class RepeatFate : unsigned char {
  kKept,              // a digit
  kDroppedAsThird,    // dropped when it repeats twice in a row
  kLetterAsThird,     // so too, unless its word keeps its letters
  kDropped,           // the drop set
  kDroppedAfterWord,  // "+", kept after a "+" behind a letter or a digit
  kVanishes,          // a blank, in a run
};

constexpr std::array<RepeatFate, 256> MakeRepeatFates() {
  std::array<RepeatFate, 256> fates{};
  for (std::size_t c = 0; c < fates.size(); ++c) {
    switch (kClasses[c]) {
      case CharClass::kPlain:
        fates[c] = IsLetter(static_cast<unsigned char>(c)) ? RepeatFate::kLetterAsThird : RepeatFate::kDroppedAsThird;
        break;
      case CharClass::kDropSet: fates[c] = RepeatFate::kDropped; break;
      case CharClass::kDigit:
      case CharClass::kDiscarded: fates[c] = RepeatFate::kKept; break;
    }
  }
  fates['+'] = RepeatFate::kDroppedAfterWord;
  fates[' '] = RepeatFate::kVanishes;
  return fates;
}

constexpr std::array<RepeatFate, 256> kRepeatFates = MakeRepeatFates();

// The repeat fates by code as bits, for a character that repeats the one
// before (the first 256) and for one that repeats the one before that as
// well (the next 256): bit 0 when it is dropped but in a web address, bit 1
// when it is dropped unless its word or the character before keeps it. A
// digit stays, and a blank, which vanishes, is not looked up.
constexpr std::array<unsigned char, 512> MakeCodedFates() {
  constexpr unsigned char kDropped = 1;
  constexpr unsigned char kAsked = 2;
  constexpr std::size_t kThird = 256;
  std::array<unsigned char, 512> fates{};
  for (std::size_t c = 0; c < kThird; ++c) {
    switch (kRepeatFates[c]) {
      case RepeatFate::kKept:
      case RepeatFate::kVanishes: break;
      case RepeatFate::kDroppedAsThird: fates[kThird + c] = kDropped; break;
      case RepeatFate::kLetterAsThird: fates[kThird + c] = kAsked; break;
      case RepeatFate::kDropped: fates[c] = fates[kThird + c] = kDropped; break;
      case RepeatFate::kDroppedAfterWord:
        fates[c] = kAsked;
        // Behind another "+", it follows no letter or digit.
        fates[kThird + c] = kDropped;
        break;
    }
  }
  return fates;
}

constexpr std::array<unsigned char, 512> kCodedFates = MakeCodedFates();

// Tells whether a word of a text (a run of characters other than blanks)
// holds "://" or "www." in any case: a web address, which the clean-up keeps
// as written. Only the words the rules ask about are looked at, each once, so
// the text between them is never read for it.
class AddressWords {
 public:
  explicit AddressWords(std::string_view text) : text_(text) {}

  // Whether no lane of `lanes`, some of the chunk `chunk` of the text at
  // `at`, lies in a web address; the chunk's lanes follow those of
  // `previous`, and `blanks` are its blanks. False when a mark may be near:
  // the lanes are then looked at one by one. Their words mostly lie in the
  // chunk, or reach into the chunk before or after it, and hold no ":" and
  // no "." behind a "w".
  bool Clear(std::size_t at, CharChunk chunk, CharChunk previous, unsigned blanks, unsigned lanes) const {
    const unsigned below = blanks & ((lanes & -lanes) - 1);
    const unsigned above = blanks & (~0U << std::bit_width(lanes));
    // The lanes of their words in the chunk.
    const unsigned words = (above == 0 ? 0xFFFFU : (above & -above) - 1) & ~((1U << std::bit_width(below)) - 1);
    if ((MarkLanes(chunk, previous) & words) != 0) return false;
    // At the text's end, the chunk's last word ends with it.
    return (below != 0 || ClearBefore(at)) && (above != 0 || text_.size() - at <= kChunkSize || ClearAfter(at));
  }

  // Whether the word holding `at`, which is no blank, is a web address. `at`
  // may not go back from one call to the next.
  bool Holds(std::size_t at) {
    if (at < word_end_) return word_is_address_;
    // Most words lie within the sixteen characters on either side of `at` and
    // hold no ":" before a "/" and no "." behind a "w": one look at the two
    // chunks tells.
    const char* const text = text_.data();
    if (at > kChunkSize && text_.size() - at > kChunkSize) {
      const CharChunk before = LoadChunk(text + at - kChunkSize);
      const CharChunk from = LoadChunk(text + at);
      const unsigned blanks_before = ChunkMask(before == ' ');
      const unsigned blanks_from = ChunkMask(from == ' ');
      if (blanks_before != 0 && blanks_from != 0) {
        // Bit k stands for the character at `at` - 16 + k.
        const auto first = static_cast<unsigned>(std::bit_width(blanks_before));
        const auto end = kChunkSize + static_cast<unsigned>(std::countr_zero(blanks_from));
        const std::uint32_t word = ((std::uint32_t{1} << end) - 1) & ~((std::uint32_t{1} << first) - 1);
        // Most such words hold neither a ":" nor a "." at all.
        std::uint32_t marks = ChunkMask((before == ':') | (before == '.')) |
                              (std::uint32_t{ChunkMask((from == ':') | (from == '.'))} << kChunkSize);
        if ((marks & word) != 0) {
          marks = MarkStarts(before, LoadChunk(text + at - kChunkSize + 1), LoadChunk(text + at - kChunkSize - 1)) |
                  (std::uint32_t{MarkStarts(from, LoadChunk(text + at + 1), LoadChunk(text + at - 1))} << kChunkSize);
        }
        if ((marks & word) == 0) {
          word_end_ = at - kChunkSize + end;
          word_is_address_ = false;
          return false;
        }
      }
    }
    // So do the first 32 characters for a word among them, as decoration at
    // a text's start often is.
    if (at <= kChunkSize && text_.size() >= 2 * kChunkSize) {
      const CharChunk first_chunk = LoadChunk(text);
      const CharChunk second_chunk = LoadChunk(text + kChunkSize);
      // Bit k stands for the character at k.
      const std::uint32_t blanks =
          ChunkMask(first_chunk == ' ') | (std::uint32_t{ChunkMask(second_chunk == ' ')} << kChunkSize);
      const std::uint32_t blanks_from = blanks >> at;
      if (blanks_from != 0) {
        const auto first = static_cast<unsigned>(std::bit_width(blanks & ((std::uint32_t{1} << at) - 1)));
        const auto end = static_cast<unsigned>(at) + static_cast<unsigned>(std::countr_zero(blanks_from));
        const std::uint32_t word = ((std::uint32_t{1} << end) - 1) & ~((std::uint32_t{1} << first) - 1);
        const std::uint32_t marks =
            ChunkMask((first_chunk == ':') | (first_chunk == '.')) |
            (std::uint32_t{ChunkMask((second_chunk == ':') | (second_chunk == '.'))} << kChunkSize);
        if ((marks & word) == 0) {
          word_end_ = end;
          word_is_address_ = false;
          return false;
        }
      }
    }
    const std::size_t begin = WordBegin(at);
    word_end_ = WordEnd(at);
    word_is_address_ = HasMark(begin, word_end_);
    return word_is_address_;
  }

 private:
  static bool IsW(char c) { return c == 'w' || c == 'W'; }

  // One bit per lane of `chunk`, whose lanes follow those of `previous`,
  // that may start or end a mark: a ":" or a "." behind a "w" or "W".
  static unsigned MarkLanes(CharChunk chunk, CharChunk previous) {
    return ChunkMask((chunk == ':') | ((chunk == '.') & ((previous | ('a' - 'A')) == 'w')));
  }

  // Whether the word that runs into the chunk at `at` holds no mark before
  // it, as its start lies in the chunk before.
  bool ClearBefore(std::size_t at) const {
    if (at <= kChunkSize) return false;
    const char* const from = text_.data() + at - kChunkSize;
    const CharChunk before = LoadChunk(from);
    const unsigned blanks = ChunkMask(before == ' ');
    return blanks != 0 && (MarkLanes(before, LoadChunk(from - 1)) >> std::bit_width(blanks)) == 0;
  }

  // Whether the word that runs on from the chunk at `at` holds no mark
  // behind it, as its end lies in the chunk after.
  bool ClearAfter(std::size_t at) const {
    if (text_.size() - at < 2 * kChunkSize) return false;
    const char* const from = text_.data() + at + kChunkSize;
    const CharChunk after = LoadChunk(from);
    const unsigned blanks = ChunkMask(after == ' ');
    return blanks != 0 && (MarkLanes(after, LoadChunk(from - 1)) & ((blanks & -blanks) - 1)) == 0;
  }

  // One bit per lane of `chunk` that may be part of a mark: a ":" before a
  // "/" (`next` is the chunk one character on) or a "." behind a "w" or "W"
  // (`previous`, one character back).
  static unsigned MarkStarts(CharChunk chunk, CharChunk next, CharChunk previous) {
    return ChunkMask(((chunk == ':') & (next == '/')) | ((chunk == '.') & ((previous | ('a' - 'A')) == 'w')));
  }

  // The first character of the word holding `at`.
  std::size_t WordBegin(std::size_t at) const {
    const char* const text = text_.data();
    std::size_t begin = at;  // text[begin, at] holds no blank
    while (begin >= kChunkSize) {
      const unsigned blanks = ChunkMask(LoadChunk(text + begin - kChunkSize) == ' ');
      if (blanks != 0) return begin - kChunkSize + static_cast<std::size_t>(std::bit_width(blanks));
      begin -= kChunkSize;
    }
    while (begin > 0 && text[begin - 1] != ' ') --begin;
    return begin;
  }

  // One past the last character of the word holding `at`.
  std::size_t WordEnd(std::size_t at) const {
    const char* const text = text_.data();
    std::size_t end = at;  // text[at, end) holds no blank
    while (text_.size() - end >= kChunkSize) {
      const unsigned blanks = ChunkMask(LoadChunk(text + end) == ' ');
      if (blanks != 0) return end + static_cast<std::size_t>(std::countr_zero(blanks));
      end += kChunkSize;
    }
    // The rest, as the end of the text's last chunk.
    if (text_.size() >= kChunkSize && end < text_.size()) {
      const std::size_t base = text_.size() - kChunkSize;
      const unsigned blanks = ChunkMask(LoadChunk(text + base) == ' ') >> (end - base);
      return blanks == 0 ? text_.size() : end + static_cast<std::size_t>(std::countr_zero(blanks));
    }
    while (end < text_.size() && text[end] != ' ') ++end;
    return end;
  }

  // Whether a mark starts or ends at `at`, a ":" or a "." of the word: the
  // characters of a mark are no blanks, so they lie in the same word.
  bool MarkAt(std::size_t at) const {
    const char* const text = text_.data();
    if (text[at] == ':') return at + 2 < text_.size() && text[at + 1] == '/' && text[at + 2] == '/';
    return text[at] == '.' && at >= 3 && IsW(text[at - 3]) && IsW(text[at - 2]) && IsW(text[at - 1]);
  }

  // Whether text[begin, end), a word, holds a mark. Most words hold neither
  // a ":" nor a ".", and are passed sixteen characters at a time.
  bool HasMark(std::size_t begin, std::size_t end) const {
    const char* const text = text_.data();
    std::size_t at = begin;
    for (; at < end && text_.size() - at >= kChunkSize; at += kChunkSize) {
      const CharChunk chunk = LoadChunk(text + at);
      unsigned marks = ChunkMask((chunk == ':') | (chunk == '.'));
      if (end - at < kChunkSize) marks &= (1U << (end - at)) - 1;
      for (; marks != 0; marks &= marks - 1) {
        if (MarkAt(at + static_cast<std::size_t>(std::countr_zero(marks)))) return true;
      }
    }
    // The rest, as the end of the text's last chunk.
    if (at < end && text_.size() >= kChunkSize) {
      const std::size_t base = text_.size() - kChunkSize;
      const CharChunk chunk = LoadChunk(text + base);
      unsigned marks = ChunkMask((chunk == ':') | (chunk == '.')) >> (at - base);
      marks &= (1U << (end - at)) - 1;
      for (; marks != 0; marks &= marks - 1) {
        if (MarkAt(at + static_cast<std::size_t>(std::countr_zero(marks)))) return true;
      }
      return false;
    }
    for (; at < end; ++at) {
      if ((text[at] == ':' || text[at] == '.') && MarkAt(at)) return true;
    }
    return false;
  }

  std::string_view text_;
  // The word last looked at ends here, and whether it is an address.
  std::size_t word_end_ = 0;
  bool word_is_address_ = false;
};

constexpr std::array<bool, 256> MakeStripped() {
  std::array<bool, 256> stripped{};
  for (unsigned char c : kStripSet) stripped[c] = true;
  return stripped;
}

constexpr std::array<bool, 256> kStripped = MakeStripped();

// One clean-up of a text into storage of the caller's.
class CleanPass {
 public:
  // The address words and the kept repeats are found outside the pass, so that the pass's own
  // state, which nothing else sees, can stay in registers.
  CleanPass(std::string_view text, char* out, std::size_t enough, AddressWords& addresses, KeptRepeats& kept_repeats)
      : in_(text.data()),
        size_(text.size()),
        out_(out),
        addresses_(addresses),
        kept_repeats_(kept_repeats),
        most_(std::min(enough, kMaxTextLength)),
        padded_(LooksPadded(text)) {}

  // The result's length.
  std::size_t Run() {
    // Most texts start with a character that is kept and not stripped: it is
    // stored at once, so that the chunks start behind it.
    if (size_ != 0) {
      const auto c = static_cast<unsigned char>(in_[0]);
      if (!kStripped[c] && kClasses[c] != CharClass::kDiscarded) {
        out_[0] = static_cast<char>(c);
        before_last_ = last_;
        last_ = c;
        at_ = 1;
        stored_ = 1;
        // So is the second, unless it repeats the first: the chunks look two
        // characters back.
        const auto second = static_cast<unsigned char>(size_ > 1 ? in_[1] : c);
        if (second != c && most_ > 1 && kClasses[second] != CharClass::kDiscarded) {
          out_[1] = static_cast<char>(second);
          before_last_ = c;
          last_ = second;
          at_ = 2;
          stored_ = 2;
        }
      }
    }
    while (at_ < size_ && stored_ < most_) {
      if (ChunkMayPass() && (padded_ ? PassChunks<true>() : PassChunks<false>())) continue;
      if (last_ == ' ' && Vanishes(in_[at_])) {
        PassOverVanishing();
        continue;
      }
      TakeOne();
    }
    return std::min(stored_, most_);
  }

 private:
  // Once something is kept, sixteen characters may go over at once. The
  // chunk compares each character with the two before it in the text, so the
  // history must end with the text's own last character, and the first of the
  // sixteen must not repeat it, as the one before the history's last may lie
  // behind a discarded character. A text of a chunk or less is taken one
  // character at a time.
  bool ChunkMayPass() const {
    return stored_ > 0 && at_ >= 2 && size_ > kChunkSize && static_cast<unsigned char>(in_[at_ - 1]) == last_ &&
           static_cast<unsigned char>(in_[at_]) != last_;
  }

  // Takes chunks while no character of them is discarded: a chunk's further
  // blanks of a run and the repeats its rules drop are left out of what it
  // stores. Both stay out of the way of the rules' look back at the text
  // before: a dropped character stays in the history, and a blank vanishes
  // only behind another. A run of blanks and codes 0 to 27, such as a
  // record's padding and CR LF, is passed over: behind a blank it vanishes
  // whole, behind another character but its first blank. False when the
  // character at `at_` takes the full rules; true when the text is taken to
  // its end or the result is full.
  template <bool kPadded>
  bool PassChunks() {
    // The pass's state is copied, so that the stores into the result, which
    // could point anywhere, leave it in registers.
    const char* const in = in_;
    char* const out = out_;
    const std::size_t size = size_;
    const std::size_t most = most_;
    std::size_t at = at_;
    std::size_t stored = stored_;
    bool whole = true;
    // The text's last characters, fewer than a chunk, with the two before
    // them, end at the middle of this block and zeros follow: a discarded
    // code, which ends the chunk where the text ends.
    char last[3 * kChunkSize];
    const std::size_t whole_end = size - kChunkSize + 1;  // a whole chunk starts before it
    // Whole chunks go on while `at` is below this: as `stored` grows no
    // faster than `at`, it is below `most` too, and the limit only grows.
    // So a chunk needs one test, and the limit is taken again only there.
    std::size_t limit = std::min(whole_end, most + at - stored);
    for (;;) {
      const char* from = in + at;
      if (at >= limit) {
        limit = std::min(whole_end, most + at - stored);
      }
      if (at >= limit) {
        if (stored >= most || at == size) break;
        StoreChunk(last + kChunkSize, LoadChunk(in + size - kChunkSize));
        last[kChunkSize - 1] = in[size - kChunkSize - 1];
        StoreChunk(last + 2 * kChunkSize, CharChunk{});
        from = last + 2 * kChunkSize - (size - at);
      }
      const CharChunk chunk = LoadChunk(from);
      StoreChunk(out + stored, chunk);
      // Most chunks discard nothing and repeat no character: no rule applies.
      const CharChunk previous = LoadChunk(from - 1);
      const unsigned plain = PlainLanes(chunk, previous);
      if (plain == 0xFFFFU) {
        at += kChunkSize;
        stored += kChunkSize;
        continue;
      }
      const int first_ruled = LowestLane(~plain);
      const auto ruled = static_cast<unsigned char>(from[first_ruled]);
      if (kPadded && (ruled == ' ' || (ruled < 28 && from[first_ruled - 1] == ' '))) {
        // Where the first lane a rule may touch starts a run of blanks and
        // codes 0 to 27 behind a blank, as at a record's padding and CR LF,
        // the plain lanes before it are kept as stored and the run, which
        // vanishes, is passed over at once. Behind it the history ends with
        // a blank, and the chunks go on even where the text's character
        // before is such a code: the next character, which is neither,
        // repeats neither that code nor the blank.
        stored += static_cast<std::size_t>(first_ruled);
        at = PassVanishing(in, at + static_cast<std::size_t>(first_ruled), size);
      } else {
        const Taken taken = TakeRuled(at, from, out + stored, chunk, previous);
        at += taken.lanes;
        stored += taken.lanes - taken.gone;
        if (taken.lanes < kChunkSize) {
          // So is such a run where the chunk ends at it; behind another
          // character, its codes are discarded and its first blank is kept.
          std::size_t run = at < size && Vanishes(in[at]) ? at : size;
          if (run < size && in[at - 1] != ' ') {
            run = BlankBehindCodes(in, size, at);
            if (run != size) out[stored++] = ' ';
          }
          if (run < size) {
            at = PassVanishing(in, run, size);
          } else {
            whole = at == size;
            break;
          }
        }
      }
    }
    if (at != at_) {
      // Behind a run passed over, the text's character before `at` may be a
      // code 0 to 27 the history never saw: it ends with the run's blank.
      const auto before = static_cast<unsigned char>(in[at - 1]);
      const bool blank_last = before < 28;
      before_last_ = blank_last ? ' ' : static_cast<unsigned char>(in[at - 2]);
      last_ = blank_last ? ' ' : before;
    }
    at_ = at;
    stored_ = stored;
    return whole;
  }

  // For the codes 0 to 27 at `at`, behind a character other than a blank:
  // where a blank follows them, the place behind it, else `size`. Rare, so
  // kept out of the chunks' way.
  [[gnu::noinline]] static std::size_t BlankBehindCodes(const char* in, std::size_t size, std::size_t at) {
    std::size_t blank = at;
    while (blank < size && static_cast<unsigned char>(in[blank]) < 28) ++blank;
    return blank < size && in[blank] == ' ' ? blank + 1 : size;
  }

  // Of a chunk where a rule may apply, the lanes taken (up to the first
  // discarded character) and the characters left out of them.
  struct Taken {
    std::size_t lanes;
    std::size_t gone;
  };

  // The chunk of the text at `at`, read at `from` and stored at `to`, where a
  // rule may apply: its lanes up to the first discarded character are
  // taken, each repeat under the repeat rules, and those left out are stored over.
  [[gnu::always_inline]] Taken TakeRuled(std::size_t at, const char* from, char* to, CharChunk chunk,
                                         CharChunk previous) {
    unsigned discards = ChunkMask(SignedChunk(chunk + 100) >= -31);
    const CharChunk before_previous = LoadChunk(from - 2);
    unsigned repeats = RepeatLanes(chunk, previous, before_previous);
    // Many chunks only repeat a letter once, as in "all", which every rule keeps.
    if ((repeats | discards) == 0) return {kChunkSize, 0};
    if (discards != 0 && TopBitMask(chunk) != 0) {
      // The letters kept from 128 up: 128 to 168 and 225.
      const ChunkTest kept_letter = (chunk - 128 < CharChunk{} + 41) | (chunk == 225);
      discards = ChunkMask((chunk < 28) | ((chunk >= 125) & ~kept_letter));
    }
    // A run of four characters or more, such as a record's padding, is left
    // to the full rules, which pass over it at once: the chunk ends at its
    // second character, or earlier at a repeat two before another, which
    // the full rules take as well.
    const unsigned stops = discards | (repeats & (repeats >> 2));
    std::size_t lanes = kChunkSize;
    if (stops != 0) {
      lanes = static_cast<std::size_t>(LowestLane(stops));
      repeats &= (stops & -stops) - 1;
    }
    // A further blank vanishes; the other repeats are told by their code.
    const unsigned blanks = ChunkMask(chunk == ' ');
    unsigned left_out = repeats & blanks;
    const unsigned coded = repeats & ~blanks;
    if (coded != 0) {
      left_out |= CodedLeftOut(at, from, coded, ChunkMask(chunk == before_previous), chunk, previous, blanks);
    }
    // Each character left out is stored over by those behind it.
    std::size_t gone = 0;
    for (; left_out != 0; left_out &= left_out - 1, ++gone) {
      char* const hole = to + LowestLane(left_out) - gone;
      StoreChunk(hole, LoadChunk(hole + 1));
    }
    return {lanes, gone};
  }

  // The lowest lane of `lanes`, which holds one at least: the target's
  // instruction for it, without the test for none.
  static int LowestLane(unsigned lanes) { return __builtin_ctz(lanes); }

  // One bit per lane of `chunk` that repeats `previous`'s, but for a letter
  // A to Z that repeats only once, which every rule keeps: the repeats that
  // may be left out.
  static unsigned RepeatLanes(CharChunk chunk, CharChunk previous, CharChunk before_previous) {
#if defined(__SSE2__)
    __m128i lanes;
    __m128i before;
    __m128i two_before;
    std::memcpy(&lanes, &chunk, sizeof lanes);
    std::memcpy(&before, &previous, sizeof before);
    std::memcpy(&two_before, &before_previous, sizeof two_before);
    // In small letters moved by 31, the letters are the signed codes below -102.
    const __m128i small = _mm_or_si128(lanes, _mm_set1_epi8('a' - 'A'));
    const __m128i letter = _mm_cmpgt_epi8(_mm_set1_epi8(-102), _mm_add_epi8(small, _mm_set1_epi8(31)));
    const __m128i once = _mm_andnot_si128(_mm_cmpeq_epi8(lanes, two_before), letter);
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_andnot_si128(once, _mm_cmpeq_epi8(lanes, before))));
#else
    const ChunkTest letter = (chunk | ('a' - 'A')) - 'a' < CharChunk{} + 26;
    return PortableChunkMask((chunk == previous) & ~(letter & ~(chunk == before_previous)));
#endif
  }

  // One bit per lane of `chunk` whose code is from 28 to 124, and so not
  // discarded, and that differs from `previous`'s.
  static unsigned PlainLanes(CharChunk chunk, CharChunk previous) {
#if defined(__SSE2__)
    // Written with the target's instructions, as the compiler would build the
    // negation of the test and then negate it again.
    __m128i lanes;
    __m128i before;
    std::memcpy(&lanes, &chunk, sizeof lanes);
    std::memcpy(&before, &previous, sizeof before);
    // Moved by 100, the codes 28 to 124 are the signed ones below -31.
    const __m128i plain = _mm_cmpgt_epi8(_mm_set1_epi8(-31), _mm_add_epi8(lanes, _mm_set1_epi8(100)));
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_andnot_si128(_mm_cmpeq_epi8(lanes, before), plain)));
#else
    return PortableChunkMask((SignedChunk(chunk + 100) < -31) & ~(chunk == previous));
#endif
  }

  // Of the repeats `coded`, lanes of the chunk `chunk` of the text at `at`,
  // read at `from`, that are neither blanks nor past a discarded character,
  // those left out; `third` holds the lanes that repeat the character two
  // before, `blanks` the chunk's blanks. Each is told by one look at its
  // code, without a branch. Those the rules drop are left out but in a web
  // address, which most chunks are far from; those their word or the
  // character before may keep are told one by one.
  [[gnu::always_inline]] unsigned CodedLeftOut(std::size_t at, const char* from, unsigned coded, unsigned third,
                                               CharChunk chunk, CharChunk previous, unsigned blanks) {
    unsigned dropped = 0;
    unsigned asked = 0;
    for (; coded != 0; coded &= coded - 1) {
      const auto lane = static_cast<unsigned>(LowestLane(coded));
      const unsigned fate = kCodedFates[static_cast<unsigned char>(from[lane]) | (((third >> lane) & 1U) << 8)];
      dropped |= (fate & 1U) << lane;
      asked |= (fate >> 1) << lane;
    }
    if ((dropped | asked) == 0) return 0;
    if (!addresses_.Clear(at, chunk, previous, blanks, dropped | asked)) {
      return AskedLeftOut(at, from, dropped | asked, true);
    }
    return asked == 0 ? dropped : dropped | AskedLeftOut(at, from, asked, false);
  }

  // Of the repeats `asked`, lanes of the chunk of the text at `at` read at
  // `chunk`, which the repeat rules drop by their code, those that are
  // neither kept nor, when `address` tells one may be near, in a web address.
  [[gnu::noinline]] unsigned AskedLeftOut(std::size_t at, const char* chunk, unsigned asked, bool address) {
    unsigned left_out = 0;
    for (; asked != 0; asked &= asked - 1) {
      const int lane = std::countr_zero(asked);
      const auto c = static_cast<unsigned char>(chunk[lane]);
      const auto before_last = static_cast<unsigned char>(chunk[lane - 2]);
      const std::size_t offset = at + static_cast<std::size_t>(lane);
      bool kept = false;
      if (kRepeatFates[c] == RepeatFate::kLetterAsThird) kept = kept_repeats_.Keeps(offset, before_last);
      if (kRepeatFates[c] == RepeatFate::kDroppedAfterWord) kept = IsLetterOrDigit(before_last);
      if (!kept && !(address && addresses_.Holds(offset))) left_out |= 1U << lane;
    }
    return left_out;
  }

  // After a blank, further blanks and codes 0 to 27 vanish without a trace:
  // none of them is stored, or changes what the rules look back at.
  static bool Vanishes(char c) { return c == ' ' || static_cast<unsigned char>(c) < 28; }

  // Passes over the run of such characters at `at_`. Records read whole end
  // in one, their padding and CR LF, which goes over here sixteen at a time.
  void PassOverVanishing() { at_ = PassVanishing(in_, at_, size_); }

  // Where the run of such characters at `at` in the `size` characters at `in` ends.
  static std::size_t PassVanishing(const char* in, std::size_t at, std::size_t size) {
    const auto kept_lanes = [](CharChunk chunk) { return ~ChunkMask((chunk == ' ') | (chunk < 28)) & 0xFFFFU; };
    while (size - at >= kChunkSize) {
      const unsigned kept = kept_lanes(LoadChunk(in + at));
      if (kept != 0) return at + static_cast<std::size_t>(std::countr_zero(kept));
      at += kChunkSize;
    }
    // The rest, which mostly ends the text, as the end of its last chunk.
    if (size >= kChunkSize && at < size) {
      const std::size_t base = size - kChunkSize;
      const unsigned kept = kept_lanes(LoadChunk(in + base)) >> (at - base);
      return kept == 0 ? size : at + static_cast<std::size_t>(std::countr_zero(kept));
    }
    while (at < size && Vanishes(in[at])) ++at;
    return at;
  }

  // The character at `at_` under the full rules; appended, it is stripped
  // while nothing is stored and stored otherwise. The decoration at the start
  // is stripped as it comes, so it is never stored; it still counts against
  // the text limit, which the result before the strip may not pass.
  void TakeOne() {
    const char ch = in_[at_];
    const bool appended = Appended();
    ++at_;
    if (!appended) {
      // The same character again fares the same: its word is the same, and
      // the history it looks back at is unchanged or holds it twice.
      while (at_ < size_ && in_[at_] == ch) ++at_;
      return;
    }
    if (stored_ == 0 && kStripped[static_cast<unsigned char>(ch)]) {
      most_ = std::min(most_, kMaxTextLength - ++stripped_);
    } else {
      out_[stored_++] = ch;
    }
  }

  // Whether the character at `at_` is appended. In a web address only a
  // repeat and codes 125 and 126 fare otherwise, as it loses only codes 0 to
  // 27 and from 127 up that are no CP437 letters: its repeated slashes, "www"
  // and "~" are what make it work. So only for those is it looked for.
  bool Appended() {
    const auto c = static_cast<unsigned char>(in_[at_]);
    const bool kept_in_address = (c == last_ && c != ' ') || c == '}' || c == '~';
    if (!kept_in_address || !addresses_.Holds(at_)) {
      const CharClass kind = kClasses[c];
      if (kind == CharClass::kDiscarded) return false;
      if (c == last_) {
        if (c == ' ') return false;  // a further blank of a run is discarded, not dropped
        const bool dropped = (kind == CharClass::kDropSet || (c == before_last_ && kind != CharClass::kDigit)) &&
                             !kept_repeats_.Keeps(at_, before_last_);
        before_last_ = last_;
        return !dropped;
      }
    }
    before_last_ = last_;
    last_ = c;
    return true;
  }

  // Whether the text looks like records read whole, each piece with its
  // padding and CR LF, the last one shortly before the text's end: the chunks
  // then look for the padding first. Either way the result is the same.
  static bool LooksPadded(std::string_view text) {
    return text.size() > 2 * kChunkSize && ChunkMask(LoadChunk(text.data() + text.size() - kChunkSize) == '\n') != 0;
  }

  const char* const in_;
  const std::size_t size_;
  char* const out_;
  AddressWords& addresses_;
  KeptRepeats& kept_repeats_;
  // The last two characters dropped or appended; starting with a blank makes
  // leading blanks vanish.
  unsigned char last_ = ' ';
  unsigned char before_last_ = '.';
  std::size_t at_ = 0;      // the next character of the text
  std::size_t stored_ = 0;  // characters in `out_`
  std::size_t stripped_ = 0;
  std::size_t most_;  // characters the result may hold
  const bool padded_;
};

}  // namespace

std::size_t CleanDescriptionInto(std::string_view text, char* out, std::size_t enough) {
  if (enough == 0) return 0;
  AddressWords addresses(text);
  KeptRepeats kept_repeats(text);
  return CleanPass(text, out, enough, addresses, kept_repeats).Run();
}

}  // namespace kevra
