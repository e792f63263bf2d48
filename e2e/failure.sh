#!/usr/bin/env bash
# A failure while Kestrel runs: the working file replaced by a folder, then
# a run. The original is saved as the rescue copy "game .bin" and the
# "Small Oops!" message tells the user; when the rescue copy cannot be
# written either, "Big Oops!" says so.
# Usage: failure.sh KESTREL [SCREENSHOT_FOLDER]
here=$(dirname "$0")
source "$here/lib.sh"
source "$here/kestrel_window.sh"
e2e_begin "$@"

program=$(portable_kestrel)

# blocked paths : message title : rescue copy expected
for case in "game.bin:Small Oops!:yes" "game.bin,game .bin:Big Oops!:no"; do
    IFS=: read -r blocked title rescued <<<"$case"
    scenario "folders in the way of: $blocked"
    open_after_four_matches "$program"

    IFS=, read -r -a paths <<<"$blocked"
    for path in "${paths[@]}"; do
        rm -f "$FOLDER/$path"
        mkdir "$FOLDER/$path"
    done
    corrupt_menu corrupt
    box=$(wait_window "^$title\$")
    [ "$title" = "Small Oops!" ] && keep_screenshot "$box" e2e-small-oops.png
    focus_window "$box"
    keys Return
    wait_kestrel_ended 1

    if [ "$rescued" = yes ]; then
        [ -f "$FOLDER/game .bin" ] || fail "no rescue copy"
        expect_same_file "$FOLDER/game .bin" "$ORIGINAL"
    else
        [ -d "$FOLDER/game .bin" ] || fail "the folder in the rescue copy's place changed"
    fi
    [ -d "$ROM" ] || fail "the folder in the working file's place changed"
    # A failure ends at once: the settings file stays as the load left it.
    expect_equal "$(stat -c %s "$(settings_of "$program")")" 0 "settings file's length"
done
