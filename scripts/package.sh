#!/usr/bin/env bash
# Builds the Debian package marebook_<version>_<arch>.deb in build-package/
# (or $BUILD_DIR): the program, the sample maker and the updater compiled
# with Debian's hardening flags, stripped, with the manual pages, the wait
# animation, the desktop entry, the icons and the AppStream data, under
# /usr. Install it with
#   sudo apt install ./build-package/marebook_<version>_amd64.deb
# Extra arguments go to CMake's configure step.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${BUILD_DIR:-$root/build-package}
"$root/scripts/install-deps.sh" --package

# Debian's own flags, all its hardening on: fortified library calls, the
# stack protector, and relocations bound at the start and made read-only.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cppflags=$(dpkg-buildflags --get CPPFLAGS)
cxxflags=$(dpkg-buildflags --get CXXFLAGS)
ldflags=$(dpkg-buildflags --get LDFLAGS)
cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMAREBOOK_BUILD_TESTS=OFF \
  -DCMAKE_CXX_FLAGS="$cppflags $cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" "$@" >/dev/null
cmake --build "$build_dir" --parallel "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" --target Marebook updater \
  marebook-sample-data manual_pages
(cd "$build_dir" && cpack -G DEB >/dev/null)
ls "$build_dir"/marebook_*.deb
