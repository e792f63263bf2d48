#!/usr/bin/env bash
# A failure while Kestrel runs: the working file replaced by a folder, then
# a run. The original is saved as the rescue copy "game .bin" and the
# "Small Oops!" message tells the user; when the rescue copy cannot be
# written anywhere (the file's folder gone, no state folder and no home
# folder to fall back to), "Big Oops!" says so.
# Usage: failure.sh KESTREL [SCREENSHOT_FOLDER]
here=$(dirname "$0")
source "$here/lib.sh"
source "$here/kestrel_window.sh"
e2e_begin "$@"

program=$(portable_kestrel)

# what stands in the way : message title : rescue copy expected
for case in "the working file:Small Oops!:yes" "every place for the rescue copy:Big Oops!:no"; do
    IFS=: read -r blocked title rescued <<<"$case"
    scenario "in the way: $blocked"
    saved_home=$HOME
    if [ "$rescued" = no ]; then
        # The fallbacks lead through a plain file, so neither can be made.
        printf 'plain' >"$E2E_WORK/plain"
        export HOME="$E2E_WORK/plain/home" XDG_STATE_HOME="$E2E_WORK/plain/state"
    fi
    open_after_four_matches "$program"
    export HOME="$saved_home"
    unset XDG_STATE_HOME

    rm -f "$ROM"
    mkdir "$ROM"
    [ "$rescued" = no ] && mv "$FOLDER" "$FOLDER.gone"
    corrupt_menu corrupt
    box=$(wait_window "^$title\$")
    [ "$title" = "Small Oops!" ] && keep_screenshot "$box" e2e-small-oops.png
    focus_window "$box"
    keys Return
    wait_kestrel_ended 1

    if [ "$rescued" = yes ]; then
        [ -f "$FOLDER/game .bin" ] || fail "no rescue copy"
        expect_same_file "$FOLDER/game .bin" "$ORIGINAL"
        [ -d "$ROM" ] || fail "the folder in the working file's place changed"
    else
        [ -e "$FOLDER" ] && fail "the gone folder was made again"
        [ "$(ls -A "$FOLDER.gone")" = game.bin ] || fail "something was written into the old folder"
        [ -e "$E2E_WORK/plain/home" ] || [ -e "$E2E_WORK/plain/state" ] && fail "a fallback place was made"
        # The recovery copy went to /var/tmp, the one place left: the original
        # is there for the next start. It is removed here, so that no later
        # Kestrel on this machine finds it.
        session=$(ls -d "/var/tmp/kestrel-$(id -u)/recovery/$KESTREL_PID"-* 2>/dev/null || true)
        [ -n "$session" ] || fail "no recovery copy in /var/tmp"
        expect_same_file "$session/original.1" "$ORIGINAL"
        rm -rf "$session"
    fi
    # A failure ends at once: the settings file stays as the load left it.
    expect_equal "$(stat -c %s "$(settings_of "$program")")" 0 "settings file's length"
done
