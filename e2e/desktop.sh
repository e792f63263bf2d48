#!/usr/bin/env bash
# Kestrel started the way a desktop starts it: `kestrel FILE` (a file
# manager's "Open with") opens the file straight into the main window; a
# FILE Kestrel cannot work on ends with status 2 before any window; --help
# and --version print and end; without a display it ends with one line before
# Qt starts; the main window opens centred on the screen, its frame included.
# Usage: desktop.sh KESTREL [SCREENSHOT_FOLDER]
here=$(dirname "$0")
source "$here/lib.sh"
source "$here/kestrel_window.sh"
e2e_begin "$@"

program=$(portable_kestrel)

# The work area's centre, doubled: "X Y".
work_area_centre2() {
    xprop -root _NET_WORKAREA | awk -F'= ' '{split($2, a, ", "); print 2 * a[1] + a[3], 2 * a[2] + a[4]}'
}

# main_frame_centred: the window manager has framed the main window and the
# frame's centre lies on the work area's centre (within a pixel).
main_frame_centred() {
    local extents left right top bottom origin size x y w h want
    extents=$(xprop -id "$MAIN" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= //p' | tr -d ' ')
    [ -n "$extents" ] || return 1
    IFS=, read -r left right top bottom <<<"$extents"
    [ "$top" -gt 0 ] || return 1
    origin=$(window_origin "$MAIN")
    size=$(window_size "$MAIN")
    x=$((${origin% *} - left))
    y=$((${origin#* } - top))
    w=$((${size% *} + left + right))
    h=$((${size#* } + top + bottom))
    want=$(work_area_centre2)
    FRAME_OFFSET="$((2 * x + w - ${want% *})) $((2 * y + h - ${want#* }))"
    [ "${FRAME_OFFSET% *}" -ge -2 ] && [ "${FRAME_OFFSET% *}" -le 2 ] &&
        [ "${FRAME_OFFSET#* }" -ge -2 ] && [ "${FRAME_OFFSET#* }" -le 2 ]
}

expect_main_centred() {
    local deadline=$((SECONDS + E2E_WAIT))
    FRAME_OFFSET="unknown"
    until main_frame_centred; do
        [ "$SECONDS" -lt "$deadline" ] ||
            fail "the main window's frame is off the screen's centre by (x, y) = ($FRAME_OFFSET) half-pixels"
        sleep 0.1
    done
}

scenario "kestrel FILE shows the main window, not the chooser"
new_working_file 256 10=3412 20=3412 30=3412 40=3412
# Started from another folder, with a relative path, as a terminal would.
start_kestrel "$program" "$FOLDER/.." "$(basename "$FOLDER")/game.bin"
MAIN=$(wait_window '^Kestrel$')
expect_main_centred
[ -z "$(find_window '^Open$')" ] || fail "the chooser is shown"
expect_equal "$(visible_windows)" 1 "Kestrel's visible windows"

scenario "a run changes the given file and the close restores it"
run_four_matches
if cmp -s "$ROM" "$ORIGINAL"; then fail "the run changed nothing"; fi
close_window "$MAIN"
wait_kestrel_ended
expect_same_file "$ROM" "$ORIGINAL"
[ -f "$(settings_of "$program")" ] || fail "the close wrote no settings file"

scenario "the main window opened from the chooser is centred too"
open_kestrel "$program" "$FOLDER"
expect_main_centred
close_window "$MAIN"
wait_kestrel_ended

scenario "a FILE Kestrel cannot work on: one line, status 2, no window, nothing written"
bad=$E2E_WORK/bad
mkdir -p "$bad/folder"
: >"$bad/empty.bin"
mkfifo "$bad/fifo"
rm -f "$(settings_of "$program")"
before=$(cd "$bad" && find . -printf '%p %s %T@\n' | sort)
for name in missing.bin no-such-folder/game.bin folder fifo empty.bin; do
    status=0
    # A FIFO that Kestrel opened would block it: the time limit shows that.
    timeout 20 "$program" "$bad/$name" >"$E2E_WORK/out" 2>"$E2E_WORK/err" || status=$?
    expect_equal "$status" 2 "exit status for $name"
    expect_equal "$(wc -l <"$E2E_WORK/err")" 1 "lines on standard error for $name"
    grep -q "^kestrel: $bad/$name: " "$E2E_WORK/err" || fail "the error line does not name $name: $(cat "$E2E_WORK/err")"
    [ ! -s "$E2E_WORK/out" ] || fail "standard output for $name: $(cat "$E2E_WORK/out")"
done
[ -z "$(xdotool search --name '^(Kestrel|Open)$' 2>/dev/null)" ] || fail "a window was shown"
expect_equal "$(cd "$bad" && find . -printf '%p %s %T@\n' | sort)" "$before" "the folder after the bad starts"
[ ! -e "$(settings_of "$program")" ] || fail "a settings file was written"

scenario "--help, --version and a wrong option need no display"
status=0
version=$(env -u DISPLAY "$program" --version 2>"$E2E_WORK/err") || status=$?
expect_equal "$status" 0 "status of --version"
[[ $version =~ ^kestrel\ [0-9]+\.[0-9]+ ]] || fail "--version printed '$version'"
status=0
env -u DISPLAY "$program" --help >"$E2E_WORK/out" 2>&1 || status=$?
expect_equal "$status" 0 "status of --help"
grep -q -- '--version' "$E2E_WORK/out" || fail "--help does not list --version: $(cat "$E2E_WORK/out")"
status=0
env -u DISPLAY "$program" --no-such-option >"$E2E_WORK/out" 2>"$E2E_WORK/err" || status=$?
expect_equal "$status" 2 "status of an unknown option"
expect_equal "$(cat "$E2E_WORK/err")" 'kestrel: unknown option "--no-such-option" (see kestrel --help)' \
    "the unknown option's line"

scenario "no display: one line and status 2 before Qt starts, the file and settings untouched"
new_working_file 64
rm -f "$(settings_of "$program")"
no_display=(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM)
for arguments in "$ROM" ""; do
    status=0
    timeout 20 "${no_display[@]}" "$program" $arguments >"$E2E_WORK/out" 2>"$E2E_WORK/err" || status=$?
    expect_equal "$status" 2 "status without a display (arguments: '$arguments')"
    expect_equal "$(cat "$E2E_WORK/err")" \
        "kestrel: no display found (DISPLAY and WAYLAND_DISPLAY are unset); start it from a desktop session" \
        "the line without a display"
    [ ! -s "$E2E_WORK/out" ] || fail "standard output without a display: $(cat "$E2E_WORK/out")"
done
expect_same_file "$ROM" "$ORIGINAL"
[ ! -e "$(settings_of "$program")" ] || fail "a settings file was written without a display"
# scripts/run says the same before it builds anything.
status=0
"${no_display[@]}" "$here/../scripts/run" >"$E2E_WORK/out" 2>"$E2E_WORK/err" || status=$?
expect_equal "$status" 2 "status of scripts/run without a display"
expect_equal "$(wc -l <"$E2E_WORK/err")" 1 "lines from scripts/run without a display"

scenario "a platform named on the command line needs no display variable"
start_kestrel env "$FOLDER" -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" -platform offscreen "$ROM"
wait_until "the offscreen kestrel has loaded the file" test -e "$(settings_of "$program")"
kill -TERM "$KESTREL_PID"
wait_kestrel_ended 0
expect_same_file "$ROM" "$ORIGINAL"
