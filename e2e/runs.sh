#!/usr/bin/env bash
# Runs from the corrupt menu: a listing run, a run without a list, a
# pattern, Refresh putting the original back, and Save adopting a run's
# output as the new original once the original as loaded is kept.
# Usage: runs.sh KESTREL [SCREENSHOT_FOLDER]
here=$(dirname "$0")
source "$here/lib.sh"
source "$here/kestrel_window.sh"
e2e_begin "$@"
# Save keeps the original as loaded in the state folder's kept/.
export XDG_STATE_HOME="$E2E_WORK/state"
KEPT=$XDG_STATE_HOME/Kestrel/kept

# 34 12 is 4660 stored low byte first. Four stand inside the range $8-$80,
# one beyond it.
program=$(portable_kestrel)
new_working_file 256 10=3412 20=3412 30=3412 40=3412 c0=3412
# Each further replacement is one higher: 22136 ($5678), then $5679...
listing_result=$E2E_WORK/listing-result.bin
make_rom "$listing_result" 256 10=7856 20=7956 30=7a56 40=7b56 c0=3412

open_kestrel "$program" "$FOLDER"

scenario "a range and three values typed, then Corrupt"
run_four_matches
expect_same_file "$ROM" "$listing_result"
list_is_empty && fail "the run listed no replacement"
keep_screenshot "$MAIN" e2e-after-run.png

scenario "Refresh puts the original back"
corrupt_menu refresh
wait_title "$MAIN" "$ROM"
expect_same_file "$ROM" "$ORIGINAL"
wait_until "the list is emptied" list_is_empty

scenario "Corrupt (no list) changes the file and lists nothing"
corrupt_menu no-list
wait_title "$MAIN" "Kestrel - 4 matches!"
expect_same_file "$ROM" "$listing_result"
list_is_empty || fail "a run without a list shows rows"

scenario "a pattern overwrites the range only"
corrupt_menu sloped
corrupt_menu corrupt
wait_title "$MAIN" "Kestrel - Pattern Completed!"
expect_equal "$(bytes_at "$ROM" 0 8)" "$(bytes_at "$ORIGINAL" 0 8)" "bytes before the range"
expect_equal "$(bytes_at "$ROM" 80 128)" "$(bytes_at "$ORIGINAL" 80 128)" "bytes after the range"
[ "$(bytes_at "$ROM" 8 120)" != "$(bytes_at "$ORIGINAL" 8 120)" ] || fail "the pattern changed nothing"
corrupt_menu none

scenario "Save adopts the run's output; runs and the close start from it"
corrupt_menu corrupt
wait_title "$MAIN" "Kestrel - 4 matches!"
expect_same_file "$ROM" "$listing_result"
corrupt_menu save
# The original as loaded is kept before Save gives it up.
an_original_kept() { compgen -G "$KEPT/*" >/dev/null; }
wait_until "the original is kept" an_original_kept
kept=("$KEPT"/*)
expect_equal "${#kept[@]}" 1 "originals kept"
expect_same_file "${kept[0]}" "$ORIGINAL"
corrupt_menu refresh
wait_title "$MAIN" "$ROM"
expect_same_file "$ROM" "$listing_result"
# The adopted image holds no 34 12 inside the range any more.
corrupt_menu corrupt
wait_title "$MAIN" "Kestrel - 0 matches!"
close_window "$MAIN"
wait_kestrel_ended
expect_same_file "$ROM" "$listing_result"
