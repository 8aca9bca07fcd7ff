#!/usr/bin/env bash
# Installs what is missing, builds the program, lays out the sample database
# beside it when it is not there yet, and starts it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" -DMAREBOOK_BUILD_TESTS=OFF
program_dir="${BUILD_DIR:-$root/build}/app"
if [ -x "${BUILD_DIR:-$root/build}/tools/sample_data/make_sample_data" ] && [ ! -e "$program_dir/PAR.db" ]; then
  echo "Laying out the sample database in $program_dir"
  "${BUILD_DIR:-$root/build}/tools/sample_data/make_sample_data" --output "$program_dir"
fi
exec "$program_dir/Marebook" "$@"
