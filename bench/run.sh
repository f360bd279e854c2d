#!/bin/bash
# Runs every benchmark program: standard output gets one "NAME RATIO LIMIT" line a
# comparison and nothing else; how steady each ratio was goes to standard error. Exits 0
# when every ratio holds its limit.
#
# With --instructions the programs that compare two timed sides run once more under
# callgrind, and the ratio of the two sides' instructions (which a busy machine does not
# move) is printed on standard error beside the time's: "# NAME instructions RATIO".
set -euo pipefail
dir=$1
instructions=${2:-}
status=0
for program in "$dir"/bench_*; do
  [ -x "$program" ] || continue
  "$program" --ratios-only || status=1
done

# Memory, and times against the game clock, have no second timed side; drawn frames are
# counted in the CPU of the GL rasteriser's threads, which callgrind runs as one.
untimed="bench_soak_memory bench_table_memory bench_replay_speed bench_drawn_frames bench_crowd_drawn"
if [ "$instructions" = --instructions ]; then
  for program in "$dir"/bench_*; do
    [ -x "$program" ] || continue
    case " $untimed " in *" $(basename "$program") "*) continue ;; esac
    out=$(mktemp -d)
    valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file="$out/cg.out" \
      "$program" --ratios-only > /dev/null 2> "$out/log" || true
    # Each dump holds one side of one round: "desc: Trigger: Client Request: NAME SIDE ROUND
    # UNITS" and its instructions on the "summary:" line, counted over the side's units of
    # work (frames, calls). The warm round (-1) does not count.
    for dump in "$out"/cg.out*; do
      awk '/^desc: Trigger: Client Request:/ { sub(/^desc: Trigger: Client Request: /, ""); label = $0 }
           /^summary:/ { print label "\t" $2 }' "$dump"
    done | awk -F'\t' '{
        n = split($1, part, " "); units = part[n]; round = part[n - 1]; side = part[n - 2]
        name = part[1]; for (i = 2; i <= n - 3; ++i) name = name " " part[i]
        if (round < 0 || units <= 0) next
        count[name, side] += $2 / units; names[name] = 1
      }
      END { for (name in names) if (count[name, "bottom"] > 0)
              printf "# %s instructions %.3f\n", name, count[name, "top"] / count[name, "bottom"] }' >&2
    rm -rf "$out"
  done
fi
exit $status
