#!/usr/bin/env bash
# The Workbench with a real emulator from Debian (mednafen): it plays a tiny
# NES image that this scenario makes itself (an iNES header, a few bytes of
# code that draw a checked pattern and loop, and the pattern's tile), its
# window shows more than one colour, and a second play ends the first
# instance before it starts another. Nothing is left beside the image.
# Usage: emulator.sh KESTREL [SCREENSHOT_FOLDER]
here=$(dirname "$0")
source "$here/lib.sh"
source "$here/kestrel_window.sh"
# Emulators live in /usr/games, which is not on root's PATH.
emulator=/usr/games/mednafen
if [ ! -x "$emulator" ]; then
    echo "SKIPPED: the emulator scenario needs mednafen, which is not installed (scripts/setup-deps installs it)" >&2
    exit 77
fi
e2e_begin "$1" "${2:-}"
export XDG_STATE_HOME="$E2E_WORK/state" SDL_AUDIODRIVER=dummy
log=$XDG_STATE_HOME/Kestrel/plays.log

# make_nes FILE: 16 KiB of code (mapper 0), 8 KiB of tiles.
make_nes() {
    local code=(
        78 d8 a2 40 8e 17 40 a2 ff 9a e8 8e 00 20 8e 01 20   # sei cld, APU IRQ off, stack, PPU off
        2c 02 20 10 fb 2c 02 20 10 fb                        # two vertical blanks
        ad 02 20 a9 3f 8d 06 20 a9 00 8d 06 20               # palette at $3F00:
        a9 0f 8d 07 20 a9 30 8d 07 20 a9 16 8d 07 20 a9 12 8d 07 20  # black white red blue
        ad 02 20 a9 20 8d 06 20 a9 00 8d 06 20               # name table at $2000:
        a0 04 a2 00 a9 01 8d 07 20 e8 d0 fa 88 d0 f7         # 1024 times tile 1
        a9 00 8d 05 20 8d 05 20 8d 00 20 a9 0a 8d 01 20      # no scroll, background on
        4c 68 c0                                             # loop: jmp loop
        40                                                   # nmi, irq: rti
    )
    local header=(4e 45 53 1a 01 01 00 00 00 00 00 00 00 00 00 00)
    local tile=(00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 aa 55 aa 55 aa 55 aa 55 f0 f0 f0 f0 0f 0f 0f 0f)
    local vectors=(6b c0 00 c0 6b c0)  # NMI $C06B, RESET $C000, IRQ $C06B
    {
        printf "$(printf '\\x%s' "${header[@]}")"
        printf "$(printf '\\x%s' "${code[@]}")"
        head -c $((16384 - ${#code[@]} - ${#vectors[@]})) /dev/zero
        printf "$(printf '\\x%s' "${vectors[@]}")"
        printf "$(printf '\\x%s' "${tile[@]}")"
        head -c $((8192 - ${#tile[@]})) /dev/zero
    } >"$1"
    [ "$(stat -c %s "$1")" -eq $((16 + 16384 + 8192)) ] || fail "the NES image has $(stat -c %s "$1") bytes"
}

emulator_pids() { pgrep -f "^$emulator " || true; }
emulator_window() {
    local pid
    for pid in $(emulator_pids); do xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -1; done | head -1
}
emulator_window_shown() { [ -n "$(emulator_window)" ]; }
shows_colours() { [ "$(colours_in "$(emulator_window)" 256x200+0+0 2>/dev/null || echo 0)" -gt 1 ]; }
one_emulator_other_than() { local pids; pids=$(emulator_pids); [ -n "$pids" ] && [ "$pids" != "$1" ] && [ "$(wc -w <<<"$pids")" -eq 1 ]; }
no_emulator_runs() { [ -z "$(emulator_pids)" ]; }

FOLDER=$(mktemp -d "$E2E_WORK/roms.XXXXXX")
ROM=$FOLDER/game.nes
make_nes "$ROM"
cp "$ROM" "$E2E_WORK/original.nes"
program=$(portable_kestrel)
open_kestrel "$program" "$FOLDER"

scenario "Play now starts the emulator on the working file, and it draws"
focus_window "$MAIN"
keys F2
workbench=$(wait_window "^Kestrel Workbench")
focus_window "$workbench"
type_text "$emulator -sound 0 -video.fs 0 %f"
keys Tab
focus_window "$MAIN"
keys F5
wait_until "the emulator's window shows" emulator_window_shown
first=$(emulator_pids)
grep -qF -- "$ROM" "/proc/$first/cmdline" || fail "the emulator was not given the working file"
wait_until "the emulator draws more than one colour" shows_colours
keep_screenshot "$(emulator_window)" e2e-emulator.png
wait_title "$workbench" "Kestrel Workbench - still running"

scenario "a second play ends the first instance before it starts again"
focus_window "$MAIN"
keys F5
wait_until "one new emulator runs" one_emulator_other_than "$first"
[ ! -e "/proc/$first" ] || [ "$(cut -d' ' -f3 "/proc/$first/stat")" = Z ] || fail "the first emulator still runs"
wait_until "the second emulator's window shows" emulator_window_shown
mapfile -t lines <"$log"
expect_equal "${#lines[@]}" 1 "lines in the play log while the second play runs"
IFS=$'\t' read -r when sha outcome command <<<"${lines[0]}"
expect_equal "$outcome" "ended by Kestrel" "the first play's outcome"

scenario "the close ends the emulator; nothing is left beside the image"
close_window "$MAIN"
wait_kestrel_ended
wait_until "no emulator is left" no_emulator_runs
expect_same_file "$ROM" "$E2E_WORK/original.nes"
expect_equal "$(ls -A "$FOLDER")" "game.nes" "what the image's folder holds"
