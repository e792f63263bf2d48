# Where a person finds Kestrel's controls and menu items, and the steps a
# person takes with them. Places come from the window's layout in twips
# (15 twips make a pixel), relative to the inside of the window.

# ---- the chooser ("Open", 385 x 275) ----

# The file list fills the right half; its first file sits on its first row.
CHOOSER_FIRST_FILE=(230 10)
CHOOSER_LIST_INSIDE=180x16+196+3
CHOOSER_CANCEL=(192 260)

# ---- the main window ----

# The control panel holds every control; it lies right under the hex editor strip,
# whose height is the line count times 250 twips. The window grows by just
# that height, so the strip's height is the window's inside height less
# its height with 0 lines (313).
MAIN_HEIGHT_WITHOUT_HEX=313

hex_strip_height() {
    local size
    size=$(window_size "$MAIN")
    local height=$((${size#* } - MAIN_HEIGHT_WITHOUT_HEX))
    [ "$height" -ge 0 ] || fail "main window only ${size#* } high"
    printf '%s\n' "$height"
}

# Spots inside the control panel, as "x y" (centres of the controls).
declare -A FRAME_SPOT=(
    [hexMenuButton]="160 10"
    [startField]="124 39"
    [endField]="124 63"
    [corruptMenuButton]="228 63"
    [findValueField]="113 264"
    [replaceValueField]="235 264"
    [extraValuePositionToggle]="59 288"
    [extraValueField]="113 288"
)
# The match list's rows: Courier rows 15 pixels apart, the first centred 88
# pixels down the frame; each row's check box at its left.
LIST_ROW_TOP=88
LIST_ROW_PITCH=15
LIST_TEXT_X=150
LIST_CHECK_X=51

# spot CONTROL: prints "x y" inside the window.
spot() {
    local xy=${FRAME_SPOT[$1]} top
    top=$(hex_strip_height)
    printf '%s %s\n' "${xy% *}" $((${xy#* } + top))
}

click_control() {
    local xy
    xy=$(spot "$1")
    click "$MAIN" ${xy% *} ${xy#* } "${2:-1}"
}

click_row() {
    local top
    top=$(hex_strip_height)
    click "$MAIN" "$LIST_TEXT_X" $((top + LIST_ROW_TOP + LIST_ROW_PITCH * $1))
}

click_row_check() {
    local top
    top=$(hex_strip_height)
    click "$MAIN" "$LIST_CHECK_X" $((top + LIST_ROW_TOP + LIST_ROW_PITCH * $1))
}

# The list's inside, rows only (no frame, no check boxes' column edge).
list_inside() {
    local top
    top=$(hex_strip_height)
    printf '180x150+64+%s\n' $((top + 82))
}

# set_field CONTROL TEXT: click into the field, select what it holds and
# type over it.
set_field() {
    click_control "$1"
    keys End shift+Home
    type_text "$2"
}

# ---- starting and picking ----

chooser_lists_a_file() { [ "$(colours_in "$CHOOSER" "$CHOOSER_LIST_INSIDE")" -gt 1 ]; }

# show_chooser PROGRAM FOLDER: starts Kestrel in FOLDER, which holds just
# the working file, and waits until the chooser lists it. Sets CHOOSER.
show_chooser() {
    start_kestrel "$1" "$2"
    CHOOSER=$(wait_window '^Open$')
    # The list fills in the background; a person waits to see the file.
    wait_until "the chooser lists the file" chooser_lists_a_file
}

# pick_the_file: a double-click on the listed file. Sets MAIN.
pick_the_file() {
    double_click "$CHOOSER" "${CHOOSER_FIRST_FILE[@]}"
    MAIN=$(wait_window '^Kestrel$')
    wait_window_gone '^Open$'
}

# open_kestrel PROGRAM FOLDER: both steps.
open_kestrel() {
    show_chooser "$1" "$2"
    pick_the_file
}

# ---- menus ----

# open_menu_of CONTROL: a press on the image button opens its popup menu.
open_menu_of() {
    local xy count
    xy=$(spot "$1")
    count=$(visible_windows)
    press_and_release "$MAIN" ${xy% *} ${xy#* }
    wait_more_windows_than "$count"
}

# corrupt_menu CHOICE: one choice of the corrupt menu, by the keys a person
# would use: access keys where they are unique, arrows elsewhere.
corrupt_menu() {
    open_menu_of corruptMenuButton
    case "$1" in
        corrupt) keys c ;;
        no-list) keys Down Down Return ;;
        refresh) keys r ;;
        save) keys s ;;
        open) keys Down Down Down Down Down Return ;;  # "&Open" shares its key with "&Options"
        one-byte) keys Down Down Down Down Right Return ;;
        increase) keys Down Down Down Down Right Down Down Return ;;
        none | random | scramble | swap | sloped)
            local -A index=([none]=0 [random]=1 [scramble]=2 [swap]=3 [sloped]=4)
            local -a down=()
            local i
            for ((i = 0; i < ${index[$1]}; i++)); do down+=(Down); done
            keys Down Down Down Down Right Down Right "${down[@]}" Return
            ;;
        *) fail "no corrupt menu choice '$1'" ;;
    esac
}

# hex_menu CHOICE: save-changes, go-to, or lines-N.
hex_menu() {
    open_menu_of hexMenuButton
    case "$1" in
        save-changes) keys s ;;
        go-to) keys g ;;
        lines-*)
            local -A index=([0]=0 [1]=1 [3]=2 [5]=3 [7]=4 [9]=5)
            local -a down=()
            local i
            for ((i = 0; i < ${index[${1#lines-}]}; i++)); do down+=(Down); done
            keys Down Down Down Right Right "${down[@]}" Return
            ;;
        *) fail "no hex editor menu choice '$1'" ;;
    esac
}

# ---- reading the window ----

# The marked pair's colour in the hex window, RGB(255,255,125).
HEX_MARK_COLOUR=255,255,125

hex_marks_shown() {
    local top
    top=$(hex_strip_height)
    [ "$top" -gt 0 ] && [ "$(count_colour "$MAIN" "314x${top}+0+0" "$HEX_MARK_COLOUR")" -gt 0 ]
}

list_is_empty() { [ "$(colours_in "$MAIN" "$(list_inside)")" -eq 1 ]; }

# ---- the working file ----

# new_working_file SIZE [ADDRESS=BYTES ...]: a fresh folder holding only
# game.bin, and a copy of it kept elsewhere. Sets FOLDER, ROM, ORIGINAL.
new_working_file() {
    FOLDER=$(mktemp -d "$E2E_WORK/roms.XXXXXX")
    ROM=$FOLDER/game.bin
    ORIGINAL=$E2E_WORK/original-$(basename "$FOLDER").bin
    make_rom "$ROM" "$@"
    cp "$ROM" "$ORIGINAL"
}

# settings_of PROGRAM: the settings file of a portable copy, beside it.
settings_of() { printf '%s/Kestrel.ini\n' "$(dirname "$1")"; }

# The run most scenarios start from: Start 8, End 80, 4660 replaced by 22136,
# which finds the four pairs 34 12 that new_working_file put at 10, 20, 30, 40.
run_four_matches() {
    set_field startField 8
    set_field endField 80
    set_field findValueField 4660
    set_field replaceValueField 22136
    corrupt_menu corrupt
    wait_title "$MAIN" "Kestrel - 4 matches!"
}

# open_after_four_matches PROGRAM: a fresh working file, PROGRAM opened on it
# with no settings file, and the four-match run done.
open_after_four_matches() {
    new_working_file 256 10=3412 20=3412 30=3412 40=3412
    rm -f "$(settings_of "$1")"
    open_kestrel "$1" "$FOLDER"
    run_four_matches
    if cmp -s "$ROM" "$ORIGINAL"; then fail "the run changed nothing"; fi
}
