#!/usr/bin/env bash
# Runs each program given with a file-size limit of 0 (ulimit -f 0), what
# it says sent into a file, so its first write goes past the limit. A
# program that did not ignore SIGXFSZ is ended by it (exit status 153);
# every one of ours must go on and end by itself.
#   file_size_signal_test.sh PROGRAM...
set -uo pipefail
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
failed=0
cd "$folder" || exit 1
for program in "$@"; do
  # --help gives each one's usage text (or, for a dump, its word on a
  # folder of that name); anything a program makes lands in the folder.
  (ulimit -f 0 && exec "$program" --help >said 2>&1)
  status=$?
  if [ "$status" -gt 128 ]; then
    echo "$(basename "$program"): ended by signal $((status - 128))"
    failed=1
  fi
done
exit "$failed"
