// One table of host cases, run on the real host in a temporary directory and
// on the in-memory host, so that the fake answers what the real host answers:
// the errno of each call, the bytes and lengths, the names of a directory.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/env.h"
#include "support/memory_env.h"
#include "support/temp_dir.h"

namespace kevra::testing {
namespace {

// A tree of files built the same way on either host, below a directory of its own.
class Tree {
 public:
  // The test body owns its tree through a pointer to this base, so the destructor has to be
  // virtual for the members of the derived tree to be destroyed with it.
  virtual ~Tree() = default;
  virtual Env& env() = 0;
  // The host path of `name` inside the tree's directory.
  virtual std::string Path(std::string_view name) const = 0;
  // The overrides leave out the default for `writable`. Defaults come from the static type, so it
  // works for calls through a Tree&, as the cases make them, but not for calls on a RealTree or
  // MemoryTree itself.
  virtual void File(const std::string& name, const std::string& bytes, bool writable = true) = 0;
  virtual void Directory(const std::string& name) = 0;
  // A symbolic link that names no file.
  virtual void DanglingLink(const std::string& name) = 0;
  // Another file put in the place of `name`, as a program that writes a new
  // file and renames it over the old one does.
  virtual void Replace(const std::string& name, const std::string& bytes) = 0;
};

class RealTree final : public Tree {
 public:
  Env& env() override { return PosixEnvInstance(); }
  // The name is joined on as plain text and not normalised, so that "D/../D/.", "F/" and the like
  // reach the host as the case spells them. An empty name gives the directory with a trailing
  // slash.
  std::string Path(std::string_view name) const override { return dir_.path().string() + "/" + std::string(name); }
  // The bytes go in before the mode is changed, since a file with mode 0444 would refuse them to
  // any user but root. A failed ASSERT_EQ returns from this function alone: the case goes on,
  // marked as failed.
  void File(const std::string& name, const std::string& bytes, bool writable) override {
    dir_.Write(name, bytes);
    if (!writable) {
      ASSERT_EQ(::chmod(Path(name).c_str(), 0444), 0);
    }
  }
  void Directory(const std::string& name) override { std::filesystem::create_directory(Path(name)); }
  // The target need not exist for the link to be made. No case may create a file called "no such
  // file" in the tree's top directory, or the link would stop dangling.
  void DanglingLink(const std::string& name) override {
    std::filesystem::create_symlink(Path("no such file"), Path(name));
  }
  // Writing over the old file in place would change the bytes that open handles see. The rename
  // moves the name to a new file, while a handle opened earlier keeps the old one. Both names lie
  // in the same directory, so the rename does not cross file systems.
  void Replace(const std::string& name, const std::string& bytes) override {
    dir_.Write(name + ".new", bytes);
    std::filesystem::rename(Path(name + ".new"), Path(name));
  }

 private:
  TempDir dir_;
};

class MemoryTree final : public Tree {
 public:
  MemoryTree() { host_.AddDirectory(std::string(kRoot)); }
  Env& env() override { return host_; }
  std::string Path(std::string_view name) const override { return std::string(kRoot) + "/" + std::string(name); }
  void File(const std::string& name, const std::string& bytes, bool writable) override {
    host_.AddFile(Path(name), bytes, 0, writable);
  }
  void Directory(const std::string& name) override { host_.AddDirectory(Path(name)); }
  void DanglingLink(const std::string& name) override { host_.AddDanglingLink(Path(name)); }
  // Adding a file under a name already taken must leave open handles with the old file, as the
  // rename in RealTree does. The cases that replace a.txt and F depend on this.
  void Replace(const std::string& name, const std::string& bytes) override { host_.AddFile(Path(name), bytes); }

 private:
  static constexpr std::string_view kRoot = "/tree";
  MemoryEnv host_;
};

// The answers of a sequence of calls written down one after another, errno
// values by name, so that a case compares them all at once.
class Transcript {
 public:
  // The host is held by reference, so the tree that owns it must outlive the transcript.
  explicit Transcript(Env& env) : env_(env) {}

  // The handle, or -1 when the opening failed.
  int Open(const std::string& path, OpenMode mode) {
    int handle = -1;
    const int error = env_.Open(path, mode, &handle);
    Say("open", error);
    return error == 0 ? handle : -1;
  }
  // At most `n` bytes are asked for and the first `got` are shown: from "hello", offset 3 and n
  // 100 give "lo". A read at the end of the file shows as a pair of empty quotes, while a failed
  // read shows its errno with nothing after it.
  void Read(int handle, std::int64_t offset, std::size_t n) {
    std::string buffer(n, '\0');
    std::size_t got = 0;
    const int error = env_.ReadAt(handle, offset, buffer.data(), n, &got);
    Say("read", error, error == 0 ? Quoted(buffer.substr(0, got)) : "");
  }
  // Two numbers follow a successful write, the errno and then the count of bytes: "write 0 2" is
  // success with two bytes written, "write 0 0" success with none.
  void Write(int handle, std::int64_t offset, const std::string& data) {
    std::size_t written = 0;
    const int error = env_.WriteAt(handle, offset, data.data(), data.size(), &written);
    Say("write", error, error == 0 ? std::to_string(written) : "");
  }
  void Length(int handle) {
    std::int64_t length = -1;
    const int error = env_.Length(handle, &length);
    Say("length", error, error == 0 ? std::to_string(length) : "");
  }
  void Truncate(int handle, std::int64_t length) { Say("truncate", env_.Truncate(handle, length)); }
  void Lock(int handle) { Say("lock", env_.LockExclusive(handle)); }
  void Close(int handle) { Say("close", env_.Close(handle)); }
  void Remove(const std::string& path) { Say("remove", env_.RemoveFile(path)); }
  void Stat(const std::string& path) {
    FileInfo info;
    const int error = env_.Stat(path, &info);
    Say("stat", error, error == 0 ? Described(info) : "");
  }
  void StatHandle(int handle) {
    FileInfo info;
    const int error = env_.StatHandle(handle, &info);
    Say("fstat", error, error == 0 ? Described(info) : "");
  }
  // The names in any order, shown sorted.
  void List(const std::string& path) {
    std::vector<std::string> names;
    const int error = env_.ListDirectory(path, &names);
    // Hosts may give the names of a directory in any order, so they are sorted before they are
    // compared. The order is by byte, which puts ".hidden" before "D" and capitals before "a.txt".
    std::sort(names.begin(), names.end());
    std::string shown;
    for (const std::string& name : names) shown += (shown.empty() ? "" : ",") + name;
    Say("list", error, error == 0 ? "{" + shown + "}" : "");
  }

  // The handle held on the directory, or -1 when the listing failed.
  int ListHeld(const std::string& path) {
    std::vector<std::string> names;
    int handle = -1;
    FileInfo info;
    const int error = env_.ListHeldDirectory(path, &names, &handle, &info);
    std::sort(names.begin(), names.end());
    std::string shown;
    for (const std::string& name : names) shown += (shown.empty() ? "" : ",") + name;
    Say("list held", error, error == 0 ? "{" + shown + "} " + Described(info) : "");
    return error == 0 ? handle : -1;
  }
  void StatAt(int directory_handle, const std::string& name) {
    FileInfo info;
    const int error = env_.StatAt(directory_handle, name, &info);
    Say("stat at", error, error == 0 ? Described(info) : "");
  }
  // Nothing is written down here, and -1 is passed over, so a case can hand on the result of
  // ListHeld without asking whether the listing succeeded.
  void CloseDirectory(int directory_handle) {
    if (directory_handle >= 0) env_.CloseDirectory(directory_handle);
  }

  const std::string& text() const { return text_; }

 private:
  // strerrorname_np is a glibc function that gives the symbol itself, such as "ENOENT", and so
  // does not vary with the locale as message texts do. It returns null for a number it does not
  // know, which is then shown in digits.
  static std::string ErrorName(int error) {
    if (error == 0) return "0";
    const char* name = ::strerrorname_np(error);
    return name != nullptr ? name : std::to_string(error);
  }
  // A zero byte is shown as a backslash and a 0, so that the gaps left by writing or cutting past
  // the end can be seen and counted in the answers.
  static std::string Quoted(const std::string& bytes) {
    std::string shown = "\"";
    for (const char c : bytes) {
      if (c == '\0') {
        shown += "\\0";
      } else {
        shown += c;
      }
    }
    return shown + "\"";
  }
  // The size and the write bit are given for regular files alone, because the size of a directory
  // depends on the file system and could not be the same on both hosts. Times are left out, as
  // they change from run to run.
  static std::string Described(const FileInfo& info) {
    const char* type = info.type == FileInfo::Type::kRegular     ? "file"
                       : info.type == FileInfo::Type::kDirectory ? "directory"
                                                                 : "other";
    if (info.type != FileInfo::Type::kRegular) return type;
    return std::string(type) + " " + std::to_string(info.size) + (info.owner_writable ? " writable" : " read-only");
  }
  // An entry is the call, the errno name and, if there is one, the detail; "; " goes between
  // entries. A length of 5 after an earlier call adds "; length 0 5". The expected answers must
  // match this spacing exactly.
  void Say(const char* call, int error, const std::string& detail = "") {
    if (!text_.empty()) text_ += "; ";
    text_ += std::string(call) + " " + ErrorName(error) + (detail.empty() ? "" : " " + detail);
  }

  Env& env_;
  std::string text_;
};

// One string of answers serves both hosts, so a case may not put down anything that differs
// between them, such as a path or a handle number.
struct ContractCase {
  // This becomes part of the test's name, so it must be unique in the table and made of letters,
  // digits and underscores, as GoogleTest requires.
  const char* what;
  std::function<void(Transcript&, Tree&)> calls;
  std::string answers;
  // Why the real host cannot give this case under the current user, or null.
  std::function<const char*()> not_on_the_real_host = [] { return nullptr; };
};

// The owner-write bit binds every user but root.
const char* WhenRoot() { return ::geteuid() == 0 ? "root may write to any file, whatever its mode" : nullptr; }

const std::string kLongName(256, 'n');  // one more than a name may hold

// The tree every case starts from.
void Build(Tree& t) {
  // The cases count on these sizes and names: "hello" gives the 5 from which reads and writes are
  // worked out, and the listings of the top directory name each entry made here. A change here
  // means going through the expected answers again.
  t.File("F", "hello");
  t.File("a.txt", "a");
  t.File(".hidden", "h");
  t.File("RO", "ro", /*writable=*/false);
  t.Directory("D");
  t.File("D/INNER", "i");
  t.Directory("EMPTY");
  t.DanglingLink("L");
}

// Each test builds a fresh tree, so no case sees what another wrote or removed. Within a case the
// order of the calls is the order of the answers, and adjacent string literals join into one text.
std::vector<ContractCase> Cases() {
  return {
      // Opening.
      {"OpeningWhatIsNotThere",
       [](Transcript& s, const Tree& t) {
         // The host walks a path part by part and does not cancel ".." as text: "NODIR/../F" fails
         // with ENOENT though F exists, and "F/../F" with ENOTDIR because F is a file. The
         // trailing slash in "F/" also asks for a directory.
         for (const char* name : {"NONE", "NODIR/F", "F/X", "L", "NODIR/../F", "F/../F", "F/"}) {
           s.Open(t.Path(name), OpenMode::kRead);
         }
         s.Open("", OpenMode::kRead);
       },
       "open ENOENT; open ENOENT; open ENOTDIR; open ENOENT; open ENOENT; open ENOTDIR; open ENOTDIR; open ENOENT"},
      {"OpeningADirectory",
       [](Transcript& s, const Tree& t) {
         // The inner Open is written down first, then the Close of its handle. A directory can be
         // opened for reading, but the two modes that write are refused with EISDIR.
         s.Close(s.Open(t.Path("D"), OpenMode::kRead));
         s.Open(t.Path("D"), OpenMode::kReadWrite);
         s.Open(t.Path("D"), OpenMode::kWriteOnly);
         // Creating finds the name taken and reports that, whatever kind of thing holds it, hence
         // EEXIST and not EISDIR.
         s.Open(t.Path("D"), OpenMode::kCreateNew);
         s.Close(s.Open(t.Path("D/"), OpenMode::kRead));
         s.Close(s.Open(t.Path("D/../D/."), OpenMode::kRead));
       },
       "open 0; close 0; open EISDIR; open EISDIR; open EEXIST; open 0; close 0; open 0; close 0"},
      {"CreatingANewFile",
       [](Transcript& s, const Tree& t) {
         // The dangling link "L" counts as a name already taken, because exclusive creation does
         // not follow links. These five are all expected to fail, so their handles are not kept.
         for (const char* name : {"F", "L", "NODIR/N", "F/N", "N/"}) s.Open(t.Path(name), OpenMode::kCreateNew);
         const int handle = s.Open(t.Path("N"), OpenMode::kCreateNew);
         s.StatHandle(handle);
         s.Stat(t.Path("N"));
         s.Close(handle);
         s.Open(t.Path("N"), OpenMode::kCreateNew);
       },
       "open EEXIST; open EEXIST; open ENOENT; open ENOTDIR; open EISDIR; open 0; fstat 0 file 0 writable; "
       "stat 0 file 0 writable; close 0; open EEXIST"},
      {"NamesTooLongForTheHost",
       [](Transcript& s, const Tree& t) {
         s.Open(t.Path(kLongName), OpenMode::kRead);
         s.Open(t.Path(kLongName), OpenMode::kCreateNew);
         s.Stat(t.Path(kLongName + "/F"));
         s.List(t.Path(kLongName));
         // A name no longer than a name may be is looked for, a missing
         // directory before it reported first.
         s.Stat(t.Path(kLongName.substr(1)));
         // The path is walked from the left, so the missing NODIR ends it with ENOENT before the
         // overlong name is reached.
         s.Stat(t.Path("NODIR/" + kLongName));
         std::string deep;
         while (deep.size() < 4100) deep += std::string(200, 'd') + "/";
         // Each round adds 201 bytes, so the loop stops after 21 rounds at 4221, beyond the 4096
         // that Linux allows a path. The parts of 200 are short enough as names; it is the length
         // of the whole that is refused, before the missing first directory is noticed.
         s.Stat(t.Path(deep + "F"));
       },
       "open ENAMETOOLONG; open ENAMETOOLONG; stat ENAMETOOLONG; list ENAMETOOLONG; stat ENOENT; stat ENOENT; "
       "stat ENAMETOOLONG"},
      {"ReadOnlyFilesOpenForReadingOnly",
       [](Transcript& s, const Tree& t) {
         s.Open(t.Path("RO"), OpenMode::kReadWrite);
         s.Open(t.Path("RO"), OpenMode::kWriteOnly);
       },
       "open EACCES; open EACCES", WhenRoot},
      {"ReadOnlyFilesAreSeenAsSuch",
       [](Transcript& s, const Tree& t) {
         // This is kept apart from the case above, which is skipped for root on the real host.
         // What Stat reports comes from the file's mode and not from who asks, so this one can run
         // under any user.
         s.Stat(t.Path("RO"));
         s.Close(s.Open(t.Path("RO"), OpenMode::kRead));
       },
       "stat 0 file 2 read-only; open 0; close 0"},
      // A directory held: its entries are stated through the handle as they
      // are at that moment, links followed, the directory itself by no name.
      {"AHeldDirectoryStatsItsEntries",
       [](Transcript& s, Tree& t) {
         const int held = s.ListHeld(t.Path("D"));
         s.StatAt(held, "INNER");
         s.StatAt(held, "");
         s.StatAt(held, "NONE");
         // Added after the listing was taken, these two show that StatAt asks the directory afresh
         // and does not answer from the names returned earlier.
         t.File("D/LATER", "later");
         t.DanglingLink("D/LINK");
         s.StatAt(held, "LATER");
         s.StatAt(held, "LINK");
         s.CloseDirectory(held);
         for (const char* name : {"F", "NONE", "L", "EMPTY"}) s.CloseDirectory(s.ListHeld(t.Path(name)));
       },
       "list held 0 {INNER} directory; stat at 0 file 1 writable; stat at 0 directory; stat at ENOENT; "
       "stat at 0 file 5 writable; stat at ENOENT; list held ENOTDIR; list held ENOENT; list held ENOENT; "
       "list held 0 {} directory"},
      // Reading.
      {"ReadingFromAnyOffset",
       [](Transcript& s, const Tree& t) {
         const int handle = s.Open(t.Path("F"), OpenMode::kRead);
         s.Read(handle, 0, 100);
         s.Read(handle, 3, 100);
         s.Read(handle, 1, 2);
         // Offset 5 is the exact end of "hello" and 100 lies far beyond it; both succeed with no
         // bytes. A negative offset is an error instead.
         s.Read(handle, 5, 100);
         s.Read(handle, 100, 100);
         s.Read(handle, -1, 1);
         s.Length(handle);
         s.Close(handle);
         // Nothing may be opened between the close and this read. The real host hands out the
         // lowest free number again, and the old handle would then name another file instead of
         // giving EBADF.
         s.Read(handle, 0, 1);
         s.Close(handle);
       },
       "open 0; read 0 \"hello\"; read 0 \"lo\"; read 0 \"el\"; read 0 \"\"; read 0 \"\"; read EINVAL; length 0 5; "
       "close 0; read EBADF; close EBADF"},
      {"ReadingWhatCannotBeRead",
       [](Transcript& s, const Tree& t) {
         const int writer = s.Open(t.Path("F"), OpenMode::kWriteOnly);
         s.Read(writer, 0, 5);
         s.Close(writer);
         const int directory = s.Open(t.Path("D"), OpenMode::kRead);
         s.Read(directory, 0, 5);
         s.Close(directory);
       },
       "open 0; read EBADF; close 0; open 0; read EISDIR; close 0"},
      {"AFileRemovedOrReplacedStaysWithItsHandle",
       [](Transcript& s, Tree& t) {
         // Both files are opened before their names change, since the handles are what keeps the
         // old contents within reach.
         const int removed = s.Open(t.Path("F"), OpenMode::kReadWrite);
         const int replaced = s.Open(t.Path("a.txt"), OpenMode::kReadWrite);
         s.Remove(t.Path("F"));
         t.Replace("a.txt", "new");
         for (const int handle : {removed, replaced}) {
           s.Read(handle, 0, 10);
           // Offset 5 is the end of "hello" but leaves a gap after the single byte of "a", and
           // both files come to 6 bytes. The new a.txt keeps its 3, which shows that the write
           // went to the old file.
           s.Write(handle, 5, "!");
           s.Length(handle);
           s.StatHandle(handle);
           s.Close(handle);
         }
         s.Stat(t.Path("F"));
         s.Stat(t.Path("a.txt"));
       },
       "open 0; open 0; remove 0; "
       "read 0 \"hello\"; write 0 1; length 0 6; fstat 0 file 6 writable; close 0; "
       "read 0 \"a\"; write 0 1; length 0 6; fstat 0 file 6 writable; close 0; "
       "stat ENOENT; stat 0 file 3 writable"},
      // Writing.
      {"WritingAndCutting",
       [](Transcript& s, const Tree& t) {
         const int handle = s.Open(t.Path("F"), OpenMode::kReadWrite);
         // The file has 5 bytes, so writing two at offset 8 leaves bytes 5 to 7 as zeros and makes
         // the length 10.
         s.Write(handle, 8, "XY");
         s.Length(handle);
         s.Read(handle, 0, 20);
         s.Write(handle, 0, "J");
         s.Write(handle, -1, "J");
         s.Write(handle, 2, "");
         s.Truncate(handle, 3);
         s.Read(handle, 0, 20);
         // Growing the file again must give zeros. The bytes "lo" cut off by the truncation to 3
         // may not come back.
         s.Truncate(handle, 6);
         s.Read(handle, 0, 20);
         s.Truncate(handle, -1);
         s.StatHandle(handle);
         s.Close(handle);
         s.Write(handle, 0, "J");
         s.Stat(t.Path("F"));
       },
       "open 0; write 0 2; length 0 10; read 0 \"hello\\0\\0\\0XY\"; write 0 1; write EINVAL; write 0 0; truncate 0; "
       "read 0 \"Jel\"; truncate 0; read 0 \"Jel\\0\\0\\0\"; truncate EINVAL; fstat 0 file 6 writable; close 0; "
       "write EBADF; stat 0 file 6 writable"},
      {"WritingThroughEachMode",
       [](Transcript& s, const Tree& t) {
         for (const OpenMode mode : {OpenMode::kRead, OpenMode::kWriteOnly}) {
           const int handle = s.Open(t.Path("F"), mode);
           // On a handle open for reading the two calls fail differently, the write with EBADF and
           // the truncation with EINVAL. The write-only handle then does both, which leaves the 2
           // bytes that Stat sees.
           s.Write(handle, 0, "J");
           s.Truncate(handle, 2);
           s.Close(handle);
         }
         s.Stat(t.Path("F"));
       },
       "open 0; write EBADF; truncate EINVAL; close 0; open 0; write 0 1; truncate 0; close 0; stat 0 file 2 writable"},
      {"RemovingNames",
       [](Transcript& s, const Tree& t) {
         // F goes last because "F/X" gives ENOTDIR only while F is there as a file. Removing "L"
         // takes away the link itself, so it succeeds though its target does not exist.
         for (const char* name : {"D", "NONE", "F/X", "NODIR/F", "L", "F"}) s.Remove(t.Path(name));
         s.List(t.Path(""));
       },
       "remove EISDIR; remove ENOENT; remove ENOTDIR; remove ENOENT; remove 0; remove 0; "
       "list 0 {.hidden,D,EMPTY,RO,a.txt}"},
      // Locking.
      {"OneHandleHoldsTheLock",
       [](Transcript& s, const Tree& t) {
         const int first = s.Open(t.Path("F"), OpenMode::kReadWrite);
         // The lock belongs to the opening and not to the process: this second handle is refused
         // with EAGAIN although the same test holds the first. Locking again through the holder
         // succeeds, and closing the holder frees the lock.
         const int second = s.Open(t.Path("F"), OpenMode::kRead);
         s.Lock(first);
         s.Lock(first);
         s.Lock(second);
         s.Close(first);
         s.Lock(second);
         s.Close(second);
         s.Lock(second);
       },
       "open 0; open 0; lock 0; lock 0; lock EAGAIN; close 0; lock 0; close 0; lock EBADF"},
      {"ALockStaysWithTheFileNotTheName",
       [](Transcript& s, Tree& t) {
         const int first = s.Open(t.Path("F"), OpenMode::kReadWrite);
         s.Lock(first);
         // From here F names a new file, so the second handle gets its lock while the first still
         // holds one on the old file. Removing F and creating it again makes a third file, free to
         // be locked in its turn.
         t.Replace("F", "y");
         const int second = s.Open(t.Path("F"), OpenMode::kReadWrite);
         s.Lock(second);
         s.Remove(t.Path("F"));
         const int third = s.Open(t.Path("F"), OpenMode::kCreateNew);
         s.Lock(third);
         for (const int handle : {first, second, third}) s.Close(handle);
       },
       "open 0; lock 0; open 0; lock 0; remove 0; open 0; lock 0; close 0; close 0; close 0"},
      // Listing a directory.
      {"ListingADirectory",
       [](Transcript& s, const Tree& t) {
         // The listing holds hidden names and the dangling link but not "." or "..", which a host
         // that reads the raw directory has to drop.
         s.List(t.Path(""));
         s.List(t.Path("EMPTY"));
         s.List(t.Path("D/"));
         s.List(t.Path("D/../D"));
         s.Stat(t.Path("D"));
         s.Stat(t.Path("L"));
       },
       "list 0 {.hidden,D,EMPTY,F,L,RO,a.txt}; list 0 {}; list 0 {INNER}; list 0 {INNER}; stat 0 directory; "
       "stat ENOENT"},
      {"ListingWhatIsNoDirectory",
       [](Transcript& s, const Tree& t) {
         for (const char* name : {"F", "NONE", "F/X", "NODIR/X"}) s.List(t.Path(name));
         s.List("");
       },
       "list ENOTDIR; list ENOENT; list ENOTDIR; list ENOENT; list ENOENT"},
  };
}

enum class Host { kReal, kMemory };

struct ContractParam {
  Host host;
  ContractCase c;
};

// GoogleTest finds this function by the type of its argument and prints the case's name with it.
// Otherwise it would show the parameter as raw bytes.
void PrintTo(const ContractParam& p, std::ostream* out) { *out << p.c.what; }

std::vector<ContractParam> Params() {
  std::vector<ContractParam> params;
  for (const Host host : {Host::kReal, Host::kMemory}) {
    for (const ContractCase& c : Cases()) params.push_back({host, c});
  }
  return params;
}

class EnvContractTest : public ::testing::TestWithParam<ContractParam> {};

TEST_P(EnvContractTest, AnswersAsTheRealHostDoes) {
  const ContractParam& p = GetParam();
  std::unique_ptr<Tree> tree;
  if (p.host == Host::kReal) {
    // The skip leaves the test before any file is made. The question is put for the real host
    // alone, so the in-memory host runs such a case under root too.
    if (const char* reason = p.c.not_on_the_real_host()) GTEST_SKIP() << reason;
    tree = std::make_unique<RealTree>();
  } else {
    tree = std::make_unique<MemoryTree>();
  }
  Build(*tree);
  // This is declared after the tree and so destroyed before it, which keeps its reference to the
  // host valid throughout.
  Transcript transcript(tree->env());
  p.c.calls(transcript, *tree);
  EXPECT_EQ(transcript.text(), p.c.answers);
}

INSTANTIATE_TEST_SUITE_P(Hosts, EnvContractTest, ::testing::ValuesIn(Params()),
                         [](const ::testing::TestParamInfo<ContractParam>& info) {
                           // Each case appears once per host, so the prefix keeps the names
                           // unique, as in RealRemovingNames and MemoryRemovingNames.
                           return std::string(info.param.host == Host::kReal ? "Real" : "Memory") + info.param.c.what;
                         });

// The times' parts within their second, which tell a listing kept since a
// change earlier in the same second: the real host hands on what the file
// system keeps, and its clock counts nanoseconds as well.
TEST(RealHostTimesTest, CarryTheNanosecondsTheFileSystemKeeps) {
  const TempDir dir;
  dir.Write("F", "f");
  // The first entry is the access time and the second the modification time. They share their
  // second and differ in nanoseconds, so taking one for the other would show.
  const timespec times[2] = {{.tv_sec = 1000000000, .tv_nsec = 123456789},
                             {.tv_sec = 1000000000, .tv_nsec = 987654321}};
  ASSERT_EQ(::utimensat(AT_FDCWD, dir.Join("F").c_str(), times, 0), 0);
  // The system's own answer serves as the reference. It tells whether the file system kept the
  // nanoseconds, and it gives the change time, which utimensat cannot set to a chosen value.
  struct stat st {};
  ASSERT_EQ(::stat(dir.Join("F").c_str(), &st), 0);
  FileInfo info;
  ASSERT_EQ(PosixEnvInstance().Stat(dir.Join("F"), &info), 0);
  EXPECT_EQ(info.mtime, 1000000000);
  // A file system that keeps whole seconds has nothing to hand on.
  if (st.st_mtim.tv_nsec == 0) GTEST_SKIP() << "the file system keeps whole seconds";
  EXPECT_EQ(info.mtime_nanoseconds, 987654321);
  EXPECT_EQ(info.ctime_nanoseconds, st.st_ctim.tv_nsec);

  std::int64_t seconds = 0;
  // The starting value lies outside the valid range, so a call that reports success without
  // filling it in fails the check below.
  std::int32_t nanoseconds = -1;
  ASSERT_EQ(PosixEnvInstance().CurrentTime(&seconds, &nanoseconds), 0);
  EXPECT_GE(nanoseconds, 0);
  EXPECT_LT(nanoseconds, 1000000000);
}

}  // namespace
}  // namespace kevra::testing
