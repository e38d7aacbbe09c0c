# What `cmake --install` puts beside the program, and the .deb that `cpack`
# makes of it, following Debian's rules for a binary package.

find_program(KEVRA_GZIP gzip REQUIRED)
set(KEVRA_PACKAGING_DIR ${CMAKE_BINARY_DIR}/packaging)

# Compresses `source` into `${KEVRA_PACKAGING_DIR}/<name>.gz` as Debian wants
# it: at the highest level and without the file's name and time (-n), so that
# the same source gives the same bytes in every build.
function(kevra_gzip source name)
  set(copy ${KEVRA_PACKAGING_DIR}/${name})
  add_custom_command(OUTPUT ${copy}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${copy}
    COMMAND ${KEVRA_GZIP} -9nf ${copy}
    DEPENDS ${source}
    VERBATIM)
endfunction()
kevra_gzip(${CMAKE_SOURCE_DIR}/doc/kevra.1 kevra.1)
kevra_gzip(${CMAKE_CURRENT_LIST_DIR}/changelog changelog.Debian)
add_custom_target(kevra_compressed_docs ALL
  DEPENDS ${KEVRA_PACKAGING_DIR}/kevra.1.gz ${KEVRA_PACKAGING_DIR}/changelog.Debian.gz)

# The copyright file in Debian's machine-readable format, built from LICENSE
# so that the two cannot differ: the notice's holder and year become the
# Copyright field, the permission text after it the License field. Each
# library beyond the compiler's C and C++ runtime that is linked into the
# program has its copyright and licence in a paragraph of its own below,
# since the binary carries its code.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/LICENSE)
file(READ ${CMAKE_SOURCE_DIR}/LICENSE kevra_license)
if(NOT kevra_license MATCHES "\nCopyright \\(c\\) ([^\n]+)\n\n(Permission is hereby granted.*)$")
  message(FATAL_ERROR "LICENSE holds no copyright line followed by the MIT permission notice")
endif()
set(kevra_copyright_holder "${CMAKE_MATCH_1}")
string(STRIP "${CMAKE_MATCH_2}" kevra_license_text)
# A field's text goes on in lines indented by one blank; an empty line is " .".
string(REPLACE "\n\n" "\n.\n" kevra_license_text "${kevra_license_text}")
string(REPLACE "\n" "\n " kevra_license_text "${kevra_license_text}")
file(WRITE ${KEVRA_PACKAGING_DIR}/copyright
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: kevra

Files: *
Copyright: ${kevra_copyright_holder}
License: Expat
 ${kevra_license_text}
")

# The libraries linked into the program, each with its copyright and
# licence, and the version of the Debian package it was built from.
find_program(KEVRA_DPKG_QUERY dpkg-query)
foreach(pair archive:libarchive-dev zlib:zlib1g-dev bz2:libbz2-dev lzma:liblzma-dev zstd:libzstd-dev
        nettle:nettle-dev)
  string(REPLACE ":" ";" pair "${pair}")
  list(GET pair 0 library)
  list(GET pair 1 package)
  string(TOUPPER "${library}" library)
  set(KEVRA_VERSION_${library} "${package}")
  if(KEVRA_DPKG_QUERY)
    execute_process(COMMAND ${KEVRA_DPKG_QUERY} -W -f=\${Version} ${package}
      OUTPUT_VARIABLE version RESULT_VARIABLE found ERROR_QUIET)
    if(found EQUAL 0 AND version)
      set(KEVRA_VERSION_${library} "Debian's ${package} ${version}")
    endif()
  endif()
endforeach()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/linked_libraries.copyright.in)
file(READ ${CMAKE_CURRENT_LIST_DIR}/linked_libraries.copyright.in kevra_linked)
string(REGEX REPLACE "^(#[^\n]*\n)+" "" kevra_linked "${kevra_linked}")
string(CONFIGURE "${kevra_linked}" kevra_linked @ONLY)
file(APPEND ${KEVRA_PACKAGING_DIR}/copyright "\n${kevra_linked}")

install(FILES ${KEVRA_PACKAGING_DIR}/kevra.1.gz DESTINATION share/man/man1)
install(FILES ${KEVRA_PACKAGING_DIR}/copyright DESTINATION share/doc/kevra)
# The Debian changelog and lintian's overrides belong to the package alone:
# a plain `cmake --install` leaves them out.
install(FILES ${KEVRA_PACKAGING_DIR}/changelog.Debian.gz
  DESTINATION share/doc/kevra COMPONENT debian EXCLUDE_FROM_ALL)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/lintian-overrides
  DESTINATION share/lintian/overrides RENAME kevra COMPONENT debian EXCLUDE_FROM_ALL)
# The packaged program also loses the compiler's notes, which a stripped binary
# keeps and nothing reads.
install(CODE "execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
  \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin/kevra\" COMMAND_ERROR_IS_FATAL ANY)"
  COMPONENT debian EXCLUDE_FROM_ALL)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kevra)
# The package's own revision of the program's version; each revision, and
# each new version, adds its entry at the top of the changelog.
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"convert BBS file lists into uniform listings of 78-byte records
KEVRA reads a bulletin-board file list, in which each entry gives a file's
name, size and date and a free-text description that may go on over
continuation lines, and writes the entries in one layout: a header with the
name, size and date, then the description cleaned of line noise, wrapped and
fully justified to 41 columns. Sizes and dates missing from the list can be
taken from a directory, and new records can be appended to an existing
listing.")
set(CPACK_PACKAGE_CONTACT "KEVRA maintainers <kevra@example.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
# The program is linked statically, libarchive and its codecs included, so
# the package depends on no library.
# The package takes what a plain install puts in place and the files of the
# `debian` component beside it.
set(CPACK_INSTALL_CMAKE_PROJECTS
  "${CMAKE_BINARY_DIR};${CMAKE_PROJECT_NAME};ALL;/"
  "${CMAKE_BINARY_DIR};${CMAKE_PROJECT_NAME};debian;/")
include(CPack)
