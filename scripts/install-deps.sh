#!/usr/bin/env bash
# Installs the Debian packages the build needs, with --tests also those the
# tests need and with --package those that make the Debian package, and
# only those that are missing, so a second run costs nothing.
set -euo pipefail

# libcups2-dev: print jobs are handed to CUPS queues through libcups, which
# tells whether a queue took them.
packages=(
  build-essential cmake ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-svg-dev qt6-translations-l10n libgl-dev fonts-ipafont
  libcups2-dev
)
# Making the Debian package: dpkg-shlibdeps (dpkg-dev) names the libraries'
# packages, CPack finds the binaries to ask about with file, and help2man
# makes the commands' manual pages from their --help.
package_tools=(dpkg-dev file help2man)
case "${1:-}" in
  --tests)
    # pxlib is only a second opinion on the tables our writer makes;
    # poppler's pdfinfo, pdfimages, pdftoppm, pdftotext and pdffonts read
    # back the printed PDFs; cups gives the print test a private print server
    # and a queue (cups-filters' generic PDF printer) that keeps its jobs as
    # files; a private Xvfb, with xdotool to answer its boxes, runs the
    # program's starts that end in a window, and openbox, a small window
    # manager that keeps always-on-top windows above the others as desktops
    # do, shows whether a box would lie under the wait window; the desktop
    # entry, the AppStream data and the package are checked by the tools of
    # the desktops and of Debian; bindfs (with fuse3's fusermount3) mounts a
    # FUSE file system whose hard links are other inodes, on which the
    # change record's locking is tried; xwininfo and xprop (x11-utils)
    # measure the windows on the private display in its own pixels, as a
    # user's trial at a display scale does.
    packages+=(pxlib-dev poppler-utils cups xvfb xdotool openbox x11-utils desktop-file-utils appstream lintian
      bindfs fuse3 "${package_tools[@]}")
    ;;
  --package)
    packages+=("${package_tools[@]}")
    ;;
  --fuzz)
    # The fuzz scripts build with clang, whose libFuzzer and sanitizer
    # runtimes come in a package of their own.
    packages+=(clang libclang-rt-14-dev python3)
    ;;
esac

# One question to dpkg for them all: a start of the program waits for it.
installed=" $(dpkg-query -W -f='${Package} ${Status}\n' "${packages[@]}" 2>/dev/null |
  awk '$3 == "ok" && $4 == "installed" { printf "%s ", $1 }' || true)"
missing=()
for package in "${packages[@]}"; do
  [[ $installed == *" $package "* ]] || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

as_root=()
if [ "$(id -u)" -ne 0 ]; then
  as_root=(sudo)
fi
echo "Installing: ${missing[*]}"
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
