#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test. The rule
# engine's tests run first a second time under AddressSanitizer and
# UndefinedBehaviorSanitizer, since a rule file decides what the engine's
# loops and indexes do; the rebuild's tests run once more under
# ThreadSanitizer, since its workers read the database side by side.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${BUILD_DIR:-$root/build}
"$root/scripts/install-deps.sh" --tests

sanitized_dir=$build_dir-sanitized
cmake -S "$root" -B "$sanitized_dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMAREBOOK_BUILD_TESTS=ON \
  -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
cmake --build "$sanitized_dir" --parallel "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" --target engine_tests
# The rebuild of the sample's thousands of horses runs no rule that the
# small bred database's rebuild does not, at many times the cost here.
(cd "$sanitized_dir" && ctest --output-on-failure --parallel "$(nproc)" --timeout 600 -L '^engine_tests$' \
  -E '^RebuildSampleTest\.')

threaded_dir=$build_dir-thread
cmake -S "$root" -B "$threaded_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMAREBOOK_BUILD_TESTS=ON \
  -DCMAKE_CXX_FLAGS="-fsanitize=thread" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" >/dev/null
cmake --build "$threaded_dir" --parallel "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" --target engine_tests
# ThreadSanitizer cannot map its shadow memory under some kernels' address
# randomisation; turned off for the tests where the system lets us.
no_randomisation=()
if setarch "$(uname -m)" -R true 2>/dev/null; then no_randomisation=(setarch "$(uname -m)" -R); fi
(cd "$threaded_dir" && TSAN_OPTIONS="halt_on_error=1" "${no_randomisation[@]}" ctest --output-on-failure \
  --parallel "$(nproc)" --timeout 600 -L '^engine_tests$' -R 'Rebuild(Workers|Threads|Damage)Test')

BUILD_DIR=$build_dir "$root/scripts/build.sh" -DMAREBOOK_BUILD_TESTS=ON
cd "$build_dir"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$(nproc)" --timeout 600
