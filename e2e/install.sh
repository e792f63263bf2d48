#!/usr/bin/env bash
# An install into a temporary prefix: the programs, the desktop entry and
# the icons land in their standard places; the installed kestrel runs from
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
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$desktop" || fail "the desktop entry is not valid"
fi
grep -qx 'Exec=kestrel' "$desktop" || fail "the desktop entry does not start kestrel"
grep -qx 'Icon=kestrel' "$desktop" || fail "the desktop entry names no kestrel icon"
for size in 16 32 48 64; do
    icon=$prefix/share/icons/hicolor/${size}x${size}/apps/kestrel.png
    [ -f "$icon" ] || fail "no ${size}x${size} icon"
    expect_equal "$(identify -format '%wx%h' "$icon")" "${size}x${size}" "size of $icon"
done

scenario "the installed kestrel runs from another folder"
new_working_file 256
export PATH="$prefix/bin:$PATH"
open_kestrel kestrel "$FOLDER"
set_field Text1 8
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
