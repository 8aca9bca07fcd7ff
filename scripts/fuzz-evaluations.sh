#!/usr/bin/env bash
# Builds the stored evaluations' fuzz target ("EVAL_DATA.dat" and
# "EVAL_DATA2.dat", packed or in index layout) with clang (libFuzzer,
# AddressSanitizer and UndefinedBehaviorSanitizer) and runs it, seeded with
# files of both layouts.
#   scripts/fuzz-evaluations.sh [seconds]     (default 600; 0 = until stopped)
# Findings (crash-*, timeout-*, leak-*) land in
# build-fuzz-evaluations/evaluation-findings/ (its own build folder, as the
# undefined-behaviour checks change every object).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${BUILD_DIR:-$root/build-fuzz-evaluations}
seconds=${1:-600}

"$root/scripts/fuzz-build-sanitized.sh" "$build_dir" eval_data_fuzz

# Seeds, framed as the target reads them: u32 length of "EVAL_DATA.dat",
# its records, then the records of "EVAL_DATA2.dat".
corpus=$build_dir/evaluation-corpus
mkdir -p "$corpus" "$build_dir/evaluation-findings"
python3 - "$corpus" <<'PY'
import os, struct, sys
corpus = sys.argv[1]
def record(horse, grade=2, invalid=0, leading=0):
    return struct.pack("<iB8BBxxi", horse, grade, *([1, 2, 3, 4, 5, 6, 0, 1]), invalid, leading)
main = b"".join(record(horse, leading=horse // 2) for horse in (1, 5, 8, 100, 2000, 2001, 50000))
packed = b"".join(record(horse) for horse in (900100, 900101, 900150))
indexed = b"".join(record(900000 + i) if i in (2, 5) else bytes(20) for i in range(7))
hidden = record(900003, invalid=1) + record(900003)
seeds = {"packed": (main, packed), "indexed": (main, indexed), "hidden": (main[:40], hidden),
         "empty": (b"", b""), "one": (record(7), b"")}
for name, (first, second) in seeds.items():
    with open(os.path.join(corpus, name), "wb") as out:
        out.write(struct.pack("<I", len(first)) + first + second)
PY

cd "$build_dir/evaluation-findings"
"$build_dir/engine/eval_data_fuzz" "$corpus" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
  -print_final_stats=1
