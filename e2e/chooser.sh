#!/usr/bin/env bash
# The file chooser: leaving it without a file, and picking one, by the mouse
# and by the keyboard alone.
# Usage: chooser.sh KESTREL [SCREENSHOT_FOLDER]
here=$(dirname "$0")
source "$here/lib.sh"
source "$here/kestrel_window.sh"
e2e_begin "$@"

program=$(portable_kestrel)
new_working_file 256

# CANCEL, the frame's close and Escape all end Kestrel at once: no settings
# file, no rescue copy, the working file untouched.
for way in cancel close-by-frame escape; do
    scenario "leaving the chooser: $way"
    show_chooser "$program" "$FOLDER"
    case $way in
        cancel) click "$CHOOSER" "${CHOOSER_CANCEL[@]}" ;;
        close-by-frame) close_window "$CHOOSER" ;;
        escape)
            focus_window "$CHOOSER"
            keys Escape
            ;;
    esac
    wait_kestrel_ended
    [ ! -e "$(settings_of "$program")" ] || fail "a settings file was created"
    expect_equal "$(ls "$FOLDER")" "game.bin" "files in the working folder"
    expect_same_file "$ROM" "$ORIGINAL"
done

scenario "picking the file by double-click"
show_chooser "$program" "$FOLDER"
# The tree reads folders in the background; it ends on the start folder,
# selected (the highlight's colour shows in the tree's half).
tree_shows_selection() { [ "$(count_colour "$CHOOSER" 190x240+0+0 48,140,198)" -gt 100 ]; }
wait_until "the tree shows the start folder selected" tree_shows_selection
keep_screenshot "$CHOOSER" e2e-chooser.png
pick_the_file
expect_equal "$(title_of "$MAIN")" "Kestrel" "main window's caption"
# The first start that reaches the main window leaves an empty settings file.
[ -f "$(settings_of "$program")" ] || fail "no settings file beside the program"
expect_equal "$(stat -c %s "$(settings_of "$program")")" 0 "settings file's length at the first start"
expect_same_file "$ROM" "$ORIGINAL"

# The keyboard alone: the focus starts in the folder tree, Tab goes on to
# the file list, which chooses its first file, and Return opens it. The
# main window's close then puts the file back as always.
scenario "picking the file by the keyboard"
# The Kestrel of the scenario above closes first, as a person would.
close_window "$MAIN"
wait_kestrel_ended
show_chooser "$program" "$FOLDER"
focus_window "$CHOOSER"
keys Tab Return
MAIN=$(wait_window '^Kestrel$')
wait_window_gone '^Open$'
expect_equal "$(title_of "$MAIN")" "Kestrel" "main window's caption"
close_window "$MAIN"
wait_kestrel_ended
expect_same_file "$ROM" "$ORIGINAL"
