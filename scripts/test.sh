#!/usr/bin/env bash
# Sets up, builds, checks the layout of the sources and runs every test
# headless. Then builds everything again with clang under AddressSanitizer and
# UndefinedBehaviorSanitizer, runs the whole suite there, and fuzzes every
# reader of outside input for a short, bounded time, all targets at once.
# Arguments go to CMake's configure steps, as with setup.sh.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${MINATO_BUILD_DIR:-$ROOT/build}"
SANITIZE_BUILD="${MINATO_SANITIZE_BUILD_DIR:-$ROOT/build-sanitize}"
bash "$ROOT/scripts/setup.sh" "$@"
# The sources stay as .clang-format lays them out.
find "$ROOT/src" "$ROOT/tests" "$ROOT/benchmarks" "$ROOT/fuzz" \( -name '*.cpp' -o -name '*.h' \) -print0 |
  xargs -0 clang-format --dry-run -Werror
export QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy
ctest --test-dir "$BUILD" --output-on-failure -j"$(nproc)" </dev/null

# Line tables are all a sanitizer report needs to name the file and line.
SANITIZE_ARGS=(-S "$ROOT" -B "$SANITIZE_BUILD" -DCMAKE_BUILD_TYPE=Debug
               -DCMAKE_CXX_FLAGS_DEBUG="-O1 -gline-tables-only"
               -DCMAKE_CXX_COMPILER=clang++-14 -DMINATO_SANITIZE=ON -DMINATO_FUZZ=ON
               -DMINATO_BENCHMARKS=OFF "$@")
cmake "${SANITIZE_ARGS[@]}"
cmake --build "$SANITIZE_BUILD" -j"$(nproc)"
ctest --test-dir "$SANITIZE_BUILD" --output-on-failure -j"$(nproc)" -LE fuzz </dev/null
ctest --test-dir "$SANITIZE_BUILD" --output-on-failure -j16 -L fuzz </dev/null
