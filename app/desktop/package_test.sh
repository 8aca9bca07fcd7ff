#!/usr/bin/env bash
# Makes the Debian package from a build folder's install rules and checks it
# as Debian's tools see it: the commands, their manual pages, the updater
# among the program's own files (not on the PATH), the wait animation, the
# desktop entry, the icons and the AppStream data at their paths and nothing
# of the developer tools; the dependencies on the fonts and the toolkit's
# libraries and translations; lintian without errors and with a manual page
# for every command (its other warnings are shown); and the AppStream data
# valid together with the entry and icon it names, naming only commands the
# package puts on the PATH.
#
# Then, as root on a machine where the package is not installed and
# everything it needs is, it installs the package, uses it as a new user
# would on a private X server (the start without a data folder, the sample
# maker, the start on the sample and its normal end, a data update through
# a copy of the updater) and removes it again, leaving the machine as it
# was. Without the packaging tools (scripts/install-deps.sh --tests installs
# them) the test is skipped.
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
cleanups=("rm -rf '$work'")
cleanup() {
  local i
  for ((i = ${#cleanups[@]} - 1; i >= 0; i--)); do eval "${cleanups[i]}" || true; done
}
trap cleanup EXIT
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
commands=(Marebook marebook marebook-sample-data)
expected=(
  ./usr/lib/marebook/updater
  ./usr/share/marebook/wait.avi
  ./usr/share/applications/marebook.desktop
  ./usr/share/metainfo/example.sorrelbrooke.marebook.metainfo.xml
  ./usr/share/icons/hicolor/scalable/apps/marebook.svg
  ./usr/share/doc/marebook/copyright
  ./usr/share/doc/marebook/changelog.gz
)
for command in "${commands[@]}"; do
  expected+=("./usr/bin/$command" "./usr/share/man/man1/$command.1.gz")
done
for size in 16 32 48 64 128 256; do
  expected+=("./usr/share/icons/hicolor/${size}x${size}/apps/marebook.png")
done
for path in "${expected[@]}"; do
  grep -qxF "$path" <<<"$contents" || fail "the package lacks $path"
done
# Only the commands go onto the user's path: not the updater, no developer
# tool, no test.
programs=$(grep '^\./usr/bin/.' <<<"$contents" | sort | tr '\n' ' ')
[ "$programs" = "./usr/bin/Marebook ./usr/bin/marebook ./usr/bin/marebook-sample-data " ] ||
  fail "the package's programs are: $programs"
outside=$(grep -v -e '^\./usr/' -e '^\./$' <<<"$contents" || true)
[ -z "$outside" ] || fail "the package has files outside /usr: $outside"

[ "$(dpkg-deb --field "$deb" Package)" = marebook ] || fail "the package is not called marebook"
depends=$(dpkg-deb --field "$deb" Depends)
for needed in fonts-ipafont qt6-translations-l10n libqt6widgets6 libqt6printsupport6; do
  grep -qE "(^|, )$needed( |,|$)" <<<"$depends" || fail "the package does not depend on $needed: $depends"
done

# Errors fail, and so does a command without a manual page; other warnings
# and notes are shown.
lintian_status=0
lintian --fail-on error --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>&1 || lintian_status=$?
grep -v 'running with root privileges' "$work/lintian.log" || true
[ $lintian_status -eq 0 ] || fail "lintian finds errors"
if grep -q 'no-manual-page' "$work/lintian.log"; then fail "lintian finds a command without a manual page"; fi

dpkg-deb --extract "$deb" "$work/root"
report=$(appstreamcli validate-tree --no-net "$work/root" 2>&1) || true
echo "$report"
if grep -q '^E:' <<<"$report" || ! grep -Eq 'Validation was successful|Validation failed: (warnings|infos|pedantic)' <<<"$report"; then
  fail "appstreamcli finds errors in the installed tree"
fi
binaries=$(sed -n 's/.*<binary>\(.*\)<\/binary>.*/\1/p' "$work/root/usr/share/metainfo/example.sorrelbrooke.marebook.metainfo.xml")
for binary in $binaries; do
  [ -x "$work/root/usr/bin/$binary" ] || fail "the AppStream data names $binary, which is no command of the package"
done
help=$("$work/root/usr/bin/marebook" --help) || fail "marebook --help ends with code $?"
[[ $help == "Usage: Marebook "* ]] || fail "marebook --help prints: $help"

# ---- The installed package, as a new user would use it ---------------------

# The user: nobody, with a home of its own and no data folder; the per-user
# lock of the program is then nobody's, apart from any copy root runs.
try_installed() {
  if [ "$(id -u)" -ne 0 ]; then
    echo "not root: the installed package is not tried"
    return
  fi
  for tool in Xvfb xdotool setpriv flock apt-get; do
    if ! command -v "$tool" >/dev/null; then
      echo "$tool is not installed: the installed package is not tried"
      return
    fi
  done
  # One such run on the machine at a time.
  exec 9>/tmp/marebook-package-test.lock
  flock 9
  if dpkg-query -W -f='${Status}' marebook 2>/dev/null | grep -q 'installed'; then
    echo "marebook is installed on this machine: the installed package is not tried"
    return
  fi
  # Only onto what the machine has: apt, asked first, would install nothing
  # else and remove nothing.
  plan=$(apt-get install --simulate -o DPkg::Lock::Timeout=120 "$deb" 2>&1 | grep -E '^(Inst|Remv) ' || true)
  if [ "$(cut -d' ' -f1,2 <<<"$plan")" != "Inst marebook" ]; then
    echo "installing the package would change more: the installed package is not tried"
    echo "$plan"
    return
  fi
  if ! dpkg --install "$deb" >"$work/install.log" 2>&1; then
    cat "$work/install.log"
    DEBIAN_FRONTEND=noninteractive dpkg --purge marebook >/dev/null 2>&1 || true
    fail "dpkg does not install the package"
    return
  fi
  cleanups+=("DEBIAN_FRONTEND=noninteractive dpkg --purge marebook >/dev/null")
  echo "installed $(basename "$deb")"

  home=$work/home
  chmod 755 "$work"
  mkdir -p "$home"
  chown nobody:nogroup "$home"
  : >"$work/display"
  # -noreset: the server does not reset (and refuse the next start) each
  # time the last window of a step closes.
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" >/dev/null 2>&1 &
  cleanups+=("kill $! && wait $! 2>/dev/null")
  for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
  done
  display=:$(head -n1 "$work/display")
  as_user() {
    (cd "$home" && exec setpriv --reuid=nobody --regid=nogroup --clear-groups \
      env -i HOME="$home" PATH=/usr/bin:/bin DISPLAY="$display" LANG=C.UTF-8 "$@")
  }
  xdo() { DISPLAY=$display timeout 30 xdotool "$@"; }
  # Waits for a window named by the pattern and answers it with a key; false
  # when none shows. The key goes to the focus, not to the window found: a
  # key aimed at the window its press closes loses its release, which would
  # stay down on the server for the next window.
  answer() {
    local window
    xdo search --sync --onlyvisible --name "$1" >/dev/null || return 1
    window=$(xdo search --onlyvisible --name "$1" 2>/dev/null | head -n1)
    [ -n "$window" ] || return 0
    xdo windowfocus --sync "$window" key "$2" >/dev/null 2>&1 || true
  }
  # Waits for a started command's end; its exit code, or 124 after 30 s.
  finish() {
    local pid=$1
    for _ in $(seq 300); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    if kill -0 "$pid" 2>/dev/null; then
      kill "$pid"
      wait "$pid" 2>/dev/null || true
      return 124
    fi
    wait "$pid"
  }

  command -v marebook >/dev/null || fail "marebook is not on the PATH"
  [ ! -e /usr/bin/updater ] || fail "the package put an updater on the PATH"

  # No data folder: the error box, answered; the program names the missing
  # table on standard error and says how to lay the sample.
  folder=$home/.local/share/marebook
  as_user marebook 2>"$work/start.err" &
  started=$!
  answer '^Sorrelbrooke$' Return || fail "no box at a start without a data folder"
  status=0
  finish $started || status=$?
  [ $status -eq 1 ] || fail "a start without a data folder ends with code $status"
  for line in "Marebook: データベースのテーブルを開けませんでした。 $folder/PAR.db ファイルがありません。" \
    "Marebook: to try the program on a sample database, lay one there with: marebook-sample-data --folder $folder"; do
    grep -qxF "$line" "$work/start.err" || fail "a start without a data folder does not say: $line"
  done
  cat "$work/start.err"

  # The sample maker lays the sample into the data folder, once.
  as_user marebook-sample-data || fail "marebook-sample-data ends with code $?"
  [ -f "$folder/PAR.db" ] || fail "marebook-sample-data laid no tables into $folder"
  status=0
  as_user marebook-sample-data 2>/dev/null || status=$?
  [ $status -eq 3 ] || fail "marebook-sample-data over the laid sample ends with code $status"

  # The program starts on it; its quit item and the question's Yes end it
  # with code 0.
  as_user marebook 2>"$work/run.err" &
  started=$!
  if main=$(xdo search --sync --onlyvisible --name ' - Sorrelbrooke$' | head -n1); then
    xdo windowfocus --sync "$main" key alt+f || fail "the main window takes no keys"
    sleep 0.5
    xdo key q || fail "the file menu takes no keys"
    answer '^Sorrelbrooke$' Return || fail "no question at the quit"
  else
    fail "the program shows no main window on the sample"
  fi
  status=0
  finish $started || status=$?
  [ $status -eq 0 ] || { cat "$work/run.err"; fail "the program on the sample ends with code $status"; }
  [ -f "$folder/VXDB.dat" ] || fail "the program's end wrote no settings into $folder"

  # A data update: a copy of the updater beside its script, its box
  # answered, ends by itself with code 0.
  update=$home/update
  as_user mkdir "$update" && as_user cp /usr/lib/marebook/updater "$update/updater" ||
    fail "the user cannot copy the updater"
  printf '[UPDATER]\r\nNAME=Test update\r\nPROC=Done\r\n[Done]\r\nMODE=MSGBOX\r\nFLAG=\r\nTYPE=INFORMATION\r\nTEXT=Update finished.\r\nISABORT=0,0\r\n' |
    as_user tee "$update/updater.ini" >/dev/null || fail "the user cannot write the update's script"
  as_user "$update/updater" 2>/dev/null &
  started=$!
  answer '^Test update$' Return || fail "the updater shows no box"
  status=0
  finish $started || status=$?
  [ $status -eq 0 ] || fail "the updater ends with code $status"
}
try_installed
exit $failed
