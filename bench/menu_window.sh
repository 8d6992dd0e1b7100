#!/usr/bin/env bash
# The front end under Xvfb at 540x960, from the boot scene on a fresh store: how long the program takes
# to show an interactive main menu, and the menu's frame times once the notification question is
# answered. Run from the repository after a Release build:  bench/menu_window.sh [runs]
set -euo pipefail
bin=${DOWNHILL:-build/release/downhill}
runs=${1:-5}
for ((i = 1; i <= runs; i++)); do
  dir=$(mktemp -d)
  xvfb-run -a -s "-screen 0 1280x1024x24" bash -c "
    SDL_AUDIODRIVER=dummy '$bin' --frames 900 --window 540x960 --prefs '$dir/p.sqlite' --log '$dir/run.log' \
      --stats > '$dir/out.txt' 2>&1 &
    game=\$!
    sleep 1.5
    xdotool search --sync --onlyvisible --name Downhill mousemove --window %1 365 540 click 1 >/dev/null 2>&1 || true
    wait \$game"
  grep -E 'boot_to_menu|median' "$dir/out.txt" | tr '\n' ' '
  echo
  rm -rf "$dir"
done
