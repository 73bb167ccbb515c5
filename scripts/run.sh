#!/usr/bin/env bash
# Sets up, builds and starts the simulator on the bundled sample route.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${MINATO_BUILD_DIR:-$ROOT/build}"
bash "$ROOT/scripts/setup.sh"
# The sample route's files lie in the current folder, where an empty fare
# folder option looks for them.
cd "$BUILD/sample"
exec "$BUILD/src/app/minatoboard" "$@"
