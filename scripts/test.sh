#!/usr/bin/env bash
# Sets up, builds, checks the layout of the sources and runs every test
# headless. Arguments go to CMake's configure step, as with setup.sh.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${MINATO_BUILD_DIR:-$ROOT/build}"
bash "$ROOT/scripts/setup.sh" "$@"
# The sources stay as .clang-format lays them out.
find "$ROOT/src" "$ROOT/tests" "$ROOT/benchmarks" \( -name '*.cpp' -o -name '*.h' \) -print0 |
  xargs -0 clang-format --dry-run -Werror
export QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy
ctest --test-dir "$BUILD" --output-on-failure -j"$(nproc)" </dev/null
