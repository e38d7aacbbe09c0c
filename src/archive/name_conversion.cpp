// The program's own iconv_open, which the link takes in place of the C
// library's: it converts nothing, so the archive library falls back on its
// own conversions of member names.
//
// The archive library converts the UTF-16 names of 7z, RAR and LHA archives
// into the locale's character set through iconv. In a statically linked
// program the C library's iconv loads its converter as a shared module, and
// with it a second, dynamically linked C library, which holds only when both
// are of the same version. The names KEVRA looks for are ASCII, which the
// library's own conversion keeps as they are.
#include <iconv.h>

#include <cerrno>

extern "C" iconv_t iconv_open(const char* /*to_code*/, const char* /*from_code*/) {
  errno = EINVAL;
  return reinterpret_cast<iconv_t>(-1);  // NOLINT(performance-no-int-to-ptr)
}
