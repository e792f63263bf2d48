#!/usr/bin/env bash
# The run log: runs made in the real window on an X display, then every
# logged kestrel-batch command run by a shell after the close, on the
# working file that the close has put back. Each must write exactly the
# bytes its run wrote.
# Usage: runlog.sh KESTREL KESTREL_BATCH
here=$(dirname "$0")
source "$here/lib.sh"
source "$here/kestrel_window.sh"
batch=$(readlink -f "$2")
[ -x "$batch" ] || { echo "no kestrel-batch at $2" >&2; exit 1; }
e2e_begin "$1"
export XDG_STATE_HOME="$E2E_WORK/state"
log=$XDG_STATE_HOME/Kestrel/runs.log

# Four pairs 34 12 (4660) inside $8-$80; beyond it, one after the byte 56
# at $90 and one by itself.
program=$(portable_kestrel)
new_working_file 256 10=3412 20=3412 30=3412 40=3412 90=563412 c0=3412
open_kestrel "$program" "$FOLDER"

runs=0
# keep_run: the working file as this run left it, before anything else.
keep_run() {
    runs=$((runs + 1))
    cp "$ROM" "$E2E_WORK/ran-$runs.bin"
    cmp -s "$ROM" "$ORIGINAL" && fail "run $runs changed nothing, so its record proves nothing"
    return 0
}

scenario "a listing run, then one with two rows checked"
run_four_matches
keep_run
click_row_check 0
click_row_check 2
corrupt_menu corrupt
wait_title "$MAIN" "Kestrel - 2 matches!"
keep_run

scenario "a run without a list"
corrupt_menu no-list
wait_title "$MAIN" "Kestrel - 4 matches!"
keep_run

scenario "a run with the extra value before the match"
set_field endField A0
set_field extraValueField 86
click_control extraValuePositionToggle
corrupt_menu corrupt
wait_title "$MAIN" "Kestrel - 1 matches!"
keep_run
set_field extraValueField 0
click_control extraValuePositionToggle

# pattern_run PATTERN: from the original again, so each run's end shows.
pattern_run() {
    corrupt_menu refresh
    wait_title "$MAIN" "$ROM"
    corrupt_menu "$1"
    corrupt_menu corrupt
    wait_title "$MAIN" "Kestrel - Pattern Completed!"
    keep_run
}

scenario "Random and Scramble in both modes, Swap"
for pattern in random scramble swap; do pattern_run "$pattern"; done
corrupt_menu one-byte
for pattern in random scramble; do pattern_run "$pattern"; done
close_window "$MAIN"
wait_kestrel_ended
expect_same_file "$ROM" "$ORIGINAL"

scenario "every logged command makes its run's bytes again"
[ -f "$log" ] || fail "no run log at $log"
mapfile -t lines <"$log"
expect_equal "${#lines[@]}" $((2 * runs)) "lines in the run log"
digest=$(sha256sum <"$ORIGINAL" | cut -d' ' -f1)
grep -q -- '--protect 10,30 ' <<<"${lines[3]}" || fail "the second run's protected rows are not in: ${lines[3]}"
for ((k = 1; k <= runs; k++)); do
    comment=${lines[2 * k - 2]}
    command=${lines[2 * k - 1]}
    [[ "$comment" =~ ^#\ [0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9:]{8}[+-][0-9]{2}:[0-9]{2}\ (.*)\ sha256=([0-9a-f]{64})$ ]] ||
        fail "record $k's comment: $comment"
    expect_equal "${BASH_REMATCH[1]}" "$ROM" "record $k's working file"
    expect_equal "${BASH_REMATCH[2]}" "$digest" "record $k's base image digest"
    output=$FOLDER/game.run-$k.bin
    [ ! -e "$output" ] || fail "record $k's OUTPUT exists before its command runs"
    PATH="$(dirname "$batch"):$PATH" sh -c "$command" >/dev/null 2>"$E2E_WORK/batch.err" ||
        fail "record $k's command failed: $command: $(cat "$E2E_WORK/batch.err")"
    expect_same_file "$output" "$E2E_WORK/ran-$k.bin"
done
expect_same_file "$ROM" "$ORIGINAL"
