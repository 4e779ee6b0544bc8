#!/usr/bin/env bash
# Makes the README's screenshots from the real window: builds Gorm, starts it at
# scale factor 2 on a virtual X server of its own, in an empty folder, types a
# small party and two monsters into the sheets, and takes one picture of each
# page: the encounter during a fight, a sheet, a spell's details with its
# tooltip, a session log.
#   scripts/screenshots.sh [--scale F] [folder]
# The pictures go to docs/screenshots unless a folder is given.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
factor=2
if [ "${1:-}" = "--scale" ]; then
	factor="$2"
	shift 2
fi
out="$(mkdir -p "${1:-$top/docs/screenshots}" && cd "${1:-$top/docs/screenshots}" && pwd)"

"$top/scripts/install-dependencies.sh" --build-only
for tool in Xvfb xdotool xwininfo import; do
	command -v "$tool" >/dev/null || { echo "screenshots.sh: $tool is missing (xvfb, xdotool, x11-utils, imagemagick)" >&2; exit 1; }
done
cmake -S "$top" -B "$top/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$top/build" -j"$(nproc)" --target gorm >/dev/null

work="$(mktemp -d)"
mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 1920x1200x24 -nolisten tcp -noreset 3>"$work/display" 2>/dev/null &
server_pid=$!
read -r number <"$work/display"
export DISPLAY=":$number"
program_pid=
finish() {
	[ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null || true
	kill "$server_pid" 2>/dev/null || true
	rm -rf --one-file-system "$work"
}
trap finish EXIT

# A length of the layout (at factor 1) at the factor, rounded.
s() { awk -v v="$1" -v f="$factor" 'BEGIN { printf "%d", v * f + 0.5 }'; }
# Waits a moment for the window to draw what the last input changed.
settle() { sleep 0.4; }

cd "$work"
xdotool mousemove 0 0
"$top/build/gorm" --scale "$factor" -geometry +0+0 >trace.txt 2>&1 &
program_pid=$!
window="$(xdotool search --sync --name '^Gorm')"
settle

# Clicks at a point of the layout.
click_at() {
	xdotool mousemove --window "$window" "$(s "$1")" "$(s "$2")" click 1
	settle
}
# Clicks the middle of a box of the layout: x y w h.
click_box() { click_at "$(awk -v a="$1" -v b="$3" 'BEGIN { print a + b / 2 }')" "$(awk -v a="$2" -v b="$4" 'BEGIN { print a + b / 2 }')"; }
# Shows a page by its tab: 0 "Actions" .. 4 "Session Logs" (the first tab, then the arrow keys).
page() {
	xdotool mousemove --window "$window" "$(s 10)" "$(s 12)" click 1
	settle
	for ((i = 0; i < $1; i++)); do xdotool key Right; done
	settle
}
# The screen rectangle of the pop-up the program has up ("x y w h"), or nothing.
popup() {
	local id info
	for id in $(xwininfo -root -children | awk '/^ +0x/ { print $1 }'); do
		[ "$((id))" = "$((window))" ] && continue
		info="$(xwininfo -id "$id")"
		grep -q 'Map State: IsViewable' <<<"$info" || continue
		grep -q 'Override Redirect State: yes' <<<"$info" || continue
		awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 }
			/Width:/ { w = $2 } /Height:/ { h = $2 } END { print x, y, w, h }' <<<"$info"
		return
	done
}
# Opens a choice (x y w h) and picks its item index of count items.
pick() {
	click_box "$1" "$2" "$3" "$4"
	local x y w h
	for _ in $(seq 50); do
		read -r x y w h < <(popup) && break
		sleep 0.1
	done
	xdotool mousemove "$((x + w / 2))" "$((y + h * (2 * $5 + 1) / (2 * $6)))" click 1
	settle
}
# Types text into a box of the layout, replacing what it holds.
type_into() {
	click_box "$1" "$2" "$3" "$4"
	xdotool key ctrl+a
	xdotool type --delay 20 "$5"
	settle
}
shot() { import -window "$window" "$out/$1.png"; }

# The sheets: a name, hits maximum and current, armour class and initiative each.
fill_sheet() {
	type_into 36 80 80 20 "$1"
	type_into 149 80 25 20 "$2"
	type_into 230 80 30 20 "$3"
	type_into 286 80 30 20 "$4"
	type_into 36 102 25 20 "$5"
	type_into 286 102 25 20 "$6"
	click_box 215 30 45 20
}
records=("Aria 5 38 31 17 3" "Borin 4 44 44 19 1" "Cedric 5 27 12 14 2")
for k in "${!records[@]}"; do
	pick 26 30 70 20 "$k" 10
	# shellcheck disable=SC2086
	fill_sheet ${records[$k]}
done
monsters=("Goblin 1 7 7 15 1" "Orc 1 8 5 13 0")
for k in "${!monsters[@]}"; do
	pick 130 30 70 20 "$k" 10
	# shellcheck disable=SC2086
	fill_sheet ${monsters[$k]}
done
pick 26 30 70 20 0 10
shot sheet

# The encounter: rolled, two turns on, 6 points of damage to the third line.
page 0
click_box 3 29 38 20
click_box 44 29 38 20
click_box 44 29 38 20
click_at 160 94
type_into 96 196 40 20 6
xdotool key Return
settle
click_at 160 80
shot encounter

# A spell looked up by name, its details picked, the pointer over them for the tooltip.
page 3
type_into 237 30 81 20 "cure"
click_at 60 92
xdotool mousemove --window "$window" "$(s 220)" "$(s 120)"
for _ in $(seq 50); do
	[ -n "$(popup)" ] && break
	sleep 0.1
done
# The window and the tooltip together, from the window's top-left corner.
read -r x y w h < <(popup)
read -r wx wy < <(xwininfo -id "$window" | awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 } END { print x, y }')
right=$((x + w > wx + $(s 320) ? x + w : wx + $(s 320)))
bottom=$((y + h > wy + $(s 219) ? y + h : wy + $(s 219)))
import -window root -crop "$((right - wx))x$((bottom - wy))+$wx+$wy" +repage "$out/spell.png"

# A session log: Aria's, three lines accepted and the log saved.
page 4
pick 250 172 66 20 0 10
for line in "Goblin ambush at the ford" "Aria lands the killing blow" "Camp by the old mill"; do
	type_into 71 196 246 20 "$line"
	pick 49 172 81 20 0 4
done
click_box 3 196 55 20
shot session-log

echo "screenshots at factor $factor in $out: $(cd "$out" && echo *.png)"
