#!/usr/bin/env bash
# Ending Kestrel from outside after a run, as a logout, kill or a stray
# timer signal would: the working file gets its original back and the
# settings are written, as when the window is closed. A broken pipe does not
# end it at all.
# Usage: signals.sh KESTREL [SCREENSHOT_FOLDER]
here=$(dirname "$0")
source "$here/lib.sh"
source "$here/kestrel_window.sh"
e2e_begin "$@"

program=$(portable_kestrel)
for signal in TERM HUP INT QUIT USR1 USR2 ALRM; do
    scenario "SIG$signal after a run"
    open_after_four_matches "$program"

    kill -s "$signal" "$KESTREL_PID"
    wait_kestrel_ended
    expect_same_file "$ROM" "$ORIGINAL"
    expect_equal "$(od -An -tx1 -v -j 5 -N 8 "$(settings_of "$program")" | tr -d ' \n')" \
        "0800000080000000" "range in the settings file"
    expect_equal "$(stat -c %s "$(settings_of "$program")")" 25 "settings file's length"
done

scenario "SIGPIPE is ignored"
open_after_four_matches "$program"
kill -s PIPE "$KESTREL_PID"
# Still working: Refresh after the signal is carried out.
corrupt_menu refresh
wait_title "$MAIN" "$ROM"
expect_same_file "$ROM" "$ORIGINAL"
close_window "$MAIN"
wait_kestrel_ended
