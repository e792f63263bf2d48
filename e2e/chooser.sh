#!/usr/bin/env bash
# The file chooser: leaving it without a file, and picking one.
# Usage: chooser.sh KESTREL [SCREENSHOT_FOLDER]
here=$(dirname "$0")
source "$here/lib.sh"
source "$here/kestrel_window.sh"
e2e_begin "$@"

program=$(portable_kestrel)
new_working_file 256

# CANCEL and the frame's close both end Kestrel at once: no settings file,
# no rescue copy, the working file untouched.
for way in cancel close-by-frame; do
    scenario "leaving the chooser: $way"
    show_chooser "$program" "$FOLDER"
    case $way in
        cancel) click "$CHOOSER" "${CHOOSER_CANCEL[@]}" ;;
        close-by-frame) close_window "$CHOOSER" ;;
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
