#!/usr/bin/env bash
# Configures and builds into build/ (or $BUILD_DIR) with the given CMake options,
# with CMAKE_BUILD_PARALLEL_LEVEL jobs when it is set, else one per core.
#   --once       configure only a build folder that is not configured yet (the
#                options then count only for that first configure); after that
#                the build itself runs CMake again when a CMakeLists.txt changes
#   --target T   build only T (may be given more than once)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${BUILD_DIR:-$root/build}
once=false
targets=()
options=()
while [ $# -gt 0 ]; do
  case $1 in
    --once) once=true ;;
    --target) targets+=(--target "$2"); shift ;;
    *) options+=("$1") ;;
  esac
  shift
done
if [ "$once" = false ] || [ ! -f "$build_dir/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${options[@]}" >/dev/null
fi
cmake --build "$build_dir" --parallel "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" "${targets[@]}"
