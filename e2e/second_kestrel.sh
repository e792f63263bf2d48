#!/usr/bin/env bash
# Two Kestrels and one file: the first is killed after a run while a second
# one waits in its chooser, which then opens the same file. The second must
# put the first one's original back before it loads the file, so that what
# it takes for the original, and writes back at its close, is the real one.
# Usage: second_kestrel.sh KESTREL [SCREENSHOT_FOLDER]
here=$(dirname "$0")
source "$here/lib.sh"
source "$here/kestrel_window.sh"
e2e_begin "$@"

export XDG_STATE_HOME="$E2E_WORK/state"
RECOVERY=$XDG_STATE_HOME/Kestrel/recovery
KEPT=$XDG_STATE_HOME/Kestrel/kept
first=$(portable_kestrel first)
second=$(portable_kestrel second)

folder_empty() { [ -z "$(ls -A "$1" 2>/dev/null)" ]; }
recovery_copies() { ls -A "$RECOVERY" 2>/dev/null | wc -l; }

# A start that finds nothing to do: straight to the chooser, then CANCEL.
start_and_cancel() {
    start_kestrel "$first" "$FOLDER"
    CHOOSER=$(wait_window '^Open$')
    expect_equal "$(visible_windows)" 1 "windows at that start"
    click "$CHOOSER" "${CHOOSER_CANCEL[@]}"
    wait_kestrel_ended
}

scenario "the first Kestrel killed after a run while a second waits in its chooser"
open_after_four_matches "$first"
first_pid=$KESTREL_PID
show_chooser "$second" "$FOLDER"
second_pid=$KESTREL_PID
second_chooser=$CHOOSER
expect_equal "$(recovery_copies)" 1 "recovery copies while the first runs"
KESTREL_PID=$first_pid
kill -KILL "$first_pid"
wait_kestrel_ended 137
if cmp -s "$ROM" "$ORIGINAL"; then fail "the kill left the original in place"; fi

scenario "the second opens the file: the first one's original goes back before the load"
KESTREL_PID=$second_pid
CHOOSER=$second_chooser
focus_window "$CHOOSER"
pick_the_file
expect_same_file "$ROM" "$ORIGINAL"
# Only the second's own copy is left, and nothing was kept.
expect_equal "$(recovery_copies)" 1 "recovery copies once the second has the file"
folder_empty "$KEPT" || fail "an original was kept although it went back"

scenario "a start while the second runs touches nothing"
start_and_cancel
expect_same_file "$ROM" "$ORIGINAL"
expect_equal "$(recovery_copies)" 1 "recovery copies while the second runs"

scenario "the second's run and close leave the real original"
KESTREL_PID=$second_pid
run_four_matches
if cmp -s "$ROM" "$ORIGINAL"; then fail "the second's run changed nothing"; fi
close_window "$MAIN"
wait_kestrel_ended
expect_same_file "$ROM" "$ORIGINAL"
folder_empty "$RECOVERY" || fail "a recovery copy is left: $(ls -A "$RECOVERY")"

scenario "a later start restores nothing"
start_and_cancel
expect_same_file "$ROM" "$ORIGINAL"
folder_empty "$KEPT" || fail "an original was kept: $(ls -A "$KEPT")"
