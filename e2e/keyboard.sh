#!/usr/bin/env bash
# A corruption made with the keyboard alone: the file picked in the chooser,
# the corrupt menu opened with Alt+C, "Corrupt" chosen, the caption read, the
# window closed with Alt+F4. The range and values come from the settings file
# of an earlier session, as they would for a returning user.
# Usage: keyboard.sh KESTREL [SCREENSHOT_FOLDER]
here=$(dirname "$0")
source "$here/lib.sh"
source "$here/kestrel_window.sh"
e2e_begin "$@"

program=$(portable_kestrel)
new_working_file 256 10=3412 20=3412 30=3412 40=3412
# Two-byte search, rising; 3 lines; Start 8, End $80, 4660 replaced by 22136.
printf '\x00\x00\x00\x00\x03\x08\x00\x00\x00\x80\x00\x00\x00\x00\x00\x00\x00\x34\x12\x00\x00\x78\x56\x00\x00' \
    >"$(settings_of "$program")"
rising=$E2E_WORK/rising.bin
make_rom "$rising" 256 10=7856 20=7956 30=7a56 40=7b56

scenario "the file opened from the chooser by Tab and Return"
show_chooser "$program" "$FOLDER"
focus_window "$CHOOSER"
keys Tab Return
MAIN=$(wait_window '^Kestrel$')
wait_window_gone '^Open$'

scenario "Alt+C opens the corrupt menu and Return runs Corrupt"
focus_window "$MAIN"
count=$(visible_windows)
keys alt+c
wait_more_windows_than "$count"
keys Return
wait_title "$MAIN" "Kestrel - 4 matches!"
expect_same_file "$ROM" "$rising"

scenario "Alt+H opens the hex editor menu and Escape closes it"
count=$(visible_windows)
keys alt+h
wait_more_windows_than "$count"
keys Escape
wait_until "the menu closes" eval '[ "$(visible_windows)" -eq '"$count"' ]'

scenario "Alt+F4 closes the window and puts the original back"
focus_window "$MAIN"
keys alt+F4
wait_kestrel_ended
expect_same_file "$ROM" "$ORIGINAL"
