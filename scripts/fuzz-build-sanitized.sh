#!/usr/bin/env bash
# Configures a build folder for libFuzzer targets with clang under
# AddressSanitizer and UndefinedBehaviorSanitizer, and builds the targets
# named. The fuzz scripts whose readers need the undefined-behaviour checks
# call it; each keeps its own folder, since the checks change every object.
#   scripts/fuzz-build-sanitized.sh BUILD_DIR TARGET...
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh" --fuzz
build_dir=$1
shift

cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined,fuzzer-no-link -fno-sanitize-recover=undefined -DMAREBOOK_FUZZING" \
  -DMAREBOOK_BUILD_TESTS=OFF -DMAREBOOK_BUILD_FUZZERS=ON >/dev/null
cmake --build "$build_dir" --target "$@"
