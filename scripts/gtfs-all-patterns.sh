#!/usr/bin/env bash
# Imports every stop pattern of a GTFS or GTFS-JP feed into a temporary
# folder, one route each, and fails on the first that does not import. Each
# import checks that every fare between two stops stands in its ticket's
# column, so a clean run says that held for every pattern.
# Arguments: the feed (a folder or .zip), optionally the data tool.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
FEED="$1"
TOOL="${2:-$ROOT/build/src/datatool/minatoboard-data}"
OUT="$(mktemp -d)"
trap 'rm -rf "$OUT"' EXIT
count=0
while IFS=$'\t' read -r trip _; do
  count=$((count + 1))
  if ! "$TOOL" from-gtfs "$FEED" "$trip" "$count" "$OUT" >"$OUT/log" 2>&1; then
    echo "pattern $trip did not import:" >&2
    cat "$OUT/log" >&2
    exit 1
  fi
done < <("$TOOL" gtfs-patterns "$FEED")
echo "$count patterns imported, the fares of each in their tickets' columns"
