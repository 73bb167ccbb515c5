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
# The ordinary suite spends most of its time waiting on timers and the lamp
# test, so it runs while the sanitizer build compiles; its report follows.
ORDINARY_LOG="$BUILD/ordinary-tests.log"
ctest --test-dir "$BUILD" --output-on-failure -j"$(nproc)" </dev/null >"$ORDINARY_LOG" 2>&1 &
ORDINARY=$!
trap 'kill "$ORDINARY" 2>/dev/null || true' EXIT

# Line tables are all a sanitizer report needs to name the file and line.
SANITIZE_ARGS=(-S "$ROOT" -B "$SANITIZE_BUILD" $(bash "$ROOT/scripts/generator.sh" "$SANITIZE_BUILD")
               -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -gline-tables-only"
               -DCMAKE_CXX_COMPILER=clang++-14 -DMINATO_SANITIZE=ON -DMINATO_FUZZ=ON
               -DMINATO_BENCHMARKS=OFF "$@")
cmake "${SANITIZE_ARGS[@]}"
cmake --build "$SANITIZE_BUILD" -j"$(nproc)"
status=0
wait "$ORDINARY" || status=$?
trap - EXIT
cat "$ORDINARY_LOG"
if [ "$status" -ne 0 ]; then
  exit "$status"
fi
ctest --test-dir "$SANITIZE_BUILD" --output-on-failure -j"$(nproc)" -LE fuzz </dev/null
ctest --test-dir "$SANITIZE_BUILD" --output-on-failure -j16 -L fuzz </dev/null
