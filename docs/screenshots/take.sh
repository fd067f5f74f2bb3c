#!/usr/bin/env bash
# Takes the README's screenshots, drawn offscreen (EGL; Mesa's software renderer where
# there is no GPU), each at 1280x720 and at 2400x1080: bash docs/screenshots/take.sh
# [BUILD_DIR]. The binary must be built: cmake --build build --target kerbside.
set -euo pipefail
cd "$(dirname "$0")/../.."
game="${1:-build}/src/app/kerbside"
out=docs/screenshots
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# (The autopilot answers the engine and seat-belt prompts first: a level's car sets off
# about 1.5 s after its prompts are asked.)

# shot NAME SIZE EXTRA_FLAGS -- script lines (one argument each). Up to three shots are
# drawn at once; the script stops at the first that fails. settle waits for them all.
running=0
shot() {
  local name=$1 size=$2 flags=$3
  shift 3
  local script="$work/$name-$size.txt"
  printf '%s\n' "$@" "screenshot \"$PWD/$out/$name-$size.png\"" >"$script"
  # shellcheck disable=SC2086
  "$game" --headless --render --quiet --size "$size" $flags --data-dir "$work/data-$name-$size" \
    --script "$script" &
  running=$((running + 1))
  if ((running >= 3)); then
    wait -n
    running=$((running - 1))
  fi
}
settle() {
  while ((running > 0)); do
    wait -n
    running=$((running - 1))
  done
}

for size in 1280x720 2400x1080; do
  # Lesson mission 1 under the autopilot, just after the first rule was judged.
  shot day-drive "$size" "" "set pref float Mode 0" "set pref float selectedLevel 0" \
    "load Day" "autopilot on" "wait 5.5"
  # Parking level 4, filling the first box's bar.
  shot parking-fill-bar "$size" "" "set pref float Mode 1" "set pref float selectedLevel 3" \
    "load Car_Parking" "frames 2" "call GamePlayManager.pressContinue" "autopilot on" \
    "wait 7.75"
  shot pause-panel "$size" "" "set pref float Mode 0" "set pref float selectedLevel 0" \
    "load Day" "autopilot on" "wait 2" "tap Canvas/PauseButton" "frames 2"
  # Parking level 1's neon finish: the camera glides between the car's viewpoints.
  shot finish-glide "$size" "" "set pref float Mode 1" "set pref float selectedLevel 0" \
    "load Car_Parking" "autopilot on" "wait 9.3"
  # A first start: the splash with its privacy notice.
  shot splash "$size" "" "frames 30"
  # The lesson map of a player with three lessons cleared.
  shot lesson-map "$size" "" "set pref int privacy 1" "set pref float LevelMode0Cleared 3" \
    "load Garage_Baked" "wait 1.5" "tap Canvas/SelectVehiclePanel/PlayButton" \
    "tap Canvas/ModeSelectionPanel/LessonMode" "wait 2"
  # Lesson level 5, which the lesson map places at night: drawn in the night look.
  shot night-lesson "$size" "" "set pref float Mode 0" "set pref float selectedLevel 4" \
    "load Day" "autopilot on" "wait 10.5"
  # Parking level 23: three boxes, each between parked cars.
  shot tight-parking "$size" "" "set pref float Mode 1" "set pref float selectedLevel 22" \
    "load Car_Parking" "autopilot on" "wait 8.5"
  # Licence level 1 under the autopilot.
  shot licence-level "$size" "" "set pref float Mode 3" "set pref float selectedLevel 0" \
    "load \"License Mode\"" "autopilot on" "wait 9.5"
  shot night-drive "$size" "--night" "set pref float Mode 0" "set pref float selectedLevel 0" \
    "load Day" "autopilot on" "wait 13.5"
  # A close view of the dashboard: lesson 2 with the steering wheel control, in a turn. The
  # controls hold to the bottom-right corner: cut the 1000 x 420 canvas units there out
  # (a canvas unit is sqrt(width / 1920 * height / 1080) pixels).
  shot dashboard-full "$size" "" "set pref int FirstRun 1" "set pref int FirstRunSet 1" \
    "set pref int Controls 1" "set pref float Mode 0" "set pref float selectedLevel 1" \
    "load Day" "autopilot on" "wait 9"
  settle
  read -r w h cw ch < <(echo "${size/x/ }" |
    awk '{ s = sqrt($1 / 1920 * $2 / 1080); print $1, $2, int(1000 * s), int(420 * s) }')
  python3 docs/screenshots/crop_png.py "$out/dashboard-full-$size.png" "$out/dashboard-$size.png" \
    $((w - cw)) $((h - ch)) "$cw" "$ch"
  rm "$out/dashboard-full-$size.png"
  # Parking level 1's start prompts after continue: the engine, then the seat belt.
  shot engine-prompt "$size" "" "set pref float Mode 1" "set pref float selectedLevel 0" \
    "load Car_Parking" "frames 2" "tap Canvas/PressToContinue/Continue" "wait 0.5"
  shot belt-prompt "$size" "" "set pref float Mode 1" "set pref float selectedLevel 0" \
    "load Car_Parking" "frames 2" "tap Canvas/PressToContinue/Continue" "wait 0.5" \
    "tap Canvas/ControllerButtons/EngineStart" "wait 1.25"
  # Parking level 5's fly-over, on its way from the last box to the first.
  shot parking-flyover "$size" "" "set pref float Mode 1" "set pref float selectedLevel 4" \
    "load Car_Parking" "frames 2" "tap Canvas/PressToContinue/Continue" "wait 4.5"
  # The pause settings in play, the sound switched off.
  shot pause-settings "$size" "" "set pref float Mode 0" "set pref float selectedLevel 0" \
    "load Day" "frames 2" "tap Canvas/LoadingPlusDescription/OK" "wait 1" \
    "tap Canvas/PauseButton" "tap Canvas/Settings/PausePanel/PauseSettings/SoundOn" "frames 2"
  # Lesson 2's cutscene: the demonstration car stopped at its sign, the camera on the sign.
  shot lesson-cutscene "$size" "" "set pref float Mode 0" "set pref float selectedLevel 1" \
    "load Lessons_Cutscene" "wait 5.5"
  # Lesson 3's left-turn guide, waiting in slow motion for the indicator or the brake.
  shot sign-guide "$size" "" "set pref float Mode 0" "set pref float selectedLevel 2" \
    "set pref int isFromGarage 1" "set pref int Velmar-Tutorial 1" "load Day" "wait 0.3" \
    "tap Canvas/ControllerButtons/EngineStart" "wait 1.2" "tap Canvas/ControllerButtons/SeatBelt" \
    "hold gas 4" "wait 0.5"
  # The controls tutorial, which the fastened belt brings once per install.
  shot controls-tutorial "$size" "" "set pref float Mode 0" "set pref float selectedLevel 10" \
    "set pref int isFromGarage 1" "load Day" "wait 0.3" "tap Canvas/ControllerButtons/EngineStart" \
    "wait 1.2" "tap Canvas/ControllerButtons/SeatBelt" "wait 2.5"
  # The garage with the free car, owned, and with the next car, locked.
  shot garage-owned "$size" "" "set pref int privacy 1" "load Garage_Baked" "wait 1.5"
  shot garage-locked "$size" "" "set pref int privacy 1" "load Garage_Baked" "wait 1.5" \
    "call VehicleSelection.rightClick" "wait 0.5"
  # The result screen: lesson 1 won under the autopilot; lost by four knocks against a
  # building (the lines of tests/e2e/four_hits_fail.txt).
  shot win-panel "$size" "" "set pref float Mode 0" "set pref float selectedLevel 0" \
    "load Day" "autopilot on" "until scene GameOver 300" "wait 1"
  lose=()
  while IFS= read -r line; do lose+=("$line"); done < <(sed -n '/^set pref/,/^until scene GameOver/p' \
    tests/e2e/four_hits_fail.txt | grep -v '^#\|^expect')
  shot lose-panel "$size" "" "${lose[@]}" "wait 1"
  # Night with the lamps lit, from the parking level 1 fly-over.
  shot night-lamps "$size" "--night" "set pref float Mode 1" "set pref float selectedLevel 0" \
    "load Car_Parking" "frames 2" "tap Canvas/PressToContinue/Continue" "wait 3"
  # The phone profile's ads in lesson 1: the top-left banner the level start shows, the
  # interstitial pausing asks for, and a rewarded video counting down.
  shot ad-banner "$size" "--config tests/e2e/phone.json" "set pref float Mode 0" \
    "set pref float selectedLevel 0" "load Day" "autopilot on" "wait 2"
  shot ad-interstitial "$size" "--config tests/e2e/phone.json" "set pref float Mode 0" \
    "set pref float selectedLevel 0" "load Day" "autopilot on" "wait 2" "tap Canvas/PauseButton" \
    "wait 1"
  shot ad-rewarded "$size" "--config tests/e2e/phone.json" "set pref float Mode 0" \
    "set pref float selectedLevel 0" "load Day" "autopilot on" "wait 2" \
    "call AdsLoader.FreeCash" "wait 1.5"
done
settle

# The six cars in the showroom (every one owned, so no price panel covers them), each from
# the front three-quarter and, the line-up turned half round, the rear three-quarter; the
# sheet is the view round the turntable cut out of each, two to a row.
views=()
for car in 0 1 2 3 4 5; do
  for yaw in 0 180; do
    steps=("set pref int privacy 1")
    for k in 1 2 3 4 5; do steps+=("set pref int Vehicle$k 1"); done
    steps+=("load Garage_Baked" "wait 1.5")
    for ((k = 0; k < car; ++k)); do steps+=("call VehicleSelection.rightClick" "wait 0.3"); done
    steps+=("call ShowroomTurn.turnTo $yaw" "frames 2")
    shot "car$car-$yaw" 1280x720 "" "${steps[@]}"
    views+=("$out/car$car-$yaw-1280x720.png")
  done
done
settle
python3 docs/screenshots/sheet_png.py "$out/car-sheet.png" 2 300 170 680 360 "${views[@]}"
rm "${views[@]}"
cp "$out/day-drive-1280x720.png" "$out/day-drive.png"
echo "screenshots in $out"
