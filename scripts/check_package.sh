#!/usr/bin/env bash
# Builds the .deb of a release build in build/test-package and checks it against
# Debian's rules; the test command runs it, and it can run on its own.
#
# The package must carry the licence of LICENSE as its copyright file, with a
# paragraph and a licence text for each library linked into the program, and a
# changelog whose latest entry is the package's version, and lintian, when it is
# installed, must report no error on it (what the package overrides aside).
set -euo pipefail
cd "$(dirname "$0")/.."

generator=()
if command -v ninja >/dev/null 2>&1; then generator=(-G Ninja); fi
jobs=$(nproc 2>/dev/null || echo 2)
dir=build/test-package

cmake -S . -B "$dir" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release -DKEVRA_TESTS=OFF >/dev/null
cmake --build "$dir" -j "$jobs" >/dev/null
rm -f "$dir"/kevra_*.deb
if ! (cd "$dir" && cpack >cpack.log 2>&1); then
  cat "$dir/cpack.log"
  echo "package: cpack failed"
  exit 1
fi
debs=("$dir"/kevra_*.deb)
deb=${debs[0]}
contents=$dir/contents
rm -rf "$contents"
dpkg-deb -x "$deb" "$contents"

copyright=$contents/usr/share/doc/kevra/copyright
if [ ! -f "$copyright" ]; then
  echo "package: $deb holds no usr/share/doc/kevra/copyright"
  exit 1
fi
# The licence's text as a field of the copyright file: each line indented by a
# blank, an empty line written " .".
licence=$(sed -n '/^Permission is hereby granted/,$p' LICENSE | sed 's/^$/./; s/^/ /')
holder=$(sed -n 's/^Copyright (c) //p' LICENSE)
if [[ "$(cat "$copyright")" != *"$licence"* ]] || ! grep -qxF "Copyright: $holder" "$copyright"; then
  echo "package: usr/share/doc/kevra/copyright does not carry the licence of LICENSE"
  exit 1
fi

# Each library linked into the program has its paragraph, with its licence.
for library in libarchive zlib bzip2 xz-utils zstd nettle; do
  if ! grep -qx "Files: $library/\*" "$copyright"; then
    echo "package: usr/share/doc/kevra/copyright has no paragraph for $library, which the program links"
    exit 1
  fi
done
for licence in BSD-2-clause Zlib bzip2-1.0.6 PD BSD-3-clause LGPL-3+; do
  if [ "$(grep -cx "License: $licence" "$copyright")" -lt 2 ]; then
    echo "package: usr/share/doc/kevra/copyright names the licence $licence without its text"
    exit 1
  fi
done

changelog=$contents/usr/share/doc/kevra/changelog.Debian.gz
version=$(dpkg-deb -f "$deb" Version)
latest=
if [ -f "$changelog" ]; then
  latest=$(gzip -dc "$changelog" | sed -n '1s/^kevra (\([^)]*\)).*/\1/p')
fi
if [ "$latest" != "$version" ]; then
  echo "package: the changelog's latest entry is '$latest', not the package's version $version"
  exit 1
fi

if ! command -v lintian >/dev/null 2>&1; then
  echo "package: $(basename "$deb") holds its copyright and changelog; lintian is not installed: its check skipped"
  exit 0
fi
if lintian --fail-on error --display-info "$deb"; then
  echo "package: $(basename "$deb") holds its copyright and changelog; lintian reports no error"
else
  echo "package: lintian reports errors on $deb"
  exit 1
fi
