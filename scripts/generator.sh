#!/usr/bin/env bash
# Prints the CMake generator option for a new build folder: Ninja, which
# starts fewer processes than make and keeps both cores busy to the end. A
# folder configured before keeps the generator it has.
set -euo pipefail
if [ ! -f "$1/CMakeCache.txt" ] && command -v ninja >/dev/null; then
  echo "-GNinja"
fi
