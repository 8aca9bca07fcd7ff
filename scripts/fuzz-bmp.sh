#!/usr/bin/env bash
# Builds the BMP reader's fuzz target with clang (libFuzzer, AddressSanitizer
# and UndefinedBehaviorSanitizer) and runs it on seeds of every depth and
# compression a mark file may come in.
#   scripts/fuzz-bmp.sh [seconds]     (default 600; 0 = until stopped)
# Findings (crash-*, timeout-*, leak-*) land in build-fuzz-bmp/bmp-findings/ (its own
# build folder, as the undefined-behaviour checks change every object).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${BUILD_DIR:-$root/build-fuzz-bmp}
seconds=${1:-600}

"$root/scripts/fuzz-build-sanitized.sh" "$build_dir" bmp_fuzz

corpus=$build_dir/bmp-corpus
mkdir -p "$corpus" "$build_dir/bmp-findings"
python3 - "$corpus" <<'PY'
import os, struct, sys
corpus = sys.argv[1]

def bmp(width, height, bits, compression, table, pixels):
    offset = 14 + 40 + len(table)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, compression, len(pixels), 0, 0,
                       len(table) // 4, 0)
    return b"BM" + struct.pack("<IHHI", offset + len(pixels), 0, 0, offset) + info + table + pixels

def rows(width, height, bits, value):
    stride = (width * bits + 31) // 32 * 4
    return bytes((value * (i + 1)) & 0xFF for i in range(stride * height))

grey = lambda n: b"".join(bytes((i * 255 // max(n - 1, 1),) * 3 + (0,)) for i in range(n))
seeds = {
    "mono": bmp(16, 16, 1, 0, grey(2), rows(16, 16, 1, 0x35)),
    "four": bmp(16, 16, 4, 0, grey(16), rows(16, 16, 4, 0x17)),
    "eight": bmp(16, 16, 8, 0, grey(256), rows(16, 16, 8, 0x3B)),
    "true": bmp(16, 16, 24, 0, b"", rows(16, 16, 24, 0x51)),
    "thirtytwo": bmp(5, 3, 32, 0, b"", rows(5, 3, 32, 0x29)),
    "topdown": bmp(7, -5, 1, 0, grey(2), rows(7, 5, 1, 0x6D)),
    "rle8": bmp(16, 16, 8, 1, grey(4), bytes([0, 3, 1, 2, 3, 0, 5, 2, 0, 0, 0, 2, 3, 4, 16, 1, 0, 1])),
    "rle4": bmp(16, 16, 4, 2, grey(4), bytes([0, 5, 0x12, 0x30, 0x10, 0, 7, 0x21, 0, 0, 0, 2, 1, 9, 3, 0x33, 0, 1])),
}
for name, data in seeds.items():
    with open(os.path.join(corpus, name), "wb") as out:
        out.write(data)
PY

cd "$build_dir/bmp-findings"
"$build_dir/platform/fuzz/bmp_fuzz" "$corpus" -max_total_time="$seconds" -max_len=65536 \
  -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
