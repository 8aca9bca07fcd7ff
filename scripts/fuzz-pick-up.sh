#!/usr/bin/env bash
# Builds the ".spl" pick-up list reader's fuzz target with clang (libFuzzer,
# AddressSanitizer and UndefinedBehaviorSanitizer) and runs it, seeded with
# hand-made lists: empty, one entry, several with a title, the tag with
# bytes after its zero, and lengths that point past the end.
#   scripts/fuzz-pick-up.sh [seconds]     (default 600; 0 = until stopped)
# Findings (crash-*, timeout-*, leak-*) land in build-fuzz-spl/spl-findings/
# (its own build folder, as the undefined-behaviour checks change every
# object).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${BUILD_DIR:-$root/build-fuzz-spl}
seconds=${1:-600}

"$root/scripts/fuzz-build-sanitized.sh" "$build_dir" pick_up_file_fuzz

corpus=$build_dir/spl-corpus
mkdir -p "$corpus" "$build_dir/spl-findings"
python3 - "$corpus" <<'PY'
import os, struct, sys
corpus = sys.argv[1]
tag = b"Sorrelbrooke2001" + b"\0" * 16
def text(b):
    return struct.pack("<i", len(b)) + b
def spl(entries, title, field=tag, count=None):
    out = struct.pack("<i", len(entries) if count is None else count) + field
    for name, horse in entries:
        out += text(name) + struct.pack("<i", horse)
    return out + text(title)
sakura = "サクラ".encode("cp932")
seeds = {
    "empty": spl([], b""),
    "one": spl([(sakura, 12345)], "春".encode("cp932")),
    "several": spl([(sakura, 12345), (b"A" * 40, 900100), (sakura, 12345), ("母ハル".encode("cp932"), 1000002)],
                   "重賞候補".encode("cp932")),
    "tag-garbage": spl([(sakura, 1)], b"t", field=b"Sorrelbrooke2001\0" + bytes(range(1, 16))),
    "past-end": spl([(sakura, 1)], b"") [:-2],
    "negative": struct.pack("<i", 1) + tag + struct.pack("<i", -1),
    "huge-count": spl([], b"", count=0x7FFFFFFF),
    "zero-inside": spl([(b"AB\0CD", 7)], b"T\0itle"),
}
for name, data in seeds.items():
    with open(os.path.join(corpus, name + ".spl"), "wb") as out:
        out.write(data)
PY

cd "$build_dir/spl-findings"
"$build_dir/views/pickup/pick_up_file_fuzz" "$corpus" -max_total_time="$seconds" -max_len=8192 -timeout=10 \
  -rss_limit_mb=2048 -print_final_stats=1
