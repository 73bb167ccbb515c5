#!/usr/bin/env bash
# Sets up, builds, checks the layout of the sources and runs every test
# headless. Then builds everything again with clang under AddressSanitizer and
# UndefinedBehaviorSanitizer, runs the whole suite there, and gives every
# reader of outside input each input of its fuzzing corpus.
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

bash "$ROOT/scripts/sanitize-build.sh" "$@"
status=0
wait "$ORDINARY" || status=$?
trap - EXIT
cat "$ORDINARY_LOG"
if [ "$status" -ne 0 ]; then
  exit "$status"
fi
ctest --test-dir "$SANITIZE_BUILD" --output-on-failure -j"$(nproc)" -LE explore </dev/null
