#!/usr/bin/env bash
# The Japanese README holds everything the English one has: as many sections,
# and every command line of the English one (its trailing comment aside).
# Arguments: the English README, the Japanese README.
set -euo pipefail
EN="$1"
JA="$2"
fail() { echo "FAIL: $*" >&2; exit 1; }

en_sections="$(grep -c '^## ' "$EN")"
ja_sections="$(grep -c '^## ' "$JA")"
[ "$en_sections" = "$ja_sections" ] ||
  fail "$(basename "$EN") has $en_sections sections, $(basename "$JA") $ja_sections"

missing=0
while IFS= read -r line; do
  command="$(printf '%s' "$line" | sed 's/[[:space:]]*#[^,]*$//; s/^[[:space:]]*//')"
  [ -n "$command" ] || continue
  if ! grep -qF -- "$command" "$JA"; then
    echo "not in $(basename "$JA"): $command" >&2
    missing=1
  fi
done < <(grep '^    [^ ]' "$EN")
[ "$missing" = 0 ] || fail "command lines missing"
echo "$en_sections sections, every command line in both"
