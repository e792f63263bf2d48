#!/usr/bin/env bash
# Kestrel ended without its close after a run: killed outright, or cut off
# from its display. The original must not be lost: a new start puts it back
# before the chooser shows, or keeps it and says where when the file has
# changed since; a lost display puts it back on the way out.
# Usage: recovery.sh KESTREL [SCREENSHOT_FOLDER]
here=$(dirname "$0")
source "$here/lib.sh"
source "$here/kestrel_window.sh"
e2e_begin "$@"

export XDG_STATE_HOME="$E2E_WORK/state"
RECOVERY=$XDG_STATE_HOME/Kestrel/recovery
KEPT=$XDG_STATE_HOME/Kestrel/kept
program=$(portable_kestrel)

folder_empty() { [ -z "$(ls -A "$1" 2>/dev/null)" ]; }
expect_no_recovery_copy() { folder_empty "$RECOVERY" || fail "a recovery copy is left: $(ls -A "$RECOVERY")"; }

# Kestrel open on a fresh file after a run, then killed outright.
killed_after_a_run() {
    open_after_four_matches "$program"
    folder_empty "$RECOVERY" && fail "no recovery copy while Kestrel runs"
    kill -KILL "$KESTREL_PID"
    wait_kestrel_ended 137
    if cmp -s "$ROM" "$ORIGINAL"; then fail "the kill left the original in place"; fi
}

cancel_chooser() {
    click "$CHOOSER" "${CHOOSER_CANCEL[@]}"
    wait_kestrel_ended
}

scenario "the close leaves no recovery copy"
open_after_four_matches "$program"
close_window "$MAIN"
wait_kestrel_ended
expect_same_file "$ROM" "$ORIGINAL"
expect_no_recovery_copy

scenario "killed after a run: the next start puts the original back before the chooser"
killed_after_a_run
start_kestrel "$program" "$FOLDER"
CHOOSER=$(wait_window '^Open$')
expect_same_file "$ROM" "$ORIGINAL"
expect_no_recovery_copy
folder_empty "$KEPT" || fail "an original was kept although it went back"
cancel_chooser

scenario "killed after a run, the file changed since: left alone, the original kept"
killed_after_a_run
printf '\x77' | dd of="$ROM" bs=1 seek=5 conv=notrunc status=none
cp "$ROM" "$E2E_WORK/changed.bin"
start_kestrel "$program" "$FOLDER"
box=$(wait_window '^Kestrel: Original Kept$')
keep_screenshot "$box" e2e-original-kept.png
expect_same_file "$ROM" "$E2E_WORK/changed.bin"
kept=("$KEPT"/*)
expect_equal "${#kept[@]}" 1 "originals kept"
expect_same_file "${kept[0]}" "$ORIGINAL"
[ -n "$(find_window '^Open$')" ] && fail "the chooser showed before the message was answered"
focus_window "$box"
keys Return
CHOOSER=$(wait_window '^Open$')
expect_no_recovery_copy
cancel_chooser
# Told once: the next start goes straight to the chooser.
start_kestrel "$program" "$FOLDER"
CHOOSER=$(wait_window '^Open$')
expect_equal "$(visible_windows)" 1 "windows at the next start"
cancel_chooser

scenario "the display killed after a run: the original back as Kestrel ends"
open_after_four_matches "$program"
kill -KILL "$E2E_XVFB"
wait_kestrel_ended 1
expect_same_file "$ROM" "$ORIGINAL"
expect_no_recovery_copy
