#!/usr/bin/env bash
# Makes the Debian package from a build folder's install rules and checks it
# as Debian's tools see it: the programs, the wait animation, the desktop
# entry, the icons and the AppStream data at their paths and nothing of the
# developer tools; the dependencies on the fonts and the toolkit's libraries
# and translations; lintian without errors (its warnings are shown); and the
# AppStream data valid together with the entry and icon it names. Without
# the packaging tools (scripts/install-deps.sh --tests installs them) the
# test is skipped.
#   package_test.sh BUILD_DIR
set -euo pipefail
build_dir=$1
for tool in cpack dpkg-deb dpkg-shlibdeps file lintian appstreamcli; do
  if ! command -v "$tool" >/dev/null; then
    echo "$tool is not installed"
    exit 77
  fi
done

work=$(mktemp -d "${TMPDIR:-/tmp}/marebook-package-XXXXXX")
trap 'rm -rf "$work"' EXIT
if ! cpack --config "$build_dir/CPackConfig.cmake" -G DEB -B "$work" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log"
  exit 1
fi
packages=("$work"/marebook_*.deb)
deb=${packages[0]}
echo "made $(basename "$deb")"

failed=0
fail() {
  echo "$*"
  failed=1
}

contents=$(dpkg-deb --contents "$deb" | awk '{ print $6 }')
expected=(
  ./usr/bin/Marebook
  ./usr/bin/updater
  ./usr/share/marebook/wait.avi
  ./usr/share/applications/marebook.desktop
  ./usr/share/metainfo/example.sorrelbrooke.marebook.metainfo.xml
  ./usr/share/icons/hicolor/scalable/apps/marebook.svg
  ./usr/share/doc/marebook/copyright
  ./usr/share/doc/marebook/changelog.gz
)
for size in 16 32 48 64 128 256; do
  expected+=("./usr/share/icons/hicolor/${size}x${size}/apps/marebook.png")
done
for path in "${expected[@]}"; do
  grep -qxF "$path" <<<"$contents" || fail "the package lacks $path"
done
# Only the two programs go onto the user's path: no developer tool, no test.
programs=$(grep '^\./usr/bin/.' <<<"$contents" | sort | tr '\n' ' ')
[ "$programs" = "./usr/bin/Marebook ./usr/bin/updater " ] || fail "the package's programs are: $programs"
outside=$(grep -v -e '^\./usr/' -e '^\./$' <<<"$contents" || true)
[ -z "$outside" ] || fail "the package has files outside /usr: $outside"

[ "$(dpkg-deb --field "$deb" Package)" = marebook ] || fail "the package is not called marebook"
depends=$(dpkg-deb --field "$deb" Depends)
for needed in fonts-ipafont qt6-translations-l10n libqt6widgets6 libqt6printsupport6; do
  grep -qE "(^|, )$needed( |,|$)" <<<"$depends" || fail "the package does not depend on $needed: $depends"
done

# Errors fail; warnings and notes are shown.
lintian_status=0
lintian --fail-on error --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>&1 || lintian_status=$?
grep -v 'running with root privileges' "$work/lintian.log" || true
[ $lintian_status -eq 0 ] || fail "lintian finds errors"

dpkg-deb --extract "$deb" "$work/root"
report=$(appstreamcli validate-tree --no-net "$work/root" 2>&1) || true
echo "$report"
if grep -q '^E:' <<<"$report" || ! grep -Eq 'Validation was successful|Validation failed: (warnings|infos|pedantic)' <<<"$report"; then
  fail "appstreamcli finds errors in the installed tree"
fi
exit $failed
