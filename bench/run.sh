#!/bin/bash
# Runs every benchmark program and prints one "NAME RATIO LIMIT" line a comparison.
set -euo pipefail
dir=$1
status=0
for program in "$dir"/bench_*; do
  [ -x "$program" ] || continue
  "$program" --ratios-only || status=1
done
exit $status
