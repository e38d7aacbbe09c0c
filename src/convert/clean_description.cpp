// Clean-up of a description: line noise removed in one pass, sixteen
// characters at a time where no rule applies, sparing web addresses, and the
// decoration at its start stripped as it comes.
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

// A word of the description that holds a web address: [begin, end).
struct AddressWord {
  std::size_t begin;
  std::size_t end;
};

// Finds the words of a text (runs of characters other than blanks) that hold
// "://" or "www." in any case: web addresses, which the clean-up keeps as
// written. The text is searched in order and only a little ahead of where it
// is asked about, so a caller that needs only its start reads only its start.
class AddressWords {
 public:
  explicit AddressWords(std::string_view text) : text_(text) {}

  // The first address word that ends after `at`. When none is found before
  // the point the search has reached, an empty word there, to ask again at.
  // `at` may not go back from one call to the next.
  [[gnu::noinline]] AddressWord After(std::size_t at) {
    constexpr std::size_t kNone = std::string_view::npos;
    for (;;) {
      if (searched_ >= text_.size()) return {kNone, kNone};
      const std::size_t from = searched_;
      // The search ends at a blank, so no word is cut in two.
      const std::size_t horizon = std::min(text_.find(' ', std::max(at, from) + kSearchAhead), text_.size());
      const std::size_t mark = FirstMark(from, horizon);
      if (mark == kNone) {
        searched_ = horizon;
        return {horizon, horizon};
      }
      // `from` is the text's start or a blank, so the word starts at or after it.
      const std::size_t blank_before = text_.rfind(' ', mark);
      const AddressWord word = {blank_before == kNone ? 0 : blank_before + 1,
                                std::min(text_.find(' ', mark), text_.size())};
      searched_ = word.end;
      if (word.end > at) return word;
    }
  }

 private:
  static constexpr std::size_t kSearchAhead = 256;

  static bool IsW(char c) { return c == 'w' || c == 'W'; }

  // Where the first "://" or "www." that starts in [from, horizon) starts, or
  // npos. Each ":" before a "/" and "." after a "w" is a candidate, and the
  // first that starts a mark gives the earliest start: a "www." around a
  // "://" cannot be.
  std::size_t FirstMark(std::size_t from, std::size_t horizon) const {
    constexpr std::size_t kNone = std::string_view::npos;
    const char* const text = text_.data();
    const std::size_t end = std::min(horizon + 3, text_.size());
    const auto mark_at = [&](std::size_t at) {
      if (text[at] == ':') return at + 2 < end && text[at + 1] == '/' && text[at + 2] == '/' ? at : kNone;
      if (text[at] != '.') return kNone;
      return at >= from + 3 && IsW(text[at - 3]) && IsW(text[at - 2]) && IsW(text[at - 1]) ? at - 3 : kNone;
    };
    std::size_t at = from;
    // Chunks read one character on either side, so the text's first and last
    // characters are looked at one by one.
    for (; at < end && at == 0; ++at) {
      if (mark_at(at) != kNone) return at < horizon ? at : kNone;
    }
    const CharChunk small_letter_bit = CharChunk{} + ('a' - 'A');
    for (; at + kChunkSize + 1 <= end; at += kChunkSize) {
      const CharChunk chunk = LoadChunk(text + at);
      // Most chunks hold neither mark's ":" or ".", and are passed at once.
      if (ChunkMask((chunk == ':') | (chunk == '.')) == 0) continue;
      const ChunkTest candidates = ((chunk == ':') & (LoadChunk(text + at + 1) == '/')) |
                                   ((chunk == '.') & ((LoadChunk(text + at - 1) | small_letter_bit) == 'w'));
      for (unsigned marks = ChunkMask(candidates); marks != 0; marks &= marks - 1) {
        const std::size_t mark = mark_at(at + static_cast<std::size_t>(std::countr_zero(marks)));
        if (mark != kNone) return mark < horizon ? mark : kNone;
      }
    }
    for (; at < end; ++at) {
      const std::size_t mark = mark_at(at);
      if (mark != kNone) return mark < horizon ? mark : kNone;
    }
    return kNone;
  }

  std::string_view text_;
  std::size_t searched_ = 0;  // every address word before this has been found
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
        most_(std::min(enough, kMaxTextLength)) {}

  // The result's length.
  std::size_t Run() {
    while (at_ < size_ && stored_ < most_) {
      if (ChunkMayPass()) {
        // Behind a whole chunk the history ends with the text's own last
        // character, so the next may go over as soon as it does not repeat it.
        bool whole = PassPlainChunk();
        while (whole && stored_ < most_ && size_ - at_ >= kChunkSize && static_cast<unsigned char>(in_[at_]) != last_) {
          whole = PassPlainChunk();
        }
        if (whole) continue;
      }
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
  // chunk compares each character with the text before it, so the history
  // must end with the text's own last character, and the first of the
  // sixteen must not repeat it.
  bool ChunkMayPass() const {
    return stored_ > 0 && size_ - at_ >= kChunkSize && at_ >= 2 && static_cast<unsigned char>(in_[at_ - 1]) == last_ &&
           static_cast<unsigned char>(in_[at_]) != last_;
  }

  // Keeps the characters of the chunk at `at_` up to the first one that a
  // rule may apply to: a discarded one, the third of a run of letters A to Z,
  // or any other repeat except of a digit (a repeated CP437 letter included). True when the whole chunk went over or
  // the result is full; false when the character at `at_` takes the full rules.
  bool PassPlainChunk() {
    const CharChunk letters = CharChunk{} + 26;
    const CharChunk digits = CharChunk{} + 10;
    const CharChunk small_letter_bit = CharChunk{} + ('a' - 'A');
    const CharChunk chunk = LoadChunk(in_ + at_);
    const ChunkTest repeat = chunk == LoadChunk(in_ + at_ - 1);
    StoreChunk(out_ + stored_, chunk);
    // Read as signed, the codes from 128 up are the negative ones; without
    // them the discarded codes are those below 28 and 125 to 127.
    const ChunkTest signed_chunk = SignedChunk(chunk);
    ChunkTest marked = (signed_chunk < 28) | (signed_chunk > 124);
    if (TopBitMask(chunk) != 0) {
      // The letters kept from 128 up: 128 to 168 and 225.
      const ChunkTest kept_letter = (chunk - 128 < CharChunk{} + 41) | (chunk == 225);
      marked = (chunk < 28) | ((chunk >= 125) & ~kept_letter);
    }
    // Most chunks repeat no character, and then no repeat rule applies.
    if (ChunkMask(repeat) != 0) {
      const ChunkTest letter = (chunk | small_letter_bit) - 'a' < letters;
      const ChunkTest digit = chunk - '0' < digits;
      const ChunkTest third = chunk == LoadChunk(in_ + at_ - 2);
      marked |= repeat & ((letter & third) | ~(letter | digit));
    }
    const unsigned marks = ChunkMask(marked);
    const std::size_t run = marks == 0 ? kChunkSize : static_cast<std::size_t>(std::countr_zero(marks));
    if (run > 0) {
      before_last_ = run > 1 ? static_cast<unsigned char>(in_[at_ + run - 2]) : last_;
      last_ = static_cast<unsigned char>(in_[at_ + run - 1]);
      stored_ += run;
      at_ += run;
    }
    return run == kChunkSize || stored_ >= most_;
  }

  // After a blank, further blanks and codes 0 to 27 vanish without a trace:
  // none of them is stored, or changes what the rules look back at.
  static bool Vanishes(char c) { return c == ' ' || static_cast<unsigned char>(c) < 28; }

  // Passes over the run of such characters at `at_`. Records read whole end
  // in one, their padding and CR LF, which goes over here sixteen at a time.
  void PassOverVanishing() {
    while (size_ - at_ >= kChunkSize) {
      const CharChunk chunk = LoadChunk(in_ + at_);
      const unsigned kept = ~ChunkMask((chunk == ' ') | (chunk < 28)) & 0xFFFFU;
      if (kept != 0) {
        at_ += static_cast<std::size_t>(std::countr_zero(kept));
        return;
      }
      at_ += kChunkSize;
    }
    while (at_ < size_ && Vanishes(in_[at_])) ++at_;
  }

  // The character at `at_` under the full rules; appended, it is stripped
  // while nothing is stored and stored otherwise. The decoration at the start
  // is stripped as it comes, so it is never stored; it still counts against
  // the text limit, which the result before the strip may not pass.
  void TakeOne() {
    const char ch = in_[at_];
    const bool appended = Appended();
    ++at_;
    if (!appended) return;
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
    if (kept_in_address && at_ >= address_.end) address_ = addresses_.After(at_);
    if (!kept_in_address || at_ < address_.begin) {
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

  const char* const in_;
  const std::size_t size_;
  char* const out_;
  AddressWords& addresses_;
  KeptRepeats& kept_repeats_;
  AddressWord address_ = {0, 0};  // the next one, asked for again at its end
  // The last two characters dropped or appended; starting with a blank makes
  // leading blanks vanish.
  unsigned char last_ = ' ';
  unsigned char before_last_ = '.';
  std::size_t at_ = 0;      // the next character of the text
  std::size_t stored_ = 0;  // characters in `out_`
  std::size_t stripped_ = 0;
  std::size_t most_;  // characters the result may hold
};

}  // namespace

std::size_t CleanDescriptionInto(std::string_view text, char* out, std::size_t enough) {
  if (enough == 0) return 0;
  AddressWords addresses(text);
  KeptRepeats kept_repeats(text);
  return CleanPass(text, out, enough, addresses, kept_repeats).Run();
}

}  // namespace kevra
