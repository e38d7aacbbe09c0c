# libarchive, with the codecs and the cipher its registered readers call, as
# static archives in every build: the release program stays free of the
# dynamic loader, and the allocation budget of an archive's reading (which
# wraps malloc and its kin at link time) sees the library's own allocations
# in the tests too.
find_path(KEVRA_ARCHIVE_INCLUDE_DIR archive.h REQUIRED)
set(KEVRA_ARCHIVE_LIBRARIES)
# In link order: libarchive first, then what it calls.
foreach(name archive nettle lzma zstd bz2 z)
  find_library(KEVRA_STATIC_${name} NAMES lib${name}.a REQUIRED)
  list(APPEND KEVRA_ARCHIVE_LIBRARIES ${KEVRA_STATIC_${name}})
endforeach()

add_library(kevra_archive_libraries INTERFACE)
target_include_directories(kevra_archive_libraries SYSTEM INTERFACE ${KEVRA_ARCHIVE_INCLUDE_DIR})
target_link_libraries(kevra_archive_libraries INTERFACE ${KEVRA_ARCHIVE_LIBRARIES})
# Every allocation goes through the budget's wrappers (archive/allocation_budget.cpp),
# and the program's own iconv_open (archive/name_conversion.cpp) is taken in
# place of the C library's, so both objects are linked whether or not the
# program's other objects name them.
target_link_options(kevra_archive_libraries INTERFACE
  -Wl,--wrap=malloc -Wl,--wrap=calloc -Wl,--wrap=realloc -Wl,--wrap=free
  -Wl,--undefined=__wrap_malloc -Wl,--undefined=iconv_open)
