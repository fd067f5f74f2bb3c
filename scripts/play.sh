#!/usr/bin/env bash
# Installs what is missing, builds and starts the game in its window on the splash.
# Arguments go to kerbside (bash scripts/play.sh --scene Car_Parking).
#
# Where no display answers (no DISPLAY or WAYLAND_DISPLAY, as on a server), it says so and
# runs the game in a window on a virtual display (xvfb-run): with arguments, exactly as
# given; with none, a demo that plays lesson mission 1 with the autopilot and saves
# screenshots into screenshots/run-<time>/, which it names at the end.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
build="${KERBSIDE_BUILD_DIR:-build}" # another build folder, for instance a developer's own
cmake -S . -B "$build"
cmake --build "$build" -j "$(nproc)" --target kerbside
game="$build/src/app/kerbside"

headless=0
for a in "$@"; do [[ $a == --headless ]] && headless=1; done
if ((headless)) || [[ -n ${DISPLAY:-} || -n ${WAYLAND_DISPLAY:-} ]]; then
  exec "$game" "$@"
fi

if (($#)); then
  echo "play.sh: no display here (DISPLAY and WAYLAND_DISPLAY are unset); running on a virtual display (xvfb-run)"
  exec xvfb-run -a -s "-screen 0 2560x1440x24" "$game" "$@"
fi

shots="$PWD/screenshots/run-$(date -u +%Y%m%d-%H%M%S)"
mkdir -p "$shots"
echo "play.sh: no display here (DISPLAY and WAYLAND_DISPLAY are unset)."
echo "play.sh: playing lesson mission 1 with the autopilot on a virtual display (xvfb-run);"
echo "play.sh: screenshots go to $shots"
script="$shots/autopilot.txt"
{
  echo "# Lesson mission 1 driven by the autopilot, with a screenshot every few seconds."
  echo "set pref int FirstRun 1"
  echo "set pref float Mode 0"
  echo "set pref float selectedLevel 0"
  echo "load Day"
  echo "frames 3"
  echo "screenshot \"$shots/00-start.png\""
  echo "autopilot on"
  for i in 01 02 03 04 05 06; do
    echo "wait 3"
    echo "screenshot \"$shots/$i-driving.png\""
  done
  echo "until scene GameOver 300"
  echo "wait 1"
  echo "screenshot \"$shots/99-result.png\""
} >"$script"
size=1280x720
status=0
xvfb-run -a -s "-screen 0 ${size}x24" "$game" --size "$size" --data-dir "$shots/data" \
  --quiet --script "$script" || status=$?
echo "play.sh: the run ended with status $status (its log: $shots/data/kerbside.log); screenshots in $shots:"
ls "$shots"/*.png 2>/dev/null | sed 's/^/  /' || echo "  (none)"
exit "$status"
