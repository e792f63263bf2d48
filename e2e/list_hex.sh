#!/usr/bin/env bash
# The match list and the hex window: the line count, a checked row kept
# out of the next run, overtyping bytes and saving them, Go To.
# Usage: list_hex.sh KESTREL [SCREENSHOT_FOLDER]
here=$(dirname "$0")
source "$here/lib.sh"
source "$here/kestrel_window.sh"
e2e_begin "$@"

program=$(portable_kestrel)
new_working_file 256 10=3412 20=3412 30=3412 40=3412
open_kestrel "$program" "$FOLDER"

scenario "the line count sets the hex window's height"
# Each line is 250 twips; the window grows by the strip's height.
for lines_and_height in 9:150 0:0 3:50; do
    lines=${lines_and_height%:*}
    hex_menu "lines-$lines"
    wait_until "the hex window is ${lines_and_height#*:} pixels high" \
        eval '[ "$(hex_strip_height)" -eq '"${lines_and_height#*:}"' ]'
done

set_field startField 0
set_field endField FF
set_field findValueField 4660
set_field replaceValueField 22136
corrupt_menu corrupt
wait_title "$MAIN" "Kestrel - 4 matches!"

scenario "a row click shows its bytes with the match marked"
hex_marks_shown && fail "the hex window shows marks before any row click"
click_row 1
wait_until "the hex window marks the row's bytes" hex_marks_shown
keep_screenshot "$MAIN" e2e-hex-window.png

scenario "a checked row is left alone by the next run"
check_box_shot() { import -window "$MAIN" -crop "14x14+44+$(($(hex_strip_height) + 81))" +repage "$1"; }
check_box_shot "$E2E_WORK/box-before.png"
click_row_check 0
box_changed() {
    check_box_shot "$E2E_WORK/box-after.png"
    ! compare -metric AE "$E2E_WORK/box-before.png" "$E2E_WORK/box-after.png" null: 2>/dev/null
}
wait_until "row 0 shows a check mark" box_changed
corrupt_menu corrupt
wait_title "$MAIN" "Kestrel - 3 matches!"
protected_result=$E2E_WORK/protected-result.bin
make_rom "$protected_result" 256 10=3412 20=7856 30=7956 40=7a56
expect_same_file "$ROM" "$protected_result"

scenario "overtyped digits saved into the file"
# Row 0 is now \$000020; three lines show \$09 to \$38, so the first pair is \$09.
click_row 0
before=$(file_sum "$ROM")
click "$MAIN" 2 5
keys ctrl+Home
type_text deadbeef
hex_menu save-changes
wait_file_change "$ROM" "$before"
# The save writes the base image with the edit: the run's replacements go.
edited=$E2E_WORK/edited.bin
make_rom "$edited" 256 09=deadbeef 10=3412 20=3412 30=3412 40=3412
expect_same_file "$ROM" "$edited"

scenario "Go To shows any address, read as hexadecimal"
# answer typed : caption shown (at most the last address, \$FF)
strip_shot() { import -window "$MAIN" -crop "314x$(hex_strip_height)+0+0" +repage "$1"; }
strip_changed() { strip_shot "$E2E_WORK/strip-now.png"; ! compare -metric AE "$E2E_WORK/strip-before.png" "$E2E_WORK/strip-now.png" null: 2>/dev/null; }
for answer_and_caption in a0:A0 12G:12 ffffff:FF 0xyz:0; do
    strip_shot "$E2E_WORK/strip-before.png"
    hex_menu go-to
    box=$(wait_window '^Go To$')
    type_text "${answer_and_caption%:*}"
    keys Return
    wait_window_gone '^Go To$'
    wait_title "$MAIN" "${answer_and_caption#*:}"
    wait_until "the hex window shows other bytes" strip_changed
    hex_marks_shown || fail "no marked byte at the address"
done
close_window "$MAIN"
wait_kestrel_ended
expect_same_file "$ROM" "$edited"
