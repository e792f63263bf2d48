#!/usr/bin/env bash
# Ending Kestrel from outside after a run, as a logout or kill would: the
# working file gets its original back and the settings are written, as
# when the window is closed.
# Usage: signals.sh KESTREL [SCREENSHOT_FOLDER]
here=$(dirname "$0")
source "$here/lib.sh"
source "$here/kestrel_window.sh"
e2e_begin "$@"

program=$(portable_kestrel)
for signal in TERM HUP INT; do
    scenario "SIG$signal after a run"
    open_after_four_matches "$program"

    kill -s "$signal" "$KESTREL_PID"
    wait_kestrel_ended
    expect_same_file "$ROM" "$ORIGINAL"
    expect_equal "$(od -An -tx1 -v -j 5 -N 8 "$(settings_of "$program")" | tr -d ' \n')" \
        "0800000080000000" "range in the settings file"
    expect_equal "$(stat -c %s "$(settings_of "$program")")" 25 "settings file's length"
done
