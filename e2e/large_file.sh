#!/usr/bin/env bash
# A 64 MiB working file through twenty runs of every kind: the real
# program's peak memory stays within twice the file's size and 48 MiB, and
# stops growing once each kind of run has been made; every run starts from
# the original, and Refresh and the close put it back exactly.
# Usage: large_file.sh KESTREL [SCREENSHOT_FOLDER]
here=$(dirname "$0")
source "$here/lib.sh"
source "$here/kestrel_window.sh"
e2e_begin "$@"

program=$(portable_kestrel)
FOLDER=$(mktemp -d "$E2E_WORK/roms.XXXXXX")
ROM=$FOLDER/game.bin
ORIGINAL=$E2E_WORK/original.bin
# Bytes 0 to 127, so that a one-byte search for 65 ("A") finds about 131,000
# occurrences over the range's 16 MiB: more than a run lists.
head -c 64M /dev/urandom | tr '\200-\377' '\000-\177' >"$ROM"
cp "$ROM" "$ORIGINAL"
size_kib=$((64 * 1024))
limit_kib=$((2 * size_kib + 48 * 1024))
# Occurrences from address 2 (a run leaves the first two bytes alone) up to
# End - 1 = FFFFFE.
matches=$(head -c $((16#FFFFFF)) "$ROM" | tail -c +3 | tr -cd 'A' | wc -c)

# The bytes from address 1000000 on, which no run over 0 to FFFFFF touches.
beyond_range() { tail -c +$((16#1000001)) "$1" | md5sum; }
original_beyond=$(beyond_range "$ORIGINAL")

peak_kib() { awk '/^VmHWM:/ { print $2 }' "/proc/$KESTREL_PID/status"; }

# Opened the way a file manager opens it: the main window alone is measured.
# (Through the chooser, the locale's collation data that sorts its list stays
# mapped too: about 3 MiB more, whatever the file's size.)
start_kestrel "$program" "$FOLDER" game.bin
MAIN=$(wait_window '^Kestrel$')
set_field startField 0
set_field endField FFFFFF
set_field findValueField 65
set_field replaceValueField 66
corrupt_menu one-byte
after_open=$(peak_kib)

scenario "twenty runs: listing, Random, without a list, Scramble in turn"
after_first_round=0
for ((run = 1; run <= 20; run++)); do
    # Titles alternate between a count and the pattern's words, so each
    # wait sees its own run finish.
    case $((run % 4)) in
        1) corrupt_menu none; corrupt_menu corrupt; wait_title "$MAIN" "Kestrel - $matches matches!" ;;
        2) corrupt_menu random; corrupt_menu corrupt; wait_title "$MAIN" "Kestrel - Pattern Completed!" ;;
        3) corrupt_menu none; corrupt_menu no-list; wait_title "$MAIN" "Kestrel - $matches matches!" ;;
        0) corrupt_menu scramble; corrupt_menu corrupt; wait_title "$MAIN" "Kestrel - Pattern Completed!" ;;
    esac
    # Outside the range nothing changes, whatever the run.
    expect_equal "$(beyond_range "$ROM")" "$original_beyond" "the bytes beyond the range after run $run"
    [ "$run" -eq 4 ] && after_first_round=$(peak_kib)
done
peak=$(peak_kib)
e2e_log "peak memory: $((after_open / 1024)) MiB after the open, $((after_first_round / 1024)) MiB after one run of each kind, $((peak / 1024)) MiB after 20; limit $((limit_kib / 1024)) MiB"
[ "$peak" -le "$limit_kib" ] || fail "peak memory ${peak} KiB is above ${limit_kib} KiB"
[ "$peak" -le $((after_first_round + 2048)) ] || fail "peak memory grew from ${after_first_round} KiB to ${peak} KiB over the runs"

scenario "Refresh and the close put the original back exactly"
corrupt_menu refresh
wait_title "$MAIN" "$ROM"
expect_same_file "$ROM" "$ORIGINAL"
corrupt_menu none
corrupt_menu corrupt
wait_title "$MAIN" "Kestrel - $matches matches!"
close_window "$MAIN"
wait_kestrel_ended
expect_same_file "$ROM" "$ORIGINAL"
