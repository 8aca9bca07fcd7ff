#!/usr/bin/env bash
# Builds the Paradox table fuzz target with clang (libFuzzer + AddressSanitizer)
# and runs it on a seed corpus made from the fixture tables.
#   scripts/fuzz-tables.sh [seconds]     (default 600; 0 = until stopped)
# Findings (crash-*, timeout-*, leak-*) land in build-fuzz/findings/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh" --fuzz
build_dir=${BUILD_DIR:-$root/build-fuzz}
seconds=${1:-600}
fixtures=${MAREBOOK_SHARED_DIR:-$root/../shared}/fixtures/paradox

cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_CXX_FLAGS="-fsanitize=address,fuzzer-no-link -DMAREBOOK_FUZZING" \
  -DMAREBOOK_BUILD_TESTS=OFF -DMAREBOOK_BUILD_FUZZERS=ON >/dev/null
cmake --build "$build_dir" --target paradox_table_fuzz

# Seeds: every fixture table with its .MB and .PX, framed as the target reads them.
corpus=$build_dir/corpus
mkdir -p "$corpus" "$build_dir/findings"
python3 - "$fixtures" "$corpus" <<'PY'
import hashlib, os, struct, sys
fixtures, corpus = sys.argv[1], sys.argv[2]
for folder, _, files in os.walk(fixtures):
    if "decoded" in folder:
        continue
    lower = {name.lower(): name for name in files}
    for name in files:
        stem, ext = os.path.splitext(name)
        if ext.lower() != ".db":
            continue
        def part(extension):
            found = lower.get((stem + extension).lower())
            return open(os.path.join(folder, found), "rb").read() if found else b""
        db, mb, px = part(".db"), part(".mb"), part(".px")
        if len(db) + len(mb) + len(px) > 200000:
            continue  # large tables slow every run; their structures appear in the small ones
        seed = struct.pack("<II", len(db), len(mb)) + db + mb + px
        with open(os.path.join(corpus, hashlib.sha1(seed).hexdigest()), "wb") as out:
            out.write(seed)
PY

cd "$build_dir/findings"
"$build_dir/platform/fuzz/paradox_table_fuzz" "$corpus" -max_total_time="$seconds" -max_len=300000 \
  -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
