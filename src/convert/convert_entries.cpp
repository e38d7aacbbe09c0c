// The entry loop with one line of read-ahead: an entry's header, its
// description, its wrap and its records, each step one action under the error
// trap.
#include "convert/convert_entries.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

#include "archive/description_member.h"
#include "convert/bare_entry.h"
#include "convert/character_set.h"
#include "convert/entry_fields.h"
#include "convert/fill_from_directory.h"
#include "convert/line_scan.h"
#include "convert/member_text.h"
#include "convert/text.h"
#include "convert/wrap_description.h"
#include "host/record_file.h"
#include "host/text_limit.h"

namespace kevra {
namespace {

bool IsContinuation(std::string_view line) { return line.size() >= 2 && line[0] == ' ' && line[1] == ' '; }

// The 16-bit record counter wraps past 32,767, so the write after it is refused.
std::int16_t NextRecordNumber(std::int16_t counter) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(counter) + 1U);
}

// Each step below runs as an action of its own, so that a failure retries
// only the step that failed: the steps before it are not repeated, no line is
// read twice and no record is echoed or written twice, and the failed step
// starts again from the values the steps before it left.
class EntryLoop {
 public:
  explicit EntryLoop(ConversionContext& context)
      : context_(context),
        trap_(context.trap),
        input_(context.input),
        columns_(context.columns),
        continuation_start_(context.columns.ContinuationStart()),
        least_text_(std::max(static_cast<std::size_t>(std::max<int>(continuation_start_, 1)) - 1, std::size_t{2})),
        probe_(least_text_),
        header_chunks_(FieldChunks(columns_.name_start, columns_.name_length, columns_.size_start, columns_.size_length,
                                   columns_.date_start, columns_.date_length)),
        records_(context.records),
        findings_(context.progress.findings()),
        console_(context.console),
        output_(context.output),
        listing_file_(dynamic_cast<RecordFile*>(&context.output)),
        progress_(context.progress),
        record_counter_(context.record_start) {}

  void Run() {
    trap_.Doing(Operation::kConvertingEntries);  // for the explanation of a report
    findings_.set_reads_records(input_.ReadsRecords());
    findings_.set_description_column(columns_.description_column);
    ReadFirstLine();
    if (!PassOverLinesBefore(context_.first_line)) return;
    // Every line is used, so the last entry of the list is converted like any other.
    while (line_unused_) {
      if (context_.progress.StopRequested()) return;
      entry_line_ = findings_.lines();
      const HeaderBytes header = BuildHeader();
      context_.progress.EntryBegun(AsText(header), entry_line_);
      GatherDescription();
      std::int16_t line_count = WrapIntoRecords(header);
      if (line_count == 0 && context_.archive_host != nullptr) line_count = DescribeFromArchive(header);
      if (line_count == 0) line_count = ListWithoutDescription(header);
      for (std::int16_t k = 1; k <= line_count; ++k) {
        // A stop comes between records, so the listing holds whole ones only.
        if (progress_.StopRequested()) return;
        WriteListRecord(k);
      }
      context_.progress.EntryDone(AsText(header), line_count, records_.description_cut);
      trap_.Doing(Operation::kConvertingEntries);
    }
  }

 private:
  // Read as records, an empty list simply holds no entry; read as lines, a
  // list without a single line fails with 62. The first read of lines tells
  // the list's character set from its head first, as part of that read.
  void ReadFirstLine() {
    if (input_.ReadsRecords()) {
      line_unused_ = ReadNextLine();
      return;
    }
    current_line_ = trap_.Act([&] {
      bool goes_on = false;
      const std::string head = input_.Head(kCharacterSetProbeSize, &goes_on);
      if (ProbeCharacterSet(head, goes_on) == CharacterSet::kUtf8) input_.ConvertUtf8Lines();
      return input_.ReadAheadView();
    });
    findings_.set_character_set(input_.ConvertsUtf8Lines() ? CharacterSet::kUtf8 : CharacterSet::kCp437);
    LineRead();
    line_unused_ = true;
  }

  // Reads the lines before `first_line` and passes over them: they are
  // counted, so that line numbers stay those of the whole list, but nothing
  // else is done with them. The line `first_line` then begins an entry, even
  // a continuation line. False when the list ends before it, or a stop came.
  bool PassOverLinesBefore(std::int32_t first_line) {
    while (line_unused_ && findings_.lines() < first_line) {
      if (context_.progress.StopRequested()) return false;
      line_unused_ = ReadNextLine();
    }
    if (!line_unused_) findings_.PastTheEnd(first_line);
    return line_unused_;
  }

  // Reads the next line or record into the current line; false, reading
  // nothing, when none is left.
  bool ReadNextLine() {
    if (trap_.Act([&] { return input_.AtEnd(); })) return false;
    current_line_ = trap_.Act([&] { return input_.ReadAheadView(); });
    LineRead();
    return true;
  }

  // Counts the line just read, with what its character set tells of it; a
  // line before the first line is only counted.
  void LineRead() {
    if (findings_.lines() + 1 < context_.first_line) {
      findings_.LinePassedOver();
      return;
    }
    findings_.LineRead(current_line_.size());
    if (input_.ReadsRecords()) return;
    if (input_.ConvertsUtf8Lines()) {
      if (input_.dropped_characters() > 0) findings_.CharactersDropped(input_.dropped_characters());
    } else if (input_.line_offset() >= static_cast<std::int64_t>(kCharacterSetProbeSize) &&
               input_.line_holds_code_from_128() && IsUtf8BeyondAscii(current_line_)) {
      findings_.Utf8LineInCp437List();
    }
  }

  // The header from the fields of the entry's first line, a short size or
  // date completed from the "/F" directory. The fields are fixed columns or
  // parts of the current line, so no field takes storage of its own. Out of
  // the entry loop, which the compiler makes slower when it takes this in.
  [[gnu::noinline]] HeaderBytes BuildHeader() {
    // A usual line, searched in no directory, gives its header in one step.
    HeaderBytes header;
    if (context_.directory_path.empty() &&
        trap_.Act([&] { return UsualHeader(current_line_, header_chunks_, &header); })) {
      searched_directory_ = false;
      found_in_directory_ = false;
      return header;
    }
    return HeaderByFields();
  }

  // The rest of BuildHeader: the header of the fields cut one by one. Out of
  // line, so that the usual header keeps few values at hand.
  [[gnu::noinline]] HeaderBytes HeaderByFields() {
    CharChunk name;
    // The size's column comes with its field, from the same chunk of the line.
    SizeFields size;
    DateColumn date;
    if (header_chunks_.fits && current_line_.size() >= header_chunks_.least_line) {
      // The usual line holds every field's chunk: each is cut from it as the
      // run's layout tells, with no test of the line or the columns.
      const char* const line = current_line_.data();
      name = trap_.Act([&] { return ChunkName(LoadChunk(line + header_chunks_.name_from), header_chunks_.name_kept); });
      size = trap_.Act([&] {
        const char* const field = line + header_chunks_.size_from;
        return ChunkSize(LoadChunk(field), field, columns_.size_length);
      });
      date = trap_.Act([&] {
        return ChunkDate(LoadChunk(line + header_chunks_.date_from), header_chunks_.date_kept, current_line_,
                         columns_.date_start, columns_.date_length);
      });
    } else {
      name = trap_.Act([&] { return NameLanes(current_line_, columns_.name_start, columns_.name_length); });
      size = trap_.Act([&] { return CutSize(current_line_, columns_.size_start, columns_.size_length); });
      date = trap_.Act([&] { return DateField(current_line_, columns_.date_start, columns_.date_length); });
    }
    searched_directory_ =
        trap_.Act([&] { return TakesFromDirectory(size.field, AsText(date), context_.directory_path); });
    found_in_directory_ = false;
    if (searched_directory_) return HeaderFromDirectory(name, size.field, date);
    return trap_.Act([&] { return Header(name, size.aligned, date); });
  }

  // The rest of BuildHeader when the directory is searched for the size and
  // date: what it gives is kept here while the header is built. Out of line,
  // as most entries search no directory.
  [[gnu::noinline]] HeaderBytes HeaderFromDirectory(CharChunk name, std::string_view size, DateColumn date) {
    std::array<char, kChunkSize> name_text;
    std::memcpy(name_text.data(), &name, kChunkSize);
    const std::string_view name_field(name_text.data(), kNameWidth);
    const std::optional<FoundFields> found =
        trap_.Act([&] { return LookUpFields(context_.directory_search, name_field, context_.directory_path); });
    if (found) {
      // A found size is a blank and its digits; up to the column's width
      // the digits alone align as the two would, and take the short way.
      size = found->size();
      if (size.size() <= kSizeWidth + 1) size.remove_prefix(1);
      date = found->date;
    }
    found_in_directory_ = found.has_value();
    if (!found_in_directory_) NotInDirectory(name_field);
    const SizeColumn aligned_size = trap_.Act([&] { return AlignedSize(size); });
    return trap_.Act([&] { return Header(name, aligned_size, date); });
  }

  // The description of the first line and the piece of every continuation
  // line behind it, title-cased and closed by a blank, in the storage the
  // last entry's description used; the current line is then the next entry's
  // first, when one is left.
  void GatherDescription() {
    description_length_ = trap_.Act([&] { return CopyFirstDescription(); });
    for (;;) {
      const BufferedGathering gathered = input_.ReadsRecords() ? GatherRecordsFromBuffer() : GatherFromBuffer();
      if (gathered == BufferedGathering::kEntryEnds) break;
      if (gathered == BufferedGathering::kBufferEnds) {
        line_unused_ = ReadNextLine();
        // The test cannot fail; it is an action all the same, as every step is.
        if (!trap_.Act([&] { return line_unused_ && IsContinuation(current_line_); })) break;
      }
      AppendCurrentPiece();
    }
    CloseDescription();
  }

  // The first line's description, trimmed, at the start of the storage; its
  // length. Out of line, which keeps the entry loop small enough for the
  // compiler to inline its steps.
  [[gnu::noinline]] std::size_t CopyFirstDescription() {
    // A line holds no more than the text limit, which the storage has room for.
    const std::string_view first = TrimView(CutToEndView(current_line_, columns_.description_column - 1));
    if (input_.HoldsInBuffer(first)) {
      // Whole chunks, as readable bytes follow the line in the buffer and the
      // storage has room past the limit.
      for (std::size_t k = 0; k < first.size(); k += kChunkSize) {
        StoreChunk(description_.data() + k, LoadChunk(first.data() + k));
      }
    } else {
      std::copy(first.begin(), first.end(), description_.begin());
    }
    return first.size();
  }

  // How GatherFromBuffer stopped: at a line that begins the next entry, now
  // the current line; at a continuation line, now the current line, whose
  // piece the general rules must append; or where the general read must take
  // the next line.
  enum class BufferedGathering { kEntryEnds, kPieceLeft, kBufferEnds };

  // The usual case of the loop above: while the next line lies whole in the
  // read buffer, one pass over it finds its end, whether it continues the
  // entry and where its text begins, and copies that text behind the
  // description; the line is counted, and its piece, when it starts at the
  // column or beyond it, is the text copied, trimmed. No host step is made,
  // so nothing here can fail and nothing needs an action of its own: the
  // lines are taken from the reader, and counted, at the end, all at once.
  // The lines past the entry's first are past the run's first line, so each
  // is counted as read. Out of line: the entry loop with it inline leaves the
  // compiler fewer registers for this loop, and for the loop's other steps.
  [[gnu::noinline]] BufferedGathering GatherFromBuffer() {
    if (continuation_start_ < 1) return BufferedGathering::kBufferEnds;
    const std::size_t least_text = least_text_;
    const std::string_view ahead = input_.BufferedAhead();
    if (ahead.empty()) return BufferedGathering::kBufferEnds;
    const char* const begin = ahead.data();
    const char* const end = begin + ahead.size();
    char* const text = description_.data();
    const std::size_t length = description_length_;
    // A piece goes behind a joining blank unless the text is empty or ends
    // with one, as it does behind every piece; even an empty piece takes its
    // closing blank.
    const std::size_t joined = length > 0 && text[length - 1] != ' ' ? length + 1 : length;
    if (joined >= kMaxTextLength) return BufferedGathering::kBufferEnds;
    // Past the text, the blank counts only once a piece is appended.
    if (joined != length) text[length] = ' ';
    // Where the next piece goes. The scan copies whole chunks there without a
    // bound, which the storage allows: a piece and its blank take fewer bytes
    // than its line, so the copy never runs further past the text limit than
    // the buffered bytes reach.
    char* out = text + joined;
    // The last place for a piece's closing blank, which must fit in the limit.
    const char* const piece_limit = text + kMaxTextLength - 1;
    const char* line = begin;         // the next line
    const char* last = nullptr;       // the last line read
    const char* high_line = nullptr;  // the last line read with a byte from 128 up
    BufferedGathering stopped = BufferedGathering::kBufferEnds;
    // The lines read, counted at the end; the longest line read so far, in
    // the run, which a line must pass to need a test of the text limit.
    int lines = 0;
    std::size_t longest = std::min(findings_.longest_line(), kMaxTextLength);
    // Takes the line whose text begins `first_text` bytes in and which ends at
    // `stop`, the next line beginning at `next`: counts it, reads it, and
    // appends its piece. False when the pass stops there: before the line
    // when it is too long, behind it when the general rules must see it.
    const auto take = [&](std::size_t first_text, const char* stop, const char* next) {
      const auto line_length = static_cast<std::size_t>(stop - line);
      if (line_length > longest) [[unlikely]] {
        if (line_length > kMaxTextLength) return false;
        longest = line_length;
      }
      ++lines;
      last = line;
      const char* const line_text = line + first_text;
      line = next;
      // One test for the rare lines: one that begins an entry, and one whose
      // text starts left of the column, whose piece the general rules cut.
      if (first_text < least_text) [[unlikely]] {
        stopped = first_text < 2 ? BufferedGathering::kEntryEnds : BufferedGathering::kPieceLeft;
        return false;
      }
      // Only blanks come before the text, so as it starts at the column or
      // beyond it the piece starts with it; the piece ends at the last byte
      // that is no blank, and most lines end in one.
      const char* piece_end = stop;
      if (piece_end[-1] == ' ') {
        while (piece_end > line_text && piece_end[-1] == ' ') --piece_end;
      }
      // The scan copied the piece to `out`, and maybe more, which the
      // closing blank and the next piece overwrite.
      char* const closing = out + (piece_end - line_text);
      if (closing > piece_limit) [[unlikely]] {
        stopped = BufferedGathering::kPieceLeft;
        return false;
      }
      *closing = ' ';
      out = closing + 1;
      return true;
    };
    // Copies, so that the stores of the pass need not reload them.
    const ColumnProbe probe = probe_;
    for (;;) {
      std::size_t first_text = least_text;
      std::size_t at = 0;  // where the first byte below 27 or from 128 up lies past the text's start
      if (probe.TextAtColumn(line)) [[likely]] {
        at = CopyToFirstMark(line + least_text, out);
        const char* const stop = line + least_text + at;
        // The usual line, with its text at the column and a CR LF at its
        // end, has a path of its own, where both are known.
        if (IsCrLf(stop)) [[likely]] {
          if (!take(least_text, stop, stop + 2)) break;
          continue;
        }
      } else {
        first_text = FirstNonBlank(line);
        at = CopyToFirstMark(line + first_text, out);
      }
      const char* stop = line + first_text + at;
      const char* next = stop + 2;
      bool utf8 = false;  // the line is UTF-8 beyond ASCII, past the head that told the character set
      if (!IsCrLf(stop)) {
        ScannedLine scanned;
        const auto room = static_cast<std::size_t>(description_.data() + description_.size() - out);
        if (!ScanUnusualLine(line, first_text, at, out, room, end, scanned)) break;
        stop = line + scanned.length;
        next = stop + scanned.line_end;
        if (scanned.holds_code_from_128) {
          // A line too long stops the pass here, so take() below takes this one.
          if (scanned.length > kMaxTextLength) break;
          high_line = line;
          const std::int64_t offset = input_.offset() + (line - begin);
          utf8 =
              offset >= static_cast<std::int64_t>(kCharacterSetProbeSize) && IsUtf8BeyondAscii({line, scanned.length});
        }
      }
      const bool goes_on = take(first_text, stop, next);
      // The finding names the line, which the lines of the pass now count.
      if (utf8) [[unlikely]] {
        findings_.Utf8LineInCp437List(findings_.lines() + lines);
      }
      if (!goes_on) break;
    }
    // Every piece ends in a blank, so the text grew when one was appended.
    if (out != text + joined) description_length_ = static_cast<std::size_t>(out - text);
    findings_.LinesRead(lines, longest);
    if (last != nullptr) {
      input_.TakeBufferedLines(static_cast<std::size_t>(line - begin), static_cast<std::size_t>(last - begin),
                               last == high_line);
      // Its length is not kept, as the next line's start and its end tell it.
      current_line_ = {last, static_cast<std::size_t>(line - last) - InputFile::LineEndBefore(last, line)};
    }
    return stopped;
  }

  // GatherFromBuffer for a list read as records: while the next record lies
  // whole in the read buffer, it is tested as the general rules test it, and
  // its piece, when no byte left of the column is other than a blank, copied
  // behind the text. A record's piece keeps the bytes behind its text that
  // are no blanks, its line end among them, as the general rules keep them.
  // A record the general rules must see stops the pass as the current line,
  // counted and read; no host step is made, so nothing here can fail.
  BufferedGathering GatherRecordsFromBuffer() {
    const int start = continuation_start_;
    const std::size_t record_length = input_.record_length();
    if (start < 1 || record_length < 2 || static_cast<std::size_t>(start) > record_length) {
      return BufferedGathering::kBufferEnds;
    }
    const std::size_t column = static_cast<std::size_t>(start) - 1;  // where the piece is cut from
    const std::string_view ahead = input_.BufferedRecords();
    const std::size_t whole = ahead.size() / record_length;
    if (whole == 0) return BufferedGathering::kBufferEnds;
    char* const text = description_.data();
    std::size_t length = description_length_;
    const char* record = ahead.data();
    std::size_t taken = 0;
    BufferedGathering stopped = BufferedGathering::kBufferEnds;
    const CharChunk blank = CharChunk{} + ' ';
    // A piece goes behind a joining blank unless the text is empty or ends
    // with one, as it does behind every piece. Past the text, the blank
    // counts only once a piece is appended.
    std::size_t joined = length > 0 && text[length - 1] != ' ' ? length + 1 : length;
    if (joined != length && length < kMaxTextLength) text[length] = ' ';
    for (; taken < whole; ++taken, record += record_length) {
      // A record begins an entry unless its first two bytes are blanks.
      std::uint16_t head = 0;
      std::memcpy(&head, record, sizeof head);
      if (head != 0x2020U) {
        stopped = BufferedGathering::kEntryEnds;
        break;
      }
      // The first byte that is no blank. Most records start their text at
      // the column, behind blanks that two chunks cover; else the chunks
      // look for it from the start, and may look past the record, but no
      // further than the bytes behind the buffer's.
      std::size_t first = column;
      if (column < kChunkSize || record[column] == ' ' ||
          ChunkMask((LoadChunk(record) == blank) & (LoadChunk(record + column - kChunkSize) == blank)) != 0xFFFFU) {
        first = 0;
        unsigned blanks = 0;
        while ((blanks = ChunkMask(LoadChunk(record + first) == blank)) == 0xFFFFU) {
          first += kChunkSize;
          if (first >= record_length) break;
        }
        first = std::min(first + static_cast<unsigned>(__builtin_ctz(~blanks)), record_length);
        // Text left of the column is counted, and a record of blanks appends
        // no piece but its blanks, both by the general rules.
        if (first < column || first == record_length) [[unlikely]] {
          stopped = BufferedGathering::kPieceLeft;
          break;
        }
      }
      // A record usually ends in its line end, which is no blank.
      std::size_t piece_end = record_length;
      while (record[piece_end - 1] == ' ') --piece_end;
      const std::size_t size = piece_end - first;
      // The piece is copied in whole chunks that reach past it, at least
      // one, so that where they fit, so does the closing blank.
      const std::size_t chunks = (size + kChunkSize) & ~(kChunkSize - 1);
      if (joined + chunks <= kMaxTextLength) [[likely]] {
        std::size_t k = 0;
        do {
          StoreChunk(text + joined + k, LoadChunk(record + first + k));
          k += kChunkSize;
        } while (k < chunks);
      } else {
        // The general rules fail on the piece that would pass the limit.
        if (joined + size + 1 > kMaxTextLength) {
          stopped = BufferedGathering::kPieceLeft;
          break;
        }
        std::memcpy(text + joined, record + first, size);
      }
      length = joined + size;
      text[length++] = ' ';
      joined = length;
    }
    // The record that stopped the pass is read too, as the current line.
    if (stopped != BufferedGathering::kBufferEnds) ++taken;
    description_length_ = length;
    if (taken > 0) {
      findings_.LinesRead(static_cast<int>(taken), record_length);
      input_.TakeBufferedRecords(taken);
      current_line_ = {ahead.data() + (taken - 1) * record_length, record_length};
    }
    return stopped;
  }

  // The current line's piece behind the text, by the general rules, and its
  // count of text left of the column.
  void AppendCurrentPiece() {
    description_length_ = trap_.Act(
        [&] { return AppendPiece(description_.data(), description_length_, current_line_, continuation_start_); });
    findings_.ContinuationRead(current_line_, continuation_start_);
  }

  // What every description gets once its text is gathered: the title case
  // and the closing blank.
  void CloseDescription() {
    trap_.Act([&] { ApplyTitleCase(description_.data(), description_length_); });
    description_length_ = trap_.Act([&] { return AddClosingBlank(description_.data(), description_length_); });
  }

  // An entry whose description gave no line and whose name is a file's
  // takes its description from the archive of that name in the "/F"
  // directory, found by a search of its own; how many lines that gives.
  // Reading the archive reports nothing and is never retried: what cannot
  // be read is only counted.
  std::int16_t DescribeFromArchive(const HeaderBytes& header) {
    const std::string_view name_field = AsText(header).substr(0, kNameWidth);
    if (!IsFileName(TrimView(name_field))) return 0;
    struct FoundFile {
      std::string host_path;
      std::string name;
    };
    const std::optional<FoundFile> file = trap_.Act([&]() -> std::optional<FoundFile> {
      const std::optional<DirectoryMatch> match =
          MatchInDirectory(context_.directory_search, name_field, context_.directory_path);
      if (!match) return std::nullopt;
      return FoundFile{std::string(match->host_path), std::string(match->name)};
    });
    if (!file) {
      if (!searched_directory_) NotInDirectory(name_field);
      searched_directory_ = true;
      found_in_directory_ = false;
      return 0;
    }
    searched_directory_ = true;
    found_in_directory_ = true;
    ArchiveFindings& archives = context_.progress.archive_findings();
    const ArchiveDescription read = ReadArchiveDescription(*context_.archive_host, file->host_path);
    if (read.verdict == ArchiveDescription::Verdict::kUnreadable) {
      archives.NotRead(file->name, read.reason);
      return 0;
    }
    if (read.verdict == ArchiveDescription::Verdict::kNone) {
      archives.HadNone(file->name, read.reason);
      return 0;
    }
    description_length_ = trap_.Act([&] { return AppendMemberText(read.text, description_.data(), 0); });
    CloseDescription();
    const std::int16_t line_count = WrapIntoRecords(header);
    if (line_count == 0) {
      archives.HadNone(file->name, std::string(read.member) + " is empty");
    } else {
      archives.Taken();
    }
    return line_count;
  }

  // Builds the entry's list records; how many there are.
  std::int16_t WrapIntoRecords(const HeaderBytes& header) {
    return trap_.Act([&] {
      return WrapDescription(std::string_view(description_.data(), description_length_), AsText(header), records_);
    });
  }

  // An entry whose description cleans to nothing gives no record, unless /E
  // lists it by its header; one whose name is no file's (a rule, a title),
  // or with /F one whose file is not in the directory, never does. Without
  // /E an entry that /E would list is counted.
  std::int16_t ListWithoutDescription(const HeaderBytes& header) {
    const std::string_view name_field = AsText(header).substr(0, kNameWidth);
    const std::string_view name = TrimView(name_field);
    if (!IsFileName(name)) return 0;
    if (!context_.directory_path.empty() && !searched_directory_) {
      searched_directory_ = true;
      found_in_directory_ = trap_.Act([&] {
        return LookUpInDirectory(context_.directory_search, name_field, context_.directory_path).has_value();
      });
      if (!found_in_directory_) NotInDirectory(name_field);
    }
    if (!context_.directory_path.empty() && !found_in_directory_) return 0;
    if (!context_.lists_entries_without_description) {
      findings_.EntryNotListed(name, entry_line_);
      return 0;
    }
    trap_.Act([&] { BuildHeaderOnlyRecord(header, records_); });
    return 1;
  }

  // Counts an entry whose file the "/F" directory does not hold; a rule or a
  // title names no file, so it is not counted.
  void NotInDirectory(std::string_view name_field) {
    const std::string_view name = TrimView(name_field);
    if (IsFileName(name)) findings_.FileNotInDirectory(name, entry_line_);
  }

  // Echoes one list record's line and writes the record as the next one.
  void WriteListRecord(std::int16_t number) {
    // The count cannot fail; it is an action all the same, as every step is.
    record_counter_ = trap_.Act([&] { return NextRecordNumber(record_counter_); });
    const std::string_view record = records_.Record(number);
    trap_.Doing(Operation::kEchoing, record_counter_);
    trap_.Act([&] { console_.EchoLine({record.data(), std::min(record.size(), kListLineWidth)}); });
    trap_.Doing(Operation::kWritingRecord, record_counter_);
    trap_.Act([&] {
      // The listing on disk is called as what it is, so its usual write is inline.
      if (listing_file_ != nullptr) {
        listing_file_->WriteRecord(record_counter_, record);
      } else {
        output_.WriteRecord(record_counter_, record);
      }
    });
    progress_.RecordWritten(record_counter_);
  }

  ConversionContext& context_;
  ErrorTrap& trap_;
  InputFile& input_;
  const ColumnLayout& columns_;
  const std::int16_t continuation_start_;  // the layout's, which no line changes
  // Where a continuation's piece begins, past the first two bytes, when
  // the layout's start is 1 or more; and GatherFromBuffer's test for a line
  // whose text begins just there.
  const std::size_t least_text_;
  const ColumnProbe probe_;
  const HeaderChunks header_chunks_;  // where the layout's header fields lie in a line
  ListRecords& records_;
  ListFindings& findings_;
  Console& console_;
  RecordSink& output_;
  RecordFile* const listing_file_;  // the output, when it is the listing on disk
  RunProgress& progress_;
  // The line being converted, as the reader holds it: it is used up before
  // the next line is read.
  std::string_view current_line_;
  // The current entry's description, in storage that every entry reuses.
  // Past the text limit it has room for as many bytes as the read buffer
  // holds, and a chunk: GatherFromBuffer copies to it without a bound.
  std::array<char, kMaxTextLength + InputFile::kBufferSize + kChunkSize> description_;
  std::size_t description_length_ = 0;
  bool line_unused_ = false;  // the current line still waits to be converted
  int entry_line_ = 0;        // the number of the entry's first line
  // Whether the entry's file was looked up in the "/F" directory, and found.
  bool searched_directory_ = false;
  bool found_in_directory_ = false;
  std::int16_t record_counter_;
};

}  // namespace

void ConvertEntries(ConversionContext& context) { EntryLoop(context).Run(); }

}  // namespace kevra
