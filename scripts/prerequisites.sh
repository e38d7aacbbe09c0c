#!/usr/bin/env bash
# Installs the Debian or Ubuntu packages that building KEVRA (`build`) or
# running its test suite (`test`) needs and that this machine lacks.
#
# As root it runs `apt-get update` once and installs them; otherwise it prints
# the one `apt-get install` line to run and, when a required one is missing,
# stops with status 1.
set -euo pipefail

what=${1:-build}
case "$what" in
  build | test) ;;
  *)
    echo "usage: scripts/prerequisites.sh [build|test]" >&2
    exit 2
    ;;
esac

have_package() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'
}

# Required: a C++20 compiler and CMake 3.25 or later, and libarchive with the
# static libraries of the codecs and the cipher it calls, which the program is
# linked with; the tests need GoogleTest, and libxml2, which the archive
# library's writers call when the tests build their archives.
required=(cmake g++ make libarchive-dev zlib1g-dev libbz2-dev liblzma-dev libzstd-dev nettle-dev)
[ "$what" = test ] && required+=(libgtest-dev libxml2-dev)
# Optional for the test command, which skips each one it does not find:
# ninja builds faster, clang brings libFuzzer, clang-format and clang-tidy
# check the sources, and lintian checks the .deb against Debian's rules.
optional=()
[ "$what" = test ] && optional+=(ninja-build clang clang-format clang-tidy lintian)

missing=()
missing_required=0
for package in "${required[@]}"; do
  have_package "$package" || { missing+=("$package"); missing_required=1; }
done
for package in "${optional[@]}"; do
  have_package "$package" || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ] || ! command -v apt-get >/dev/null 2>&1; then
  echo "prerequisites: these packages are missing: ${missing[*]}" >&2
  echo "  install them with: sudo apt-get update && sudo apt-get install -y ${missing[*]}" >&2
  if [ "$missing_required" -eq 1 ]; then
    echo "then run the command again." >&2
    exit 1
  fi
  echo "  (all of them are optional; going on without them)" >&2
  exit 0
fi
echo "prerequisites: installing ${missing[*]}" >&2
apt-get update -qq
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
