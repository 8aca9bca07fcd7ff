#!/usr/bin/env bash
# Installs what is missing, builds the program, lays out the sample database
# in the user's data folder when that holds no tables yet, and starts the
# program on it. The data folder is $MAREBOOK_FOLDER when it is set, else
# $XDG_DATA_HOME/marebook (~/.local/share/marebook): never inside build/,
# so a fresh build leaves the user's tables and settings alone.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${BUILD_DIR:-$root/build}
"$root/scripts/install-deps.sh"
# Configured once; later starts build only what changed in the program and
# the sample maker, which takes no time when nothing did.
"$root/scripts/build.sh" --once --target Marebook --target marebook-sample-data -DMAREBOOK_BUILD_TESTS=OFF

data_home=${XDG_DATA_HOME:-}
[[ $data_home == /* ]] || data_home=$HOME/.local/share  # a relative XDG_DATA_HOME does not count
folder=${MAREBOOK_FOLDER:-$data_home/marebook}
# The sample goes only into a folder that holds none of the files it would
# write over: a folder with the user's own horses ("PAR2.db", "QPDATA2.db")
# or rules but no "PAR.db" is theirs to mend, and the program names the
# table it misses. The sample maker says which (exit code 3) and writes
# nothing; the program then starts on the folder as it is. A lay that
# fails (a full disk) or is cut short leaves the folder as it was, and the
# next start lays it again.
status=0
said=$("$build_dir/tools/sample_data/marebook-sample-data" --folder "$folder" 2>&1) || status=$?
case $status in
  0) echo "$said" ;;
  3) ;;
  *)
    echo "$said" >&2
    exit "$status"
    ;;
esac
exec "$build_dir/app/Marebook" --folder "$folder" "$@"
