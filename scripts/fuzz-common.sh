# Shared by the scripts/fuzz-*.sh commands (sourced, not run): builds fuzz
# targets with clang (libFuzzer + AddressSanitizer) into build-fuzz/ (or
# $BUILD_DIR) and runs one of them on a seed corpus for a given time.
# Findings (crash-*, timeout-*, leak-*) land in the folder the caller names.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=${BUILD_DIR:-$root/build-fuzz}

# fuzz_build TARGET...
fuzz_build() {
  cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_CXX_FLAGS="-fsanitize=address,fuzzer-no-link -DMAREBOOK_FUZZING" \
    -DMAREBOOK_BUILD_TESTS=OFF -DMAREBOOK_BUILD_FUZZERS=ON >/dev/null
  cmake --build "$build_dir" --target "$@"
}

# fuzz_run PROGRAM CORPUS FINDINGS SECONDS [libFuzzer options...]
fuzz_run() {
  local program=$1 corpus=$2 findings=$3 seconds=$4
  shift 4
  mkdir -p "$corpus" "$findings"
  cd "$findings"
  "$program" "$corpus" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 "$@"
}
