#!/usr/bin/env bash
# An install into a temporary prefix: the programs, the desktop entry, the
# metainfo, the icons, the manual pages and the completion land in their
# standard places and pass their validators; the installed kestrel runs from
# any folder and keeps its settings in the user's configuration folder;
# the install manifest removes it all again.
# Usage: install.sh KESTREL BUILD_DIR
here=$(dirname "$0")
source "$here/lib.sh"
source "$here/kestrel_window.sh"
build=$(readlink -f "$2")
e2e_begin "$1"

prefix=$E2E_WORK/prefix
scenario "cmake --install into a prefix"
cmake --install "$build" --prefix "$prefix" >"$E2E_WORK/install.log" 2>&1 || fail "install failed: $(cat "$E2E_WORK/install.log")"
cp "$build/install_manifest.txt" "$E2E_WORK/manifest.txt"
for program in kestrel kestrel-batch; do
    [ -x "$prefix/bin/$program" ] || fail "no $program in bin/"
done
desktop=$prefix/share/applications/kestrel.desktop
[ -f "$desktop" ] || fail "no desktop entry in share/applications"
validation=$(desktop-file-validate "$desktop" 2>&1) || fail "the desktop entry is not valid: $validation"
[ -z "$validation" ] || fail "desktop-file-validate has remarks: $validation"
grep -qx 'Categories=Utility;' "$desktop" || fail "the desktop entry is not in the Utility category"
grep -qx 'Exec=kestrel %f' "$desktop" || fail "the desktop entry does not start kestrel with the file"
grep -qx 'Icon=kestrel' "$desktop" || fail "the desktop entry names no kestrel icon"

scenario "the desktop entry offers Kestrel for ROM types the MIME database knows"
mime_types=$(sed -n 's/^MimeType=//p' "$desktop" | tr ';' '\n' | sed '/^$/d')
expect_equal "$(wc -l <<<"$mime_types")" 13 "number of MIME types"
for type in $mime_types; do
    [ -f "/usr/share/mime/$type.xml" ] || fail "the MIME database knows no $type"
done
for type in vnd.nintendo.snes.rom x-nes-rom x-gba-rom x-genesis-rom x-n64-rom; do
    grep -qx "application/$type" <<<"$mime_types" || fail "application/$type is not offered"
done

scenario "the metainfo is valid and names the entry, the licence and a screenshot"
metainfo=$prefix/share/metainfo/io.github.kestrel_rom.Kestrel.metainfo.xml
[ -f "$metainfo" ] || fail "no metainfo in share/metainfo"
appstreamcli validate --no-net "$metainfo" >"$E2E_WORK/appstream.log" 2>&1 ||
    fail "the metainfo is not valid: $(cat "$E2E_WORK/appstream.log")"
grep -q '<launchable type="desktop-id">kestrel.desktop</launchable>' "$metainfo" || fail "the metainfo does not name kestrel.desktop"
grep -q '<category>Utility</category>' "$metainfo" || fail "the metainfo is not in the Utility category"
grep -q '<project_license>MIT</project_license>' "$metainfo" || fail "the metainfo names no MIT licence"
grep -q '<screenshot type="default">' "$metainfo" || fail "the metainfo has no screenshot"

scenario "the icons: every size and a scalable one, the same drawing"
for size in 16 22 24 32 48 64 128 256; do
    icon=$prefix/share/icons/hicolor/${size}x${size}/apps/kestrel.png
    [ -f "$icon" ] || fail "no ${size}x${size} icon"
    expect_equal "$(identify -format '%wx%h' "$icon")" "${size}x${size}" "size of $icon"
done
svg=$prefix/share/icons/hicolor/scalable/apps/kestrel.svg
[ -f "$svg" ] || fail "no scalable icon"
grep -q 'viewBox="0 0 64 64"' "$svg" || fail "the scalable icon has no 64 x 64 view box"
# Each picture is the same tile, wing and bits: the tile's colour fills the
# same share of each, whatever the size.
for size in 64 256; do
    icon=$prefix/share/icons/hicolor/${size}x${size}/apps/kestrel.png
    tile=$(convert "$icon" -alpha off -fill black +opaque 'rgb(50,60,100)' -fill white -opaque 'rgb(50,60,100)' \
        -format '%[fx:int(mean*100+.5)]' info:)
    [ "$tile" -ge 40 ] && [ "$tile" -le 70 ] || fail "the ${size} px icon is $tile% tile colour"
done

scenario "the manual pages render without warnings"
for page in kestrel kestrel-batch; do
    file=$prefix/share/man/man1/$page.1.gz
    [ -f "$file" ] || fail "no manual page $page(1)"
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$file" 2>&1 >"$E2E_WORK/$page.txt")
    [ -z "$warnings" ] || fail "$page(1) renders with warnings: $warnings"
    grep -q "^NAME" "$E2E_WORK/$page.txt" || fail "$page(1) has no NAME section"
    grep -q -- "--version" "$E2E_WORK/$page.txt" || fail "$page(1) does not describe --version"
done
for section in "THE MAIN WINDOW" KEYS ENVIRONMENT SIGNALS "EXIT STATUS" FILES; do
    grep -qx "$section" "$E2E_WORK/kestrel.txt" || fail "kestrel(1) has no $section section"
done
for name in XDG_CONFIG_HOME XDG_STATE_HOME runs.log recovery/ kept/ SIGTERM; do
    grep -q "$name" "$E2E_WORK/kestrel.txt" || fail "kestrel(1) does not mention $name"
done

scenario "the bash completion of kestrel-batch: options, pattern names, files"
completion=$prefix/share/bash-completion/completions/kestrel-batch
[ -f "$completion" ] || fail "no bash completion for kestrel-batch"
completions_of() {
    PATH="$prefix/bin:$PATH" bash -c '
        source /usr/share/bash-completion/bash_completion
        source "$1"; shift
        COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); COMP_LINE="$*"; COMP_POINT=${#COMP_LINE}
        _kestrel_batch
        printf "%s\n" "${COMPREPLY[@]}" | sort' completion "$completion" "$@"
}
if [ -f /usr/share/bash-completion/bash_completion ]; then
    expect_equal "$(completions_of kestrel-batch --pa | tr '\n' ' ')" "--patch --patch-format --pattern " "completing --pa"
    expect_equal "$(completions_of kestrel-batch --pattern s | tr '\n' ' ')" "scramble sloped swap " "completing a pattern"
    expect_equal "$(completions_of kestrel-batch --start '')" "" "completing an address"
    mkdir -p "$E2E_WORK/roms" && : >"$E2E_WORK/roms/game.smc"
    expect_equal "$(cd "$E2E_WORK" && completions_of kestrel-batch --list roms/ga)" "roms/game.smc" "completing a file"
    expect_equal "$(cd "$E2E_WORK" && completions_of kestrel-batch --protect @roms/ga)" "@roms/game.smc" "completing a file of addresses"
else
    e2e_log "bash-completion is not installed: the completion is not tried"
fi
grep -q 'License: MIT' "$prefix/share/doc/kestrel/copyright" || fail "no MIT copyright in share/doc/kestrel"

scenario "the installed kestrel runs from another folder"
new_working_file 256
export PATH="$prefix/bin:$PATH"
open_kestrel kestrel "$FOLDER"
set_field startField 8
close_window "$MAIN"
wait_kestrel_ended
expect_same_file "$ROM" "$ORIGINAL"

scenario "its settings live in the user's configuration folder"
user_settings=$XDG_CONFIG_HOME/Kestrel/Kestrel.ini
[ -f "$user_settings" ] || fail "no settings at $user_settings"
expect_equal "$(stat -c %s "$user_settings")" 25 "settings file's length"
expect_equal "$(od -An -tx1 -v -j 5 -N 4 "$user_settings" | tr -d ' \n')" 08000000 "Start in the settings file"
[ ! -e "$prefix/bin/Kestrel.ini" ] || fail "settings written beside the installed program"
[ ! -e "$FOLDER/Kestrel.ini" ] || fail "settings written into the current folder"

scenario "the install manifest removes every installed file"
xargs -d '\n' rm -f -- <"$E2E_WORK/manifest.txt"
left=$(find "$prefix" -type f)
[ -z "$left" ] || fail "files left after removal: $left"
