#!/usr/bin/env bash
# A kept corruption outlives Kestrel and is narrowed down to its one change
# that matters: a stand-in program (a script that records the checksum of
# the file it plays and exits with status 1 when one byte holds one value)
# plays a 64-change run's result; Keep keeps it, a fresh Kestrel on the same
# file applies it from the library, and Narrow down finds the change the
# stand-in notices in 6 answers, each half played as the file then holds it.
# Usage: workbench_narrow.sh KESTREL [SCREENSHOT_FOLDER]
here=$(dirname "$0")
source "$here/lib.sh"
source "$here/kestrel_window.sh"
e2e_begin "$1" "${2:-}"
export XDG_STATE_HOME="$E2E_WORK/state"
kept_folder=$XDG_STATE_HOME/Kestrel/corruptions
WORKBENCH="^Kestrel Workbench"

# 32 pairs 34 12, every 4 bytes from $10; the run below replaces each with
# a value rising from 22136, which changes 64 bytes. The stand-in notices the
# new byte at $44.
pairs=()
for ((k = 0; k < 32; k++)); do pairs+=("$(printf '%x' $((16 + 4 * k)))=3412"); done
new_working_file 256 "${pairs[@]}"
noticed=68
seen=$E2E_WORK/seen
stand_in=$E2E_WORK/stand-in
# stand_in_notices VALUE: the stand-in exits 1 when the byte at $noticed holds VALUE.
stand_in_notices() {
    printf '#!/bin/sh\nbyte=$(od -An -tx1 -j %s -N1 "$1" | tr -d " ")\nstatus=0\n[ "$byte" = %s ] && status=1\necho "$(sha256sum "$1" | cut -c1-64) $status" >>"%s"\nexit $status\n' \
        "$noticed" "$1" "$seen" >"$stand_in"
    chmod +x "$stand_in"
}
seen_lines() { [ -f "$seen" ] && wc -l <"$seen" || echo 0; }
seen_lines_are() { [ "$(seen_lines)" -eq "$1" ]; }
kept_count() { ls "$kept_folder"/*.json 2>/dev/null | wc -l; }
kept_count_is() { [ "$(kept_count)" -eq "$1" ]; }
# The number of bytes where the working file differs from the original.
changed_bytes() { cmp -l "$ROM" "$ORIGINAL" | wc -l; }
# The file holds the noticed change alone (after the last tried half of
# one change, which may be another one).
holds_the_noticed_change_alone() {
    [ "$(changed_bytes)" -eq 1 ] && [ "$(bytes_at "$ROM" "$noticed_hex" 1)" = "$noticed_value" ]
}

program=$(portable_kestrel)

scenario "a run changes 64 bytes; Keep keeps them"
open_kestrel "$program" "$FOLDER"
set_field startField 8
set_field endField 9F
set_field findValueField 4660
set_field replaceValueField 22136
corrupt_menu corrupt
wait_title "$MAIN" "Kestrel - 32 matches!"
expect_equal "$(changed_bytes)" 64 "bytes the run changed"
corrupted=$E2E_WORK/corrupted.bin
cp "$ROM" "$corrupted"
noticed_hex=$(printf '%x' "$noticed")
# The run's values rise from match to match: the stand-in notices this one's.
noticed_value=$(bytes_at "$corrupted" "$noticed_hex" 1)
stand_in_notices "$noticed_value"
focus_window "$MAIN"
keys F2
workbench=$(wait_window "$WORKBENCH")
focus_window "$workbench"
type_text "$stand_in %f"
keys Tab ctrl+shift+k
wait_until "the corruption is kept" kept_count_is 1

scenario "a fresh Kestrel on the restored file applies the kept corruption"
close_window "$MAIN"
wait_kestrel_ended
expect_same_file "$ROM" "$ORIGINAL"
open_kestrel "$program" "$FOLDER"
focus_window "$MAIN"
keys F2
workbench=$(wait_window "$WORKBENCH")
focus_window "$workbench"
# The list of kept corruptions, its first row, Apply.
keys alt+h space alt+y
wait_until "the kept corruption is applied" cmp -s "$ROM" "$corrupted"

scenario "Narrow down finds the noticed change in 6 answers"
focus_window "$workbench"
keys alt+w
for ((answer = 1; answer <= 6; answer++)); do
    wait_until "play $answer" seen_lines_are "$answer"
    read -r sha status <<<"$(tail -1 "$seen")"
    expect_equal "$sha" "$(sha256sum "$ROM" | cut -c1-64)" "the checksum play $answer saw"
    expect_equal "$(changed_bytes)" $((64 >> answer)) "changes the working file holds for play $answer"
    wait_title "$workbench" "Kestrel Workbench - exit status $status"
    [ "$answer" -eq 3 ] && keep_screenshot "$workbench" e2e-workbench.png
    focus_window "$workbench"
    if [ "$status" -eq 1 ]; then keys alt+e; else keys alt+o; fi
done
# One change left: the file holds it alone, and nothing plays any more.
wait_until "the file holds the found change alone" holds_the_noticed_change_alone
sleep 0.5
expect_equal "$(seen_lines)" 6 "plays"
# The log holds the start and the 6 answers, all with one seed.
mapfile -t steps <"$XDG_STATE_HOME/Kestrel/narrowings.log"
expect_equal "${#steps[@]}" 7 "lines in the narrowing log"
expect_equal "$(cut -f3 "$XDG_STATE_HOME/Kestrel/narrowings.log" | sort -u | wc -l)" 1 "seeds in the narrowing log"
expect_equal "$(cut -f5 <<<"${steps[6]}")" "found 0000$(tr a-f A-F <<<"$noticed_hex")" "the log's last step"

scenario "Keep keeps the found change; the close restores the original"
keys ctrl+shift+k
wait_until "the found change is kept" kept_count_is 2
close_window "$MAIN"
wait_kestrel_ended
expect_same_file "$ROM" "$ORIGINAL"
[ -z "$(ls "$FOLDER" | grep -v '^game.bin$')" ] || fail "something was left beside the working file: $(ls "$FOLDER")"
