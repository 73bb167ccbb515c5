#!/usr/bin/env bash
# Looks for new faults in the readers of outside input: builds the sanitizer
# tree, then fuzzes each target of fuzz/ (or those named) on every core with
# a new seed for MINUTES minutes (10 unless given), one target after another,
# and merges into fuzz/corpus/<name> each input that reaches code the corpus
# did not, so the test command tries it from then on. A fault ends that
# target's run with its input in build-sanitize/fuzz/fuzz-artifacts/; commit
# that input into the corpus with the fix.
#   bash scripts/fuzz.sh [MINUTES] [TARGET...]
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
SANITIZE_BUILD="${MINATO_SANITIZE_BUILD_DIR:-$ROOT/build-sanitize}"
MINUTES="${1:-10}"
shift || true
bash "$ROOT/scripts/sanitize-build.sh" -DMINATO_FUZZ_SECONDS=$((MINUTES * 60))
filter="_explore\$"
if [ "$#" -gt 0 ]; then
  filter="^($(IFS='|'; echo "$*"))_explore\$"
fi
status=0
ctest --test-dir "$SANITIZE_BUILD" --output-on-failure -L explore -R "$filter" </dev/null || status=$?
git -C "$ROOT" status --short -- fuzz/corpus
exit "$status"
