#!/usr/bin/env bash
# Builds the rule file fuzz target with clang (libFuzzer + AddressSanitizer)
# and runs it, seeded with the sample rule file.
#   scripts/fuzz-rules.sh [seconds]     (default 600; 0 = until stopped)
# Findings (crash-*, timeout-*, leak-*) land in build-fuzz/rule-findings/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh" --fuzz
build_dir=${BUILD_DIR:-$root/build-fuzz}
seconds=${1:-600}

cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_CXX_FLAGS="-fsanitize=address,fuzzer-no-link -DMAREBOOK_FUZZING" \
  -DMAREBOOK_BUILD_TESTS=OFF -DMAREBOOK_BUILD_FUZZERS=ON >/dev/null
cmake --build "$build_dir" --target rule_file_fuzz make_sample_rules

corpus=$build_dir/rule-corpus
mkdir -p "$corpus" "$build_dir/rule-findings"
"$build_dir/tools/sample_rules/make_sample_rules" --output "$corpus" >/dev/null

cd "$build_dir/rule-findings"
"$build_dir/engine/rule_file_fuzz" "$corpus" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
  -print_final_stats=1
