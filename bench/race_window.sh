#!/usr/bin/env bash
# A race in a 540x960 window under Xvfb, measured over 20 s of real time from 5 s after the first frame
# (past the countdown): frames, CPU time of the whole process per frame (user + system, every thread)
# and its split by thread, the median, 95th-percentile and worst frame, and the peak memory. Binaries
# given together run interleaved, so a busy machine weighs on each alike. Run after a Release build:
#   bench/race_window.sh [runs] [planet 0-9] [binary...]     (default: 3 runs, planet 0, build/release/downhill)
# PROBE_SKIP and PROBE_SECONDS change the stretch; extra environment passes through to the game.
set -euo pipefail
runs=${1:-3}
planet=${2:-0}
shift $(($# > 2 ? 2 : $#))
bins=("$@")
[ ${#bins[@]} -gt 0 ] || bins=(build/release/downhill)
probe=${PROBE_LIB:-build/release/bench/libswap_probe.so}
[ -f "$probe" ] || { echo "no $probe: build the Release tree with benchmarks first" >&2; exit 2; }
probe=$(realpath "$probe")
for ((i = 1; i <= runs; i++)); do
  for bin in "${bins[@]}"; do
    dir=$(mktemp -d)
    xvfb-run -a -s "-screen 0 1280x1024x24" env SDL_AUDIODRIVER=dummy LD_PRELOAD="$probe" "$bin" \
      --scene $((planet + 2)) --autopilot --window 540x960 --prefs "$dir/p.sqlite" --log "$dir/run.log" \
      > "$dir/out.txt" 2> "$dir/err.txt" || true
    line=$(grep '^probe ' "$dir/err.txt" || echo "probe failed: $(tail -1 "$dir/err.txt")")
    echo "$(basename "$(dirname "$(realpath "$bin")")")/$(basename "$bin") ${line#probe }"
    rm -rf "$dir"
  done
done
