// The fault sweep: a realistic run through the in-memory host, repeated with
// each of its host operations failing once and failing for good, checking
// that the run ends, keeps what was there and reports exactly what it should;
// once onto an existing listing and once into a new one.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "convert/entry_fields.h"
#include "run/run_sequence.h"
#include "support/archive_builder.h"
#include "support/expected_output.h"
#include "support/fake_run.h"
#include "support/fault_env.h"
#include "support/list_lines.h"
#include "support/memory_env.h"

namespace kevra::testing {
namespace {

constexpr int kEntries = 200;
// The sweep is split into shards that ctest can run side by side.
constexpr int kShards = 4;
const std::string kTail = "in.bbs out.lst /N1-12 /S14-8 /T23-8 /D32 /C30 /E /A /FFILES /O";
const std::string kExistingWhole = Record("EARLIER LIST ONE") + Record("EARLIER LIST TWO") +
                                   Record("EARLIER LIST THREE") + Record("EARLIER LIST FOUR") +
                                   Record("EARLIER LIST FIVE");
const std::string kExistingTail = "a partial record";

// Deterministic numbers for the generated list.
class Lcg {
 public:
  std::uint32_t Next() {
    state_ = state_ * 1664525u + 1013904223u;
    return state_ >> 8;
  }
  std::uint32_t Below(std::uint32_t n) { return Next() % n; }

 private:
  std::uint32_t state_ = 20240601u;
};

std::string Words(Lcg& random, int count) {
  static const std::vector<std::string> kWords = {
      "great",  "game",      "utility",      "for",        "the",
      "BBS",    "sysop",     "ZIP",          "archive",    "with",
      "source", "code",      "(shareware)",  "v1.2",       "DOS",
      "tools",  "by",        "author",       "registered", "new!",
      "***",    "----",      "fast",         "small",      "file",
      "lister", "and",       "more",         "3-D",        "VGA",
      "\tTAB",  "\x01noise", "\xB0\xB1\xB2", "!!!!!",      "http://www.bbs.example/~sysop//files"};
  std::string text;
  for (int i = 0; i < count; ++i) {
    if (i > 0) text += random.Below(9) == 0 ? "   " : " ";
    text += kWords[random.Below(static_cast<std::uint32_t>(kWords.size()))];
  }
  return text;
}

std::string Upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

// The host of the swept run: a list of kEntries entries (some with short
// sizes or dates, most of those completed from FILES, some described only by
// their archive there, whose names go into `from_archives`), and, when
// `existing`, an output that already holds whole records and a partial one.
MemoryEnv BuildHost(bool existing, std::set<std::string>* from_archives) {
  MemoryEnv host;
  Lcg random;
  // The archives' words come from a sequence of their own, so the list is
  // the list the sweep had before it read archives.
  Lcg archive_random;
  std::string list;
  host.AddDirectory("FILES");
  for (int i = 0; i < kEntries; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, i % 7 == 0 ? "f%03d.arc" : "F%03d.ZIP", i);
    std::string size = std::to_string(random.Below(9000)) + "," + std::to_string(100 + random.Below(900));
    std::string date = "0" + std::to_string(1 + random.Below(9)) + "-1" + std::to_string(random.Below(10)) + "-9" +
                       std::to_string(random.Below(10));
    const std::uint32_t kind = random.Below(20);
    if (kind == 0) size.clear();
    if (kind == 1) date.clear();
    if (kind == 2) size = "7";
    if (kind <= 2 && random.Below(4) != 0) {
      host.AddFile("FILES/" + Upper(name), std::string(random.Below(3000), 'x'),
                   700000000 + static_cast<std::int64_t>(i) * 86400);
    }
    std::string description = Words(random, 1 + static_cast<int>(random.Below(20)));
    if (random.Below(4) == 0) description = Upper(description);
    // An entry without a description, whose file is there: its archive
    // describes it, or, when it is no archive, /E lists it by name.
    if (kind == 3) {
      description.clear();
      std::string file = "bare";
      if (i % 3 != 2) from_archives->insert(Upper(name));
      if (i % 3 == 0) {
        file = BuildArchive(ArchiveFormat::kZipDeflate, {{"README.TXT", Words(archive_random, 12)},
                                                         {"FILE_ID.DIZ", Words(archive_random, 15) + "\r\n"}});
      } else if (i % 3 == 1) {
        file = BuildArchive(ArchiveFormat::kTarGzip, {{"DESC.SDI", Words(archive_random, 10)}});
      }
      host.AddFile("FILES/" + Upper(name), file, 700000000);
    }
    // Lines end in CR LF, CR or LF, as lists gathered from many systems do.
    const std::string line_end = i % 5 == 3 ? "\n" : i % 5 == 4 ? "\r" : "\r\n";
    list += FirstLine(name, size, date, description) + line_end;
    for (std::uint32_t c = random.Below(5); c > 0 && c < 4; --c) {
      list += std::string(31, ' ') + Words(random, 1 + static_cast<int>(random.Below(8))) + line_end;
    }
    if (random.Below(25) == 0) list += line_end;  // an empty entry, which writes nothing
  }
  for (int i = 0; i < 5; ++i) host.AddFile("FILES/OTHER" + std::to_string(i) + ".TXT", "other");
  host.AddFile("in.bbs", list);
  if (existing) host.AddFile("out.lst", kExistingWhole + kExistingTail);
  // Long after every time of the host: the directory has settled and its
  // listing is kept from search to search.
  host.set_clock(800000000);
  return host;
}

// How the operation under test fails.
enum class Failure {
  kError,           // with the errno given
  kDiskFullAtOnce,  // the disk takes nothing of the record
  kDiskFull,        // the disk takes 40 bytes of the record, then no more
  kDiskFullNoCut,   // the same, and cutting the file back fails too
};

struct Observed : FakeRun {
  bool runaway = false;
  std::map<std::string, std::string> files;
};

// `capacity` (when not negative) limits the disk; `extra` faults are injected
// besides the failing operation.
Observed Run(const MemoryEnv& prototype, int fail_at, int error, bool lasting, int operation_limit,
             std::int64_t capacity = -1, const std::vector<Fault>& extra = {}) {
  MemoryEnv host = prototype;
  host.set_capacity(capacity);
  FaultEnv env(host);
  if (fail_at > 0) env.FailOperation(fail_at, error, lasting);
  for (const Fault& fault : extra) env.Inject(fault);
  env.set_operation_limit(operation_limit);
  Observed seen;
  try {
    seen.exit_code = RunSequence(env, kTail);
  } catch (const RunawayRun&) {
    seen.runaway = true;
  }
  ObserveRun(host, env, "out.lst", &seen);
  seen.files = host.Files();
  return seen;
}

// The host error the sweep gives each kind of operation, and the number the
// user is to see for it.
struct Representative {
  int error;
  int number;
};

Representative RepresentativeFor(Op op) {
  switch (op) {
    case Op::kStat: return {ENOMEDIUM, 71};
    case Op::kListDirectory: return {EIO, 57};
    case Op::kOpen: return {EMFILE, 67};
    case Op::kReadAt: return {EIO, 57};
    case Op::kWriteAt: return {EIO, 25};
    case Op::kLength: return {EIO, 57};
    case Op::kStatHandle: return {EIO, 57};
    case Op::kLockExclusive: return {EWOULDBLOCK, 70};
    case Op::kTruncate: return {EIO, 57};
    case Op::kClose: return {EIO, 57};
    case Op::kRemoveFile: return {EIO, 57};
    case Op::kWriteConsole: return {EIO, 57};
    // Standard error only explains; its failure is never reported.
    case Op::kWriteError: return {EIO, 0};
    case Op::kWorkingDirectory: return {EIO, 0};
  }
  return {EIO, 57};
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find("\r\n", at);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

// The console split into the trap's lines and everything else.
struct ConsoleParts {
  std::vector<int> reports;        // error numbers, in order
  bool quit = false;               // the quit line came
  bool nothing_after_quit = true;  // and no other line followed it
  std::string rest;                // the other lines, CR LF ended
};

ConsoleParts Parse(const std::string& console) {
  static const std::set<std::string> kReportLines = [] {
    std::set<std::string> lines;
    for (int n = 1; n <= 99; ++n) lines.insert(Report(n).substr(0, 17));
    return lines;
  }();
  ConsoleParts parts;
  for (const std::string& line : SplitLines(console)) {
    if (kReportLines.count(line) != 0) {
      parts.reports.push_back(std::stoi(line));
    } else if (line + "\r\n" == kQuitLine) {
      parts.quit = true;
    } else {
      parts.rest += line + "\r\n";
      if (parts.quit) parts.nothing_after_quit = false;
    }
  }
  return parts;
}

bool IsPrefix(const std::string& prefix, const std::string& text) {
  return prefix.size() <= text.size() && text.compare(0, prefix.size(), prefix) == 0;
}

// The records of a listing, one entry to each group: a record whose header
// is not blank starts an entry.
std::vector<std::string> Entries(const std::string& listing) {
  std::vector<std::string> entries;
  for (std::size_t r = 0; r + kListRecordLength <= listing.size(); r += kListRecordLength) {
    const bool continues = listing.compare(r, kHeaderWidth, std::string(kHeaderWidth, ' ')) == 0;
    if (!continues || entries.empty()) entries.emplace_back();
    entries.back() += listing.substr(r, kListRecordLength);
  }
  return entries;
}

bool HeaderOnly(const std::string& entry) {
  return entry.size() == kListRecordLength && entry.compare(kHeaderWidth, kListLineWidth - kHeaderWidth,
                                                            std::string(kListLineWidth - kHeaderWidth, ' ')) == 0;
}

// Listing `a` holds the clean listing `b`'s entries, but for what a failed
// search or a failed archive may change: a header's size and date columns;
// a header-only record of `b` that `a` leaves out (with /F, /E lists only a
// file found); and an entry that `b` took from its archive, which `a` lists
// by its header alone, or leaves out when its file was not found. Each
// entry of `b` that `a` changes counts in `differing`.
bool DiffersAsAFailureMay(const std::string& a, const std::string& b, const std::set<std::string>& from_archives,
                          int* differing) {
  const std::vector<std::string> in_a = Entries(a);
  const std::vector<std::string> in_b = Entries(b);
  if (a.size() % kListRecordLength != 0) return false;
  const auto same_beyond_size_and_date = [](const std::string& x, const std::string& y) {
    if (x.size() != y.size()) return false;
    for (std::size_t i = 0; i < x.size(); ++i) {
      if ((i < 14 || i >= 32) && x[i] != y[i]) return false;
    }
    return true;
  };
  *differing = 0;
  std::size_t next = 0;
  for (const std::string& entry : in_b) {
    const bool in_step = next < in_a.size();
    if (in_step && in_a[next] == entry) {
      ++next;
      continue;
    }
    ++*differing;
    const std::size_t name_end = entry.find(' ');
    const bool from_archive = !HeaderOnly(entry) && from_archives.count(entry.substr(0, name_end)) != 0;
    if (in_step && same_beyond_size_and_date(in_a[next], entry)) {
      ++next;
    } else if (in_step && from_archive && HeaderOnly(in_a[next]) && in_a[next].compare(0, 14, entry, 0, 14) == 0) {
      ++next;
    } else if (!HeaderOnly(entry) && !from_archive) {
      return false;
    }
  }
  return next == in_a.size();
}

// The lines of standard error before the one that tells what the archives
// gave: a listing that lost a description differs in that line and in the
// records the summary counts, nothing else.
std::string BeforeArchiveLine(const std::string& errors) {
  const std::size_t at = errors.find(" taken from archives; ");
  if (at == std::string::npos) return errors;
  return errors.substr(0, errors.rfind('\n', at) + 1);
}

class Sweep {
 public:
  explicit Sweep(bool existing)
      : host_(BuildHost(existing, &from_archives_)),
        existing_(existing),
        whole_(existing ? kExistingWhole : std::string()),
        tail_(existing ? kExistingTail : std::string()) {
    clean_ = Run(host_, 0, 0, false, 0);
    limit_ = 4 * static_cast<int>(clean_.calls.size()) + 100;
    clean_records_ = clean_.listing.substr(whole_.size());
    for (const Call& call : clean_.calls) {
      if (call.op == Op::kOpen && call.path == "out.lst" && call.error == 0) output_handles_.insert(call.handle);
    }
    for (const auto& [path, bytes] : host_.Files()) {
      if (path != "out.lst") other_bytes_ += static_cast<std::int64_t>(bytes.size());
    }
  }

  const Observed& clean() const { return clean_; }
  const std::string& clean_records() const { return clean_records_; }
  int operations() const { return static_cast<int>(clean_.calls.size()); }
  int runs() const { return runs_; }
  int reports() const { return reports_; }
  const std::vector<std::string>& violations() const { return violations_; }

  // Fails operation k once or for good with `error` and checks the run
  // against the clean one; `expected` is the number the user is to see.
  void Check(int k, int error, int expected, bool lasting) { Check(k, error, expected, lasting, Failure::kError); }

  // Lets the disk fill up inside the record that write operation k writes.
  void CheckDiskFull(int k, Failure failure) {
    // Each record is one write in the clean run.
    int record = 0;
    for (int i = 0; i < k; ++i) record += clean_.calls[static_cast<std::size_t>(i)].op == Op::kWriteAt ? 1 : 0;
    Check(k, ENOSPC, 61, false, failure, record);
  }

 private:
  void Check(int k, int error, int expected, bool lasting, Failure failure, int full_record = 0) {
    ++runs_;
    const Call& target = clean_.calls[static_cast<std::size_t>(k - 1)];
    const bool disk_full = failure != Failure::kError;
    const std::string where = std::string(existing_ ? "existing listing, " : "new listing, ") + "operation " +
                              std::to_string(k) + " (" + OpName(target.op) + " " + target.path + target.file +
                              (lasting ? ", for good" : ", once") +
                              (failure == Failure::kDiskFullAtOnce ? ", disk full at once" : "") +
                              (failure == Failure::kDiskFull ? ", disk full" : "") +
                              (failure == Failure::kDiskFullNoCut ? ", disk full, cut fails" : "") + "): ";
    // A full disk ends 40 bytes into the record; the operation itself does not fail.
    const std::int64_t record_start = static_cast<std::int64_t>(whole_.size() + (full_record - 1) * kListRecordLength);
    const bool short_write = failure == Failure::kDiskFull || failure == Failure::kDiskFullNoCut;
    const std::int64_t capacity = short_write ? other_bytes_ + record_start + 40 : -1;
    std::vector<Fault> extra;
    if (failure == Failure::kDiskFullNoCut) extra.emplace_back(Op::kTruncate, 1, EIO, true);
    // An archive is opened by the entry it describes, and read through its handle.
    const bool on_archive =
        (target.op == Op::kOpen && target.path.rfind("FILES/", 0) == 0) || target.file.rfind("FILES/", 0) == 0;
    // Failing for good, a read of an archive fails every later read of that
    // archive, not of the list.
    const bool archive_read_for_good = on_archive && target.op == Op::kReadAt && lasting;
    if (archive_read_for_good) {
      int nth = 0;
      for (int i = 0; i < k; ++i) {
        const Call& call = clean_.calls[static_cast<std::size_t>(i)];
        nth += call.op == Op::kReadAt && call.file == target.file ? 1 : 0;
      }
      extra.emplace_back(Op::kReadAt, nth, error, true, target.file);
    }
    const auto run_with = [&](const std::vector<Fault>& faults) {
      return Run(host_, short_write || archive_read_for_good ? 0 : k, error, lasting, limit_, capacity, faults);
    };
    const Observed run = run_with(extra);
    if (run.runaway) return Fail(where + "the run does not end");
    if (run.open_handles != 0) Fail(where + "a file is left open");

    // Whatever happens, the earlier records stay and nothing else is touched.
    if (!IsPrefix(whole_, run.listing)) return Fail(where + "an existing record was changed");
    std::map<std::string, std::string> others = run.files;
    std::map<std::string, std::string> clean_others = host_.Files();
    others.erase("out.lst");
    clean_others.erase("out.lst");
    if (others != clean_others) Fail(where + "a file other than the output changed");
    const std::string written = run.listing.substr(whole_.size());
    const bool wrote_nothing = written == tail_;

    const ConsoleParts console = Parse(run.console);
    reports_ += static_cast<int>(console.reports.size());
    if (!console.nothing_after_quit) Fail(where + "output after the quit line");

    // Reading an archive is no operation of the run: what fails there loses
    // at most that entry's description and is never reported. Only a close
    // that fails for good reaches the list's and the listing's closes too.
    if (on_archive && !disk_full && !(target.op == Op::kClose && lasting)) {
      int differing = 0;
      if (!console.reports.empty()) Fail(where + "a failure on an archive was reported");
      if (run.exit_code != 0) Fail(where + "exit code " + std::to_string(run.exit_code));
      if (!DiffersAsAFailureMay(written, clean_records_, from_archives_, &differing)) {
        Fail(where + "the listing differs beyond the archive's description");
      } else if ((!lasting || archive_read_for_good) && differing > 1) {
        Fail(where + "one failed archive changed more than one entry");
      }
      // A failed opening or read of an archive that describes its entry
      // loses that description: it is never tried again.
      const std::string& file = target.op == Op::kOpen ? target.path : target.file;
      const bool describes = from_archives_.count(file.substr(file.find('/') + 1)) != 0;
      if (describes && target.op != Op::kClose && differing == 0) Fail(where + "the description was not lost");
      if (run.console != written + ClosingText()) Fail(where + "the echo differs from the listing");
      if (BeforeArchiveLine(run.errors) != BeforeArchiveLine(clean_.errors)) {
        Fail(where + "standard error differs before the archives' line");
      }
      return;
    }

    const bool directory_search = target.path.rfind("FILES", 0) == 0;
    if (directory_search && !disk_full) {
      // The search never fails the run: the entry keeps the fields of the list.
      int differing = 0;
      if (!console.reports.empty()) Fail(where + "a directory search failure was reported");
      if (run.exit_code != 0) Fail(where + "exit code " + std::to_string(run.exit_code));
      if (!DiffersAsAFailureMay(written, clean_records_, from_archives_, &differing)) {
        Fail(where + "the listing differs beyond a header's size and date");
      } else if (!lasting && differing > 1) {
        Fail(where + "one failed search changed more than one entry");
      }
      if (run.console != written + ClosingText()) Fail(where + "the echo differs from the listing");
      return;
    }

    if (target.op == Op::kWriteError || target.op == Op::kWorkingDirectory) {
      // The words on standard error change nothing else.
      if (run.exit_code != 0) Fail(where + "exit code " + std::to_string(run.exit_code));
      if (run.console != clean_.console) Fail(where + "the console differs from the clean one");
      if (written != clean_records_) Fail(where + "the listing differs from the clean one");
      return;
    }

    if (target.op == Op::kWriteConsole && lasting && !disk_full) {
      // Nothing more can be shown, not even the reports; the trap still quits.
      if (!IsPrefix(run.console, clean_.console)) Fail(where + "the console is not a prefix of the clean one");
      if (run.exit_code != 1) Fail(where + "exit code " + std::to_string(run.exit_code));
      if (!wrote_nothing && !IsPrefix(written, clean_records_)) Fail(where + "a record differs");
      CheckNothingLeftBehind(where, run, target, lasting, run_with, extra);
      return;
    }

    // A read of the listing's own check that fails decides nothing.
    const bool check_read = target.op == Op::kReadAt && output_handles_.count(target.handle) != 0;
    std::vector<int> expected_reports;
    if (disk_full) {
      expected_reports = {61, 52, 52, 52, 52};
    } else if (check_read && !lasting) {
    } else if (!lasting) {
      expected_reports = {expected};
    } else if (target.op == Op::kClose) {
      // A retried close has nothing left to do, so each later close fails once.
      for (std::size_t i = static_cast<std::size_t>(k - 1); i < clean_.calls.size(); ++i) {
        // Closing an archive is never reported.
        const Call& later = clean_.calls[i];
        if (later.op == Op::kClose && later.file.rfind("FILES/", 0) != 0) expected_reports.push_back(expected);
      }
    } else {
      expected_reports.assign(5, expected);
    }
    if (console.reports != expected_reports) {
      std::string seen;
      for (const int n : console.reports) seen += " " + std::to_string(n);
      Fail(where + "reports" + seen);
    }
    const bool quits = expected_reports.size() == 5;
    if (console.quit != quits) Fail(where + (quits ? "no quit line" : "an unexpected quit line"));
    if (run.exit_code != (quits ? 1 : 0)) Fail(where + "exit code " + std::to_string(run.exit_code));
    if (quits) {
      // The five reports and the quit line end the console.
      const std::string trap_block = [&] {
        std::string block;
        for (const int n : expected_reports) block += Report(n);
        return block + kQuitLine;
      }();
      if (run.console.size() < trap_block.size() ||
          run.console.compare(run.console.size() - trap_block.size(), trap_block.size(), trap_block) != 0) {
        Fail(where + "the reports are not the last lines");
      }
      if (!IsPrefix(console.rest, clean_.console)) Fail(where + "the console is not a prefix of the clean one");
      if (disk_full) {
        // The record the disk cut short is cut off again, unless the cut
        // fails; a new listing with no whole record is removed all the same.
        const std::size_t kept = static_cast<std::size_t>(full_record - 1) * kListRecordLength;
        std::string listing = clean_records_.substr(0, kept);
        if (failure == Failure::kDiskFullNoCut && (existing_ || kept > 0)) listing += clean_records_.substr(kept, 40);
        if (written != listing) Fail(where + "the listing is not the records before the full disk");
      } else if (!wrote_nothing && (written.size() % kListRecordLength != 0 || !IsPrefix(written, clean_records_))) {
        Fail(where + "a written record is not the clean run's");
      }
      CheckNothingLeftBehind(where, run, target, lasting, run_with, extra);
    } else {
      if (console.rest != clean_.console) Fail(where + "the console differs from the clean one");
      if (written != clean_records_) Fail(where + "the listing differs from the clean one");
    }
  }

  // A new listing that took no whole record is not left behind by a run that
  // quits, unless what removes it fails for good; and when the removal itself
  // fails, the listing stays as it was and nothing more is shown.
  template <class RunWith>
  void CheckNothingLeftBehind(const std::string& where, const Observed& run, const Call& target, bool lasting,
                              const RunWith& run_with, std::vector<Fault> faults) {
    if (existing_ || run.exit_code != 1 || run.listing.size() >= kListRecordLength) return;
    // A lock that fails for good says another run holds the new file: it is theirs.
    const bool removal_disabled = lasting && (target.op == Op::kStat || target.op == Op::kStatHandle ||
                                              target.op == Op::kRemoveFile || target.op == Op::kLockExclusive);
    if (run.listing_exists && !removal_disabled) Fail(where + "an empty listing is left behind");
    if (!run.listing_exists && run.calls.size() > 0) {
      bool removed = false;
      for (const Call& call : run.calls) removed = removed || (call.op == Op::kRemoveFile && call.error == 0);
      if (!removed) return;  // never created
      ++runs_;
      faults.emplace_back(Op::kRemoveFile, 1, EIO, true);
      const Observed kept = run_with(faults);
      if (!kept.listing_exists) Fail(where + "the listing is removed although its removal fails");
      if (kept.listing.size() >= kListRecordLength || !IsPrefix(kept.listing, clean_records_)) {
        Fail(where + "a listing whose removal failed holds more than a part of the first record");
      }
      if (kept.console != run.console) Fail(where + "a failed removal changed the console");
    }
  }

  void Fail(const std::string& what) { violations_.push_back(what); }

  std::set<std::string> from_archives_;  // the entries described by their archive
  MemoryEnv host_;
  const bool existing_;
  const std::string whole_;
  const std::string tail_;
  Observed clean_;
  std::string clean_records_;
  std::set<int> output_handles_;
  std::int64_t other_bytes_ = 0;
  int limit_ = 0;
  int runs_ = 0;
  int reports_ = 0;
  std::vector<std::string> violations_;
};

class FaultSweep : public ::testing::TestWithParam<std::tuple<bool, int>> {};

TEST_P(FaultSweep, EveryOperationFailingOnceAndForGood) {
  const auto [existing, shard] = GetParam();
  Sweep sweep(existing);
  const Observed& clean = sweep.clean();
  ASSERT_EQ(clean.exit_code, 0);
  ASSERT_EQ(Parse(clean.console).reports.size(), 0u);
  ASSERT_EQ(clean.console, sweep.clean_records() + ClosingText());
  const int clean_records = static_cast<int>(sweep.clean_records().size() / kListRecordLength);
  // The list names nine files that the directory lacks; six entries without
  // a description have their file there, five of them archives that
  // describe them. The summary follows.
  ASSERT_EQ(clean.errors,
            "kevra: 9 entries name a file that is not in the /F directory (the first: F027.ZIP at line 58)\n"
            "kevra: 5 descriptions taken from archives; 0 archives had none, 1 could not be read (F041.ZIP: not an "
            "archive)\n"
            "kevra: " +
                std::to_string(kEntries) + " entries converted, " + std::to_string(clean_records) +
                " records written into out.lst from record " + (existing ? "6" : "1") +
                ", 0 descriptions cut at 19 lines\n");
  ASSERT_GT(sweep.clean_records().size(), static_cast<std::size_t>(kEntries) * kListRecordLength);
  // The run completes sizes and dates from the directory, listed once, locks
  // the listing, and reads an existing one back before it overwrites the
  // partial tail.
  int found = 0;
  int listings = 0;
  int locks = 0;
  int opens = 0;
  for (const Call& call : clean.calls) {
    found += call.op == Op::kStat && call.path.rfind("FILES/", 0) == 0 ? 1 : 0;
    listings += call.op == Op::kListDirectory && call.path == "FILES" ? 1 : 0;
    locks += call.op == Op::kLockExclusive ? 1 : 0;
    if (call.op == Op::kOpen && call.path == "out.lst") {
      ++opens;
      EXPECT_EQ(call.mode, existing ? OpenMode::kReadWrite : OpenMode::kCreateNew);
    }
  }
  ASSERT_GT(found, 15);
  int archive_reads = 0;
  for (const Call& call : clean.calls) archive_reads += call.op == Op::kReadAt && call.file.rfind("FILES/", 0) == 0;
  ASSERT_GT(archive_reads, 5);
  ASSERT_EQ(listings, 1);
  ASSERT_EQ(locks, 1);
  ASSERT_EQ(opens, 1);

  int swept = 0;
  for (int k = 1 + shard; k <= sweep.operations(); k += kShards) {
    ++swept;
    const Op op = clean.calls[static_cast<std::size_t>(k - 1)].op;
    const Representative representative = RepresentativeFor(op);
    sweep.Check(k, representative.error, representative.number, false);
    sweep.Check(k, representative.error, representative.number, true);
    if (op == Op::kWriteAt) {
      sweep.CheckDiskFull(k, Failure::kDiskFullAtOnce);
      sweep.CheckDiskFull(k, Failure::kDiskFull);
      sweep.CheckDiskFull(k, Failure::kDiskFullNoCut);
    }
  }
  std::printf(
      "fault sweep, %s listing, shard %d of %d: %d of %d operations swept, %d runs, %d trapped failures reported, "
      "%zu faults found\n",
      existing ? "existing" : "new", shard + 1, kShards, swept, sweep.operations(), sweep.runs(), sweep.reports(),
      sweep.violations().size());
  for (std::size_t i = 0; i < sweep.violations().size() && i < 30; ++i) {
    ADD_FAILURE() << sweep.violations()[i];
  }
  EXPECT_TRUE(sweep.violations().empty());
}

INSTANTIATE_TEST_SUITE_P(Shards, FaultSweep, ::testing::Combine(::testing::Bool(), ::testing::Range(0, kShards)),
                         [](const ::testing::TestParamInfo<std::tuple<bool, int>>& info) {
                           return std::string(std::get<0>(info.param) ? "Existing" : "New") +
                                  std::to_string(std::get<1>(info.param));
                         });

}  // namespace
}  // namespace kevra::testing
