#!/usr/bin/env bash
# The Workbench plays the working file: a stand-in program (a script that
# records the checksum of the file it is given and exits with a chosen
# status) set up through the real window, played after a run and with F5,
# ended by Kestrel before the next write and at the close; the play log's
# lines and the outcome the Workbench shows.
# Usage: workbench.sh KESTREL [SCREENSHOT_FOLDER]
here=$(dirname "$0")
source "$here/lib.sh"
source "$here/kestrel_window.sh"
e2e_begin "$1" "${2:-}"
export XDG_STATE_HOME="$E2E_WORK/state"
log=$XDG_STATE_HOME/Kestrel/plays.log
WORKBENCH="^Kestrel Workbench"

# The stand-in: records the played file's checksum, then exits with $status
# or, with "wait", stays until it is ended, recording that too.
stand_in=$E2E_WORK/stand-in
seen=$E2E_WORK/seen
stand_in_does() {
    case "$1" in
        wait) printf '#!/bin/sh\nsha256sum "$1" | cut -c1-64 >>"%s"\ntrap '"'"'echo ended >>"%s"; exit 0'"'"' TERM\nwhile :; do sleep 0.05; done\n' "$seen" "$seen" ;;
        *) printf '#!/bin/sh\nsha256sum "$1" | cut -c1-64 >>"%s"\nexit %s\n' "$seen" "$1" ;;
    esac >"$stand_in"
    chmod +x "$stand_in"
}
seen_lines() { [ -f "$seen" ] && wc -l <"$seen" || echo 0; }
seen_more_than() { [ "$(seen_lines)" -gt "$1" ]; }
digest() { sha256sum "$1" | cut -c1-64; }
no_stand_in_runs() { ! pgrep -f "$stand_in" >/dev/null; }

program=$(portable_kestrel)
new_working_file 256 10=3412 20=3412 30=3412 40=3412
open_kestrel "$program" "$FOLDER"

scenario "F2 opens the Workbench; the command and the switch are set there"
stand_in_does 3
focus_window "$MAIN"
keys F2
workbench=$(wait_window "$WORKBENCH")
focus_window "$workbench"
type_text "$stand_in %f"
keys Tab alt+a
settings=$XDG_CONFIG_HOME/Kestrel/Workbench.ini
wait_until "the Workbench keeps its settings" grep -q '^AfterEveryRun=true' "$settings"
grep -qF "Command=$stand_in %f" "$settings" || fail "the command is not in $settings: $(cat "$settings")"

scenario "a run plays the file it wrote; the outcome shows and is logged"
focus_window "$MAIN"
run_four_matches
wait_until "the stand-in played" seen_more_than 0
cmp -s "$ROM" "$ORIGINAL" && fail "the run changed nothing"
expect_equal "$(tail -1 "$seen")" "$(digest "$ROM")" "the played file's checksum"
wait_title "$workbench" "Kestrel Workbench - exit status 3"
mapfile -t lines <"$log"
expect_equal "${#lines[@]}" 1 "lines in the play log"
IFS=$'\t' read -r when sha outcome command <<<"${lines[0]}"
[[ "$when" =~ ^[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9:]{8}[+-][0-9]{2}:[0-9]{2}$ ]] || fail "the play's time: $when"
expect_equal "$sha" "sha256=$(digest "$ROM")" "the logged checksum"
expect_equal "$outcome" "exit status 3" "the logged outcome"
expect_equal "$command" "$stand_in $ROM" "the logged command"

scenario "F5 in the main window plays again; the next run ends that play before it writes"
stand_in_does wait
focus_window "$MAIN"
keys F5
wait_until "the stand-in played again" seen_more_than 1
wait_title "$workbench" "Kestrel Workbench - still running"
played=$(digest "$ROM")
expect_equal "$(tail -1 "$seen")" "$played" "the checksum F5 played"
corrupt_menu refresh
wait_title "$MAIN" "$ROM"
# Refresh wrote the original back only once the play had ended.
expect_equal "$(sed -n 3p "$seen")" "ended" "what the stand-in saw last"
wait_title "$workbench" "Kestrel Workbench - ended by Kestrel"
corrupt_menu no-list
wait_title "$MAIN" "Kestrel - 4 matches!"
wait_until "the run played" seen_more_than 3
wait_title "$workbench" "Kestrel Workbench - still running"

scenario "the close ends the play before it puts the original back"
close_window "$MAIN"
wait_kestrel_ended
expect_same_file "$ROM" "$ORIGINAL"
wait_until "no stand-in is left" no_stand_in_runs
expect_equal "$(tail -1 "$seen")" "ended" "what the stand-in saw last"
mapfile -t lines <"$log"
expect_equal "${#lines[@]}" 3 "lines in the play log"
for k in 1 2; do
    IFS=$'\t' read -r when sha outcome command <<<"${lines[k]}"
    expect_equal "$outcome" "ended by Kestrel" "play $((k + 1))'s logged outcome"
done
[ -z "$(ls "$FOLDER" | grep -v '^game.bin$')" ] || fail "something was left beside the working file: $(ls "$FOLDER")"
