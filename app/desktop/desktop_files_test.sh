#!/usr/bin/env bash
# Checks the desktop entry with desktop-file-validate and the AppStream data
# with appstreamcli, offline, and that the AppStream data's newest release
# is this version. Their notes are shown; only errors fail (a newer
# appstream may well find more to suggest). Without the tools
# (scripts/install-deps.sh --tests installs them) the test is skipped.
#   desktop_files_test.sh ENTRY METAINFO VERSION
set -uo pipefail
entry=$1
metainfo=$2
version=$3
for tool in desktop-file-validate appstreamcli; do
  if ! command -v "$tool" >/dev/null; then
    echo "$tool is not installed"
    exit 77
  fi
done

failed=0
if ! desktop-file-validate "$entry"; then
  echo "desktop-file-validate finds errors in $entry"
  failed=1
fi
report=$(appstreamcli validate --no-net "$metainfo" 2>&1)
status=$?
echo "$report"
# A failure for warnings alone counts them first; one with errors, errors.
if grep -q '^E:' <<<"$report" ||
  { [ $status -ne 0 ] && ! grep -Eq 'Validation failed: (warnings|infos|pedantic)' <<<"$report"; }; then
  echo "appstreamcli finds errors in $metainfo"
  failed=1
fi
# Releases are listed newest first.
newest=$(grep -o -m1 '<release [^>]*version="[^"]*"' "$metainfo" | sed 's/.*version="\([^"]*\)"/\1/')
if [ "$newest" != "$version" ]; then
  echo "the newest release of $metainfo is \"$newest\", not this version $version"
  failed=1
fi
exit $failed
