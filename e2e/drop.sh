#!/usr/bin/env bash
# A file dragged from another program and dropped onto the chooser: the
# main window opens on that file, Kestrel lives on, and its close puts the
# file back. The drag is a real one between two programs over the X
# server's drag protocol, made by a small drag source (DragSource.cpp) that
# xdotool's pointer leads from its window to the chooser.
# Usage: drop.sh KESTREL DRAG_SOURCE [SCREENSHOT_FOLDER]
here=$(dirname "$0")
source "$here/lib.sh"
source "$here/kestrel_window.sh"
drag_source=$(readlink -f "$2")
e2e_begin "$1" "${3:-}"
[ -x "$drag_source" ] || fail "no drag source at $2"

program=$(portable_kestrel)
# The chooser starts in a folder of its own; the dropped file lies elsewhere,
# with four pairs 34 12 for the run to find.
new_working_file 256
listed=$ROM
listed_original=$ORIGINAL
new_working_file 256 10=3412 20=3412 30=3412 40=3412
dropped=$ROM

# file_locked FILE: true while some process holds the advisory lock that
# Kestrel takes on its working file.
file_locked() { ! flock -n "$1" true; }

# said LINE: the drag source has printed that line.
said() { grep -qx "$1" "$E2E_WORK/drag.out"; }

scenario "a file dropped onto the chooser opens in the main window"
show_chooser "$program" "$(dirname "$listed")"
# The chooser at the top left, the drag source far from it, so that the
# drag has a way to go.
at_place() { [ "$(window_origin "$1")" = "$2 $3" ]; }
xdotool windowmove "$CHOOSER" 40 40
wait_until "the chooser has moved" at_place "$CHOOSER" 40 40

"$drag_source" "$dropped" >"$E2E_WORK/drag.out" 2>"$E2E_WORK/drag.log" &
source_pid=$!
E2E_PIDS+=("$source_pid")
source_window() { xdotool search --onlyvisible --pid "$source_pid" --name '^Drag source$' 2>/dev/null | head -1; }
source_shown() { [ -n "$(source_window)" ]; }
wait_until "the drag source shows" source_shown
src=$(source_window)
xdotool windowmove "$src" 700 500
wait_until "the drag source has moved" at_place "$src" 700 500

# Press in the source, then lead the pointer over the chooser's file list in
# a few steps: each one tells the chooser where the drag is, and the chooser
# answers whether it would take it. The release comes once it has said so.
pointer_to "$src" 80 40
xdotool mousedown 1
wait_until "the drag follows the pointer" said dragging
for spot in "100 100" "200 120" "250 130" "260 140"; do
    pointer_to "$CHOOSER" ${spot% *} ${spot#* }
done
wait_until "the chooser would take the drop" said taken
xdotool mouseup 1

drag_ended() { said accepted || said refused; }
wait_until "the drag ends" drag_ended
said accepted || fail "the drop was refused"
MAIN=$(wait_window '^Kestrel$')
wait_window_gone '^Open$'
kestrel_ended && fail "Kestrel ended after the drop"
wait_until "Kestrel holds the dropped file" file_locked "$dropped"
file_locked "$listed" && fail "Kestrel holds the file the chooser listed"

scenario "a run changes the dropped file, and the close puts it back"
run_four_matches
if cmp -s "$dropped" "$ORIGINAL"; then fail "the run changed nothing"; fi
close_window "$MAIN"
wait_kestrel_ended
expect_same_file "$dropped" "$ORIGINAL"
expect_same_file "$listed" "$listed_original"
