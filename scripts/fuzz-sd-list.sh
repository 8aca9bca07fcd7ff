#!/usr/bin/env bash
# Builds the "SD_Data.csv" fuzz target with clang (libFuzzer, AddressSanitizer
# and UndefinedBehaviorSanitizer) and runs it, seeded with the chef-de-race
# list of a small sample folder and a few hand-made lines.
#   scripts/fuzz-sd-list.sh [seconds]     (default 600; 0 = until stopped)
# Inputs run to 20000 bytes, so lines longer than 4096 are tried. Findings
# (crash-*, timeout-*, leak-*) land in build-fuzz-sd/sd-findings/ (its own
# build folder, as the undefined-behaviour checks change every object).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${BUILD_DIR:-$root/build-fuzz-sd}
seconds=${1:-600}

"$root/scripts/fuzz-build-sanitized.sh" "$build_dir" sd_list_fuzz marebook-sample-data

corpus=$build_dir/sd-corpus
mkdir -p "$corpus" "$build_dir/sd-findings"
sample=$build_dir/sd-sample
rm -rf "$sample"
"$build_dir/tools/sample_data/marebook-sample-data" --folder "$sample" --horses 4000 >/dev/null
cp "$sample/SD_Data.csv" "$corpus/sample.csv"
printf '12,x,sp/ml\r\n12,x,cl\n-5,x,md\n  7,x,lo md\n0,x,sp\nID,name,cat\n66,nocomma\n9,x,' >"$corpus/lines.csv"

# A line longer than 4096 bytes going on with what looks like a line.
{ printf '5,x,sp'; head -c 4200 /dev/zero | tr '\0' ' '; printf '99,x,lo\r\n6,x,ml\r\n'; } >"$corpus/long.csv"

cd "$build_dir/sd-findings"
"$build_dir/views/dosage/sd_list_fuzz" "$corpus" -max_total_time="$seconds" -max_len=20000 -timeout=10 \
  -rss_limit_mb=2048 -print_final_stats=1
