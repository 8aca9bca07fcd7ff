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
"$root/scripts/build.sh" -DMAREBOOK_BUILD_TESTS=OFF

data_home=${XDG_DATA_HOME:-}
[[ $data_home == /* ]] || data_home=$HOME/.local/share  # a relative XDG_DATA_HOME does not count
folder=${MAREBOOK_FOLDER:-$data_home/marebook}
if [ ! -e "$folder/PAR.db" ]; then
  echo "Laying out the sample database in $folder"
  mkdir -p "$folder"
  "$build_dir/tools/sample_data/make_sample_data" --output "$folder"
fi
exec "$build_dir/app/Marebook" --folder "$folder" "$@"
