#!/usr/bin/env bash
# The rescue copy and the faults around it, on the real program: what stands
# under the rescue copy's name stays; a folder that cannot take the copy
# sends it to the state folder; a close that cannot restore the file says
# the file still holds other bytes; a file that cannot be loaded, or that another Kestrel holds, leads back
# to the chooser; an unusable settings file only costs the settings.
# Usage: rescue.sh KESTREL [SCREENSHOT_FOLDER]
here=$(dirname "$0")
source "$here/lib.sh"
source "$here/kestrel_window.sh"
source "$here/message_box.sh"
e2e_begin "$@"
export XDG_STATE_HOME="$E2E_WORK/state"

program=$(portable_kestrel)
settings=$(settings_of "$program")

# refused_from_chooser WHY: a double-click on the file in a new Kestrel's
# chooser is refused with one line naming the file and WHY; once it is
# answered the chooser is back. Sets CHOOSER.
refused_from_chooser() {
    show_chooser "$program" "$FOLDER"
    double_click "$CHOOSER" "${CHOOSER_FIRST_FILE[@]}"
    local box
    box=$(wait_window '^Cannot Open$')
    expect_message "$box" "Kestrel cannot open \"$ROM\": $1"
    answer "$box"
    CHOOSER=$(wait_window '^Open$')
}

# A run's failure: the working file replaced by a folder, then a run.
fail_a_run() {
    rm -f "$ROM"
    mkdir "$ROM"
    corrupt_menu corrupt
}

for taken in file link; do
    scenario "a $taken under the rescue copy's name stays; the copy takes the next free name"
    open_after_four_matches "$program"
    printf 'kept' >"$E2E_WORK/outside.bin"
    if [ "$taken" = file ]; then
        printf 'earlier rescue' >"$FOLDER/game .bin"
    else
        ln -s "$E2E_WORK/outside.bin" "$FOLDER/game .bin"
    fi
    fail_a_run
    box=$(wait_window '^Small Oops!$')
    expect_message "$box" "The file \"$ROM\" still holds other bytes; the original is saved as \"$FOLDER/game (2).bin\"."
    answer "$box"
    wait_kestrel_ended 1
    expect_same_file "$FOLDER/game (2).bin" "$ORIGINAL"
    expect_equal "$(cat "$E2E_WORK/outside.bin")" kept "the link's target"
    if [ "$taken" = file ]; then
        expect_equal "$(cat "$FOLDER/game .bin")" "earlier rescue" "the earlier file"
    else
        [ -L "$FOLDER/game .bin" ] || fail "the link under the rescue name is gone"
    fi
done

scenario "the file's folder gone: the copy lands in the state folder, and the message names it"
open_after_four_matches "$program"
mv "$FOLDER" "$FOLDER.unplugged"
corrupt_menu corrupt
box=$(wait_window '^Small Oops!$')
expect_message "$box" "the original is saved as \"$XDG_STATE_HOME/Kestrel/game .bin\"."
answer "$box"
wait_kestrel_ended 1
expect_same_file "$XDG_STATE_HOME/Kestrel/game .bin" "$ORIGINAL"
[ -e "$FOLDER" ] && fail "the gone folder was made again"

if [ "$(id -u)" -ne 0 ]; then
    scenario "a read-only folder: the copy lands in the state folder"
    open_after_four_matches "$program"
    rm -f "$XDG_STATE_HOME/Kestrel/game .bin"
    rm -f "$ROM"
    mkdir "$ROM"
    chmod a-w "$FOLDER"
    corrupt_menu corrupt
    box=$(wait_window '^Small Oops!$')
    expect_message "$box" "the original is saved as \"$XDG_STATE_HOME/Kestrel/game .bin\"."
    answer "$box"
    wait_kestrel_ended 1
    chmod u+w "$FOLDER"
    expect_same_file "$XDG_STATE_HOME/Kestrel/game .bin" "$ORIGINAL"
else
    e2e_log "a read-only folder: skipped as root, who may write to any folder"
fi

scenario "a working file that cannot be written at the close: the message says it holds other bytes"
open_after_four_matches "$program"
run_bytes=$(file_sum "$ROM")
# A folder in the file's place: the close writes nothing into it, and the
# file Kestrel held (moved aside) keeps the run's bytes.
mv "$ROM" "$E2E_WORK/run-output.bin"
mkdir "$ROM"
# The window stays up behind the message, so Alt+F4 is pressed once, by hand.
focus_window "$MAIN"
keys alt+F4
box=$(wait_window '^Small Oops!$')
expect_message "$box" "The file \"$ROM\" still holds other bytes; the original is saved as \"$FOLDER/game .bin\"."
expect_no_message_line "$box" "Kestrel has repaired your file successfully."
answer "$box"
wait_kestrel_ended 1
expect_same_file "$FOLDER/game .bin" "$ORIGINAL"
expect_equal "$(file_sum "$E2E_WORK/run-output.bin")" "$run_bytes" "the file moved aside"
[ -d "$ROM" ] || fail "the folder in the file's place changed"
rmdir "$ROM"

scenario "an empty file: one line, then back to the chooser"
new_working_file 0
rm -f "$settings"
before=$(ls -A "$FOLDER")
refused_from_chooser "the file is empty."
click "$CHOOSER" "${CHOOSER_CANCEL[@]}"
wait_kestrel_ended 0
expect_equal "$(ls -A "$FOLDER")" "$before" "the folder's files"
[ -e "$settings" ] && fail "a settings file was made for a file that never loaded"

scenario "a second Kestrel on a held file is refused and goes back to the chooser"
open_after_four_matches "$program"
first_pid=$KESTREL_PID
first_main=$MAIN
run_bytes=$(file_sum "$ROM")
refused_from_chooser "another Kestrel has it open."
[ -z "$(find_window '^Kestrel$')" ] || fail "the second Kestrel opened a main window"
expect_equal "$(file_sum "$ROM")" "$run_bytes" "the held file"
click "$CHOOSER" "${CHOOSER_CANCEL[@]}"
wait_kestrel_ended 0
KESTREL_PID=$first_pid
MAIN=$first_main
close_window "$MAIN"
wait_kestrel_ended 0
expect_same_file "$ROM" "$ORIGINAL"

scenario "after Open, the new Kestrel opens the same file: the lock is not handed on"
open_after_four_matches "$program"
run_output=$E2E_WORK/run-output-open.bin
cp "$ROM" "$run_output"
corrupt_menu open
wait_kestrel_ended 0
wait_until "the new Kestrel's chooser shows" eval '[ -n "$(xdotool search --onlyvisible --name "^Open\$" 2>/dev/null)" ]'
KESTREL_PID=$(xdotool getwindowpid "$(xdotool search --onlyvisible --name '^Open$' | head -1)")
E2E_PIDS+=("$KESTREL_PID")
CHOOSER=$(wait_window '^Open$')
wait_until "the chooser lists the file" chooser_lists_a_file
pick_the_file
close_window "$MAIN"
wait_until "the new Kestrel ends" kestrel_ended
# Open left the run's bytes in the file, and the new Kestrel took them as its original.
expect_same_file "$ROM" "$run_output"

scenario "a settings file that is a folder: the start goes on, with one message"
new_working_file 256 10=3412 20=3412 30=3412 40=3412
rm -f "$settings"
mkdir "$settings"
show_chooser "$program" "$FOLDER"
double_click "$CHOOSER" "${CHOOSER_FIRST_FILE[@]}"
box=$(wait_window '^Settings File$')
expect_message "$box" "Kestrel cannot use its settings file \"$settings\" (Is a directory), so it starts with the default settings."
answer "$box"
MAIN=$(wait_window '^Kestrel$')
wait_window_gone '^Open$'
run_four_matches
close_window "$MAIN"
wait_kestrel_ended 0
expect_same_file "$ROM" "$ORIGINAL"
[ -d "$settings" ] || fail "the folder in the settings file's place changed"
[ -e "$FOLDER/game .bin" ] && fail "a settings fault wrote a rescue copy"
rmdir "$settings"
