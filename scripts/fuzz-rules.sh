#!/usr/bin/env bash
# Builds the rule file fuzz target with clang (libFuzzer + AddressSanitizer)
# and runs it, seeded with the sample rule file.
#   scripts/fuzz-rules.sh [seconds]     (default 600; 0 = until stopped)
# Findings (crash-*, timeout-*, leak-*) land in build-fuzz/rule-findings/.
set -euo pipefail
source "$(dirname "$0")/fuzz-common.sh"
seconds=${1:-600}

fuzz_build rule_file_fuzz make_sample_rules
corpus=$build_dir/rule-corpus
mkdir -p "$corpus"
"$build_dir/tools/sample_rules/make_sample_rules" --output "$corpus" >/dev/null
fuzz_run "$build_dir/engine/rule_file_fuzz" "$corpus" "$build_dir/rule-findings" "$seconds"
