#!/usr/bin/env bash
# Installs the Debian packages the build needs, with --tests also those the
# tests need and with --package those that make the Debian package, and
# only those that are missing, so a second run costs nothing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-svg-dev qt6-translations-l10n libgl-dev fonts-ipafont
)
# Making the Debian package: dpkg-shlibdeps (dpkg-dev) names the libraries'
# packages, and CPack finds the binaries to ask about with file.
package_tools=(dpkg-dev file)
case "${1:-}" in
  --tests)
    # pxlib is only a second opinion on the tables our writer makes;
    # poppler's pdfinfo, pdfimages and pdftoppm read back the printed PDFs;
    # the desktop entry, the AppStream data and the package are checked by
    # the tools of the desktops and of Debian.
    packages+=(pxlib-dev poppler-utils desktop-file-utils appstream lintian "${package_tools[@]}")
    ;;
  --package)
    packages+=("${package_tools[@]}")
    ;;
esac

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
