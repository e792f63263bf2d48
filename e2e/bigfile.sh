#!/usr/bin/env bash
# A file just over 16 MiB with matches at $10, $FFFFFF and $1000010: the
# last two lie past six hexadecimal digits, the first and last 16 MiB apart.
# Each is counted, protected by its own row and shown and edited at its own
# address.
# Usage: bigfile.sh KESTREL [SCREENSHOT_FOLDER]
here=$(dirname "$0")
source "$here/lib.sh"
source "$here/kestrel_window.sh"
e2e_begin "$@"

# put_byte FILE ADDRESS_HEX BYTE_HEX
put_byte() { printf "\\x$3" | dd of="$1" bs=1 seek=$((16#$2)) conv=notrunc status=none; }
byte_is() { [ "$(bytes_at "$ROM" "$1" 1)" = "$2" ]; }
expect_bytes() {
    local patch
    for patch in "$@"; do
        byte_is "${patch%=*}" "${patch#*=}" || fail "byte \$${patch%=*} is $(bytes_at "$ROM" "${patch%=*}" 1), not ${patch#*=}"
    done
}

FOLDER=$(mktemp -d "$E2E_WORK/roms.XXXXXX")
ROM=$FOLDER/game.bin
ORIGINAL=$E2E_WORK/original.bin
truncate -s $((16#1000020)) "$ROM"
for address in 10 FFFFFF 1000010; do put_byte "$ROM" "$address" 41; done
cp "$ROM" "$ORIGINAL"

# A typed End holds six digits; the stored one may hold more. One-byte
# search, not rising, 3 lines; Start 0, End $1000020, $41 replaced by $42.
program=$(portable_kestrel)
printf '\x01\x00\x01\x00\x03\x00\x00\x00\x00\x20\x00\x00\x01\x00\x00\x00\x00\x41\x00\x00\x00\x42\x00\x00\x00' \
    >"$(settings_of "$program")"
open_kestrel "$program" "$FOLDER"

scenario "each of the three matches is counted and replaced"
corrupt_menu corrupt
wait_title "$MAIN" "Kestrel - 3 matches!"
expect_bytes 10=42 FFFFFF=42 1000010=42

scenario "the row of \$1000010 protects that address, not \$10"
click_row_check 2
corrupt_menu corrupt
wait_title "$MAIN" "Kestrel - 2 matches!"
expect_bytes 10=42 FFFFFF=42 1000010=41

scenario "the row of \$1000010 shows and saves the bytes around it"
corrupt_menu corrupt
wait_title "$MAIN" "Kestrel - 3 matches!"
click_row 2
wait_until "the hex window marks the row's bytes" hex_marks_shown
# Three lines end at the file's last byte, \$100001F: the first pair is \$FFFFF0's.
before=$(file_sum "$ROM")
click "$MAIN" 2 5
keys ctrl+Home
type_text 77
hex_menu save-changes
wait_file_change "$ROM" "$before"
expect_bytes FFFFF0=77 0=00 10=41 1000010=41

close_window "$MAIN"
wait_kestrel_ended
expect_bytes FFFFF0=77 10=41 FFFFFF=41 1000010=41
