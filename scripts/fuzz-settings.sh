#!/usr/bin/env bash
# Builds the settings file ("VXDB.dat") fuzz target with clang (libFuzzer,
# AddressSanitizer and UndefinedBehaviorSanitizer) and runs it, seeded with
# settings files as the program writes them.
#   scripts/fuzz-settings.sh [seconds]     (default 600; 0 = until stopped)
# Findings (crash-*, timeout-*, leak-*) land in
# build-fuzz-settings/settings-findings/ (its own build folder, as the
# undefined-behaviour checks change every object).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${BUILD_DIR:-$root/build-fuzz-settings}
seconds=${1:-600}

"$root/scripts/fuzz-build-sanitized.sh" "$build_dir" settings_file_fuzz

# Seeds: a first run's file, one with histories, and one of a later version.
corpus=$build_dir/settings-corpus
mkdir -p "$corpus" "$build_dir/settings-findings"
python3 - "$corpus" <<'PY'
import os, struct, sys
corpus = sys.argv[1]
def words(values):
    return struct.pack("<%di" % len(values), *values)
def string_list(items):
    out = words([len(items)])
    for text, number in items:
        out += words([len(text)]) + text + words([number])
    return out
blocks = words(list(range(32))) + words([1] * 20) * 3 + words([4, 4, 4, 4]) + words([1] * 20)
first_run = blocks + string_list([]) * 4
histories = (words([2, 0, 1] + list(range(3, 32))) + blocks[128:]
             + string_list([("検索".encode("cp932"), 0), (b"ABC", 0)])
             + string_list([("サンデーサイレンス".encode("cp932"), 100001)]) + string_list([]) * 2)
for name, seed in (("first-run", first_run), ("histories", histories), ("later-version", first_run + b"\x01" * 32)):
    with open(os.path.join(corpus, name), "wb") as out:
        out.write(seed)
PY

cd "$build_dir/settings-findings"
"$build_dir/platform/gui/settings_file_fuzz" "$corpus" -max_total_time="$seconds" -max_len=8192 -timeout=10 \
  -rss_limit_mb=2048 -print_final_stats=1
