#!/usr/bin/env bash
# Configures and builds everything with clang under AddressSanitizer and
# UndefinedBehaviorSanitizer, fuzz targets included, into build-sanitize/
# (or MINATO_SANITIZE_BUILD_DIR). Arguments go to CMake's configure step.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
SANITIZE_BUILD="${MINATO_SANITIZE_BUILD_DIR:-$ROOT/build-sanitize}"
# Line tables are all a sanitizer report needs to name the file and line.
cmake -S "$ROOT" -B "$SANITIZE_BUILD" $(bash "$ROOT/scripts/generator.sh" "$SANITIZE_BUILD") \
  -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -gline-tables-only" \
  -DCMAKE_CXX_COMPILER=clang++-14 -DMINATO_SANITIZE=ON -DMINATO_FUZZ=ON \
  -DMINATO_BENCHMARKS=OFF "$@"
cmake --build "$SANITIZE_BUILD" -j"$(nproc)"
