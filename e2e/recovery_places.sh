#!/usr/bin/env bash
# The recovery copy when the state folder cannot take it: the copy goes to
# the next place that can, and after a kill -9 the next start finds it there
# and puts the original back.
# Usage: recovery_places.sh KESTREL [SCREENSHOT_FOLDER]
here=$(dirname "$0")
source "$here/lib.sh"
source "$here/kestrel_window.sh"
e2e_begin "$@"

program=$(portable_kestrel)

# A file standing where a place's folder should be blocks that place.
blocked() {
    printf 'x' >"$E2E_WORK/$1"
    printf '%s\n' "$E2E_WORK/$1"
}
export XDG_STATE_HOME
XDG_STATE_HOME=$(blocked state-file)

sessions_of() { ls -d "$1/$2"-* 2>/dev/null || true; }

# killed_with_its_copy_in FOLDER: Kestrel open after a run, with its copy in
# FOLDER and no word of a missing one, then killed outright.
killed_with_its_copy_in() {
    open_after_four_matches "$program"
    [ -n "$(sessions_of "$1" "$KESTREL_PID")" ] || fail "no recovery copy of this Kestrel in $1"
    [ -n "$(find_window '^Kestrel: No Recovery Copy$' || true)" ] && fail "told of no recovery copy"
    KILLED=$KESTREL_PID
    kill -KILL "$KESTREL_PID"
    wait_kestrel_ended 137
    if cmp -s "$ROM" "$ORIGINAL"; then fail "the kill left the original in place"; fi
}

# original_back_from FOLDER: the next start puts the original back before
# the chooser shows, and the killed Kestrel's copy is gone from FOLDER.
original_back_from() {
    start_kestrel "$program" "$FOLDER"
    CHOOSER=$(wait_window '^Open$')
    expect_same_file "$ROM" "$ORIGINAL"
    [ -z "$(sessions_of "$1" "$KILLED")" ] || fail "the copy is left in $1"
    click "$CHOOSER" "${CHOOSER_CANCEL[@]}"
    wait_kestrel_ended
}

scenario "the state folder blocked: the copy goes to the cache folder, and a kill loses nothing"
export XDG_CACHE_HOME="$E2E_WORK/cache"
killed_with_its_copy_in "$XDG_CACHE_HOME/Kestrel/recovery"
original_back_from "$XDG_CACHE_HOME/Kestrel/recovery"

# /var/tmp is the machine's own: only this Kestrel's session is looked at.
scenario "the state and cache folders blocked: the copy goes to /var/tmp, and a kill loses nothing"
XDG_CACHE_HOME=$(blocked cache-file)
shared=/var/tmp/kestrel-$(id -u)/recovery
killed_with_its_copy_in "$shared"
original_back_from "$shared"
