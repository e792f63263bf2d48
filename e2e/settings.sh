#!/usr/bin/env bash
# Closing the window: the original file back, the settings written, and
# everything restored at the next start.
# Usage: settings.sh KESTREL [SCREENSHOT_FOLDER]
here=$(dirname "$0")
source "$here/lib.sh"
source "$here/kestrel_window.sh"
e2e_begin "$@"

program=$(portable_kestrel)
settings=$(settings_of "$program")
new_working_file 256 10=3412 20=3412 30=3412 40=3412 c0=3412
# One-byte search for 4660's low byte $34, each replaced by 22136's low
# byte $78, not rising; $34 stands nowhere else in $8-$80.
one_byte_result=$E2E_WORK/one-byte-result.bin
make_rom "$one_byte_result" 256 10=7812 20=7812 30=7812 40=7812 c0=3412

scenario "options, range, values and line count set by hand"
open_kestrel "$program" "$FOLDER"
corrupt_menu one-byte
corrupt_menu increase
hex_menu lines-5
wait_until "the hex window grows" eval '[ "$(hex_strip_height)" -eq 83 ]'
click_control extraValuePositionToggle
set_field startField 8
set_field endField 80
set_field extraValueField 86
set_field findValueField 4660
set_field replaceValueField 22136
corrupt_menu corrupt
wait_title "$MAIN" "Kestrel - 4 matches!"
expect_same_file "$ROM" "$one_byte_result"

scenario "closing the window gives the original back and writes 25 bytes"
close_window "$MAIN"
wait_kestrel_ended
expect_same_file "$ROM" "$ORIGINAL"
# 1-byte on, pattern <None>, Increase off, extra byte before, 5 lines;
# then Start 8, End $80, Value 86, Change 4660, To 22136, little-endian.
expect_equal "$(od -An -tx1 -v "$settings" | tr -d ' \n')" \
    "0100010105""08000000""80000000""56000000""34120000""78560000" "settings file"
cp "$settings" "$E2E_WORK/settings-first.ini"

scenario "the next start restores all of it"
open_kestrel "$program" "$FOLDER"
expect_equal "$(hex_strip_height)" 83 "hex window's height for 5 lines"
# Nothing typed: the restored range, values and options give the same run.
corrupt_menu corrupt
wait_title "$MAIN" "Kestrel - 4 matches!"
expect_same_file "$ROM" "$one_byte_result"
close_window "$MAIN"
wait_kestrel_ended
expect_same_file "$ROM" "$ORIGINAL"
expect_same_file "$settings" "$E2E_WORK/settings-first.ini"
