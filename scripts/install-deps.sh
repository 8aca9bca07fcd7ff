#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, and only those
# that are missing, so a second run costs nothing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-translations-l10n libgl-dev fonts-ipafont
)
if [ "${1:-}" = "--tests" ]; then
  # pxlib is only a second opinion on the tables our writer makes;
  # poppler's pdfinfo, pdfimages and pdftoppm read back the printed PDFs.
  packages+=(pxlib-dev poppler-utils)
fi
if [ "${1:-}" = "--fuzz" ]; then
  # The fuzz scripts build with clang, whose libFuzzer and sanitizer
  # runtimes come in a package of their own.
  packages+=(clang libclang-rt-14-dev python3)
fi

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

as_root=()
if [ "$(id -u)" -ne 0 ]; then
  as_root=(sudo)
fi
echo "Installing: ${missing[*]}"
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
