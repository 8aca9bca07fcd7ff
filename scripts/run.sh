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
"$root/scripts/build.sh" --once --target Marebook --target make_sample_data -DMAREBOOK_BUILD_TESTS=OFF

data_home=${XDG_DATA_HOME:-}
[[ $data_home == /* ]] || data_home=$HOME/.local/share  # a relative XDG_DATA_HOME does not count
folder=${MAREBOOK_FOLDER:-$data_home/marebook}
# The sample goes only into a folder that holds none of the files it would
# write over: a folder with the user's own horses ("PAR2.db", "QPDATA2.db")
# or rules but no "PAR.db" is theirs to mend, and the program names the
# table it misses.
has_own_files=false
for name in PAR.db QPDATA.db NewData.db PAR2.db QPDATA2.db Rule.kb SD_Data.csv Mark; do
  if [ -e "$folder/$name" ]; then has_own_files=true; fi
done
if [ "$has_own_files" = false ]; then
  echo "Laying out the sample database in $folder"
  mkdir -p "$folder"
  "$build_dir/tools/sample_data/make_sample_data" --output "$folder"
fi
exec "$build_dir/app/Marebook" --folder "$folder" "$@"
