#!/usr/bin/env bash
# The working file swapped under a running Kestrel: a link to another file,
# or a dangling link, put in its place. Neither a run nor the close writes
# through it; the original goes to the rescue copy and "Small Oops!" says
# the file was replaced. A SIGTERM while that message is up ends Kestrel as
# its OK does. A file that was only deleted is made anew by the close.
# Usage: swapped_file.sh KESTREL [SCREENSHOT_FOLDER]
here=$(dirname "$0")
source "$here/lib.sh"
source "$here/kestrel_window.sh"
source "$here/message_box.sh"
e2e_begin "$@"
export XDG_STATE_HOME="$E2E_WORK/state"

program=$(portable_kestrel)
settings=$(settings_of "$program")

# swap_in_a_link TARGET: the working file deleted and a link to TARGET put
# in its place, as another program might.
swap_in_a_link() {
    rm -f "$ROM"
    ln -s "$1" "$ROM"
}

# expect_replaced_message BOX: the message names the swap, the file and
# where the original is, and does not claim the file repaired.
expect_replaced_message() {
    expect_message "$1" "File replaced while Kestrel had it open"
    expect_message "$1" "The file \"$ROM\" still holds other bytes; the original is saved as \"$FOLDER/game .bin\"."
    expect_no_message_line "$1" "Kestrel has repaired your file successfully."
}

scenario "a link to another file, then a run: the other file is untouched"
open_after_four_matches "$program"
printf 'another program s file' >"$E2E_WORK/other.bin"
swap_in_a_link "$E2E_WORK/other.bin"
corrupt_menu corrupt
box=$(wait_window '^Small Oops!$')
expect_replaced_message "$box"
answer "$box"
wait_kestrel_ended 1
expect_equal "$(cat "$E2E_WORK/other.bin")" "another program s file" "the link's target"
[ -L "$ROM" ] || fail "the link in the file's place changed"
expect_same_file "$FOLDER/game .bin" "$ORIGINAL"

scenario "a link to another file, then the close; SIGTERM while the message is up ends as OK would"
open_after_four_matches "$program"
printf 'another program s file' >"$E2E_WORK/other.bin"
swap_in_a_link "$E2E_WORK/other.bin"
focus_window "$MAIN"
keys alt+F4
box=$(wait_window '^Small Oops!$')
expect_replaced_message "$box"
kill -s TERM "$KESTREL_PID"
wait_kestrel_ended 1
expect_equal "$(cat "$E2E_WORK/other.bin")" "another program s file" "the link's target"
expect_same_file "$FOLDER/game .bin" "$ORIGINAL"
# As after OK: the process ended at once, so the settings were not written.
[ -f "$settings" ] && [ "$(stat -c %s "$settings")" -eq 25 ] && fail "the settings were written"

scenario "a dangling link, then a run: nothing is made where it points"
open_after_four_matches "$program"
swap_in_a_link "$E2E_WORK/nowhere.bin"
corrupt_menu corrupt
box=$(wait_window '^Small Oops!$')
expect_replaced_message "$box"
answer "$box"
wait_kestrel_ended 1
[ -e "$E2E_WORK/nowhere.bin" ] && fail "the run made the link's target"
expect_same_file "$FOLDER/game .bin" "$ORIGINAL"

scenario "the file deleted, then the close: the original is made anew"
open_after_four_matches "$program"
rm -f "$ROM"
close_window "$MAIN"
wait_kestrel_ended 0
[ -L "$ROM" ] && fail "a link stands in the file's place"
[ -e "$FOLDER/game .bin" ] && fail "a rescue copy was written"
expect_same_file "$ROM" "$ORIGINAL"
