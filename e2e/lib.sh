# Shared helpers for Kestrel's end-to-end scenarios. A scenario file sources
# this, calls e2e_begin with the kestrel executable, and then drives the real
# program on its own Xvfb display through real X input events (XTEST via
# xdotool), checking titles, pixels and the bytes on disk. Nothing here
# reaches inside the process.
#
# Every wait polls with a deadline; nothing relies on a fixed sleep alone.
# Whatever a scenario started (X server, window manager, Kestrel) is ended by
# its process id when the scenario ends, passed or failed.

set -euo pipefail

E2E_WAIT=${E2E_WAIT:-20}      # seconds one wait may take before the scenario fails
E2E_KEY_DELAY=${E2E_KEY_DELAY:-40}  # milliseconds between typed keys

E2E_PIDS=()
E2E_FAILED=0
E2E_SCENARIO=""

# ---- reporting ----

e2e_log() { printf '  %s\n' "$*" >&2; }

fail() {
    printf 'FAIL [%s]: %s\n' "${E2E_SCENARIO:-setup}" "$*" >&2
    E2E_FAILED=1
    if [ -n "${DISPLAY:-}" ] && [ -n "${E2E_WORK:-}" ]; then
        import -window root "$E2E_WORK/failure-screen.png" 2>/dev/null || true
        printf '  screen at failure: %s\n' "$E2E_WORK/failure-screen.png" >&2
    fi
    exit 1
}

scenario() {
    E2E_SCENARIO="$1"
    printf '== %s\n' "$1" >&2
}

# ---- set-up and clean-up ----

# e2e_begin KESTREL_EXECUTABLE [SCREENSHOT_FOLDER]
e2e_begin() {
    e2e_require_display_tools
    E2E_KESTREL=$(readlink -f "$1")
    [ -x "$E2E_KESTREL" ] || { echo "no kestrel executable at $1" >&2; exit 1; }
    E2E_SHOTS=${2:-}
    [ -n "$E2E_SHOTS" ] && mkdir -p "$E2E_SHOTS"
    E2E_WORK=$(mktemp -d "${TMPDIR:-/tmp}/kestrel-e2e.XXXXXX")
    trap e2e_end EXIT
    trap 'exit 130' INT TERM
    # Kestrel must meet a real X server, never the offscreen platform that
    # the unit tests use, and never the user's own configuration.
    unset QT_QPA_PLATFORM WAYLAND_DISPLAY
    export HOME="$E2E_WORK/home" XDG_CONFIG_HOME="$E2E_WORK/config" XDG_RUNTIME_DIR="$E2E_WORK/runtime"
    mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
    chmod 700 "$XDG_RUNTIME_DIR"
    start_display
}

# The scenarios need an X server, a window manager and a way to type and
# click; without them a scenario is skipped (exit 77, which ctest reports as
# skipped), saying what is missing, rather than failed.
E2E_SKIP=77
e2e_require_display_tools() {
    local tool missing=()
    for tool in Xvfb openbox xdotool "$@"; do
        command -v "$tool" >/dev/null 2>&1 || missing+=("$tool")
    done
    if [ ${#missing[@]} -gt 0 ]; then
        printf 'SKIPPED: the end-to-end scenarios need %s, which %s not installed (scripts/setup-deps installs them)\n' \
            "${missing[*]}" "$([ ${#missing[@]} -eq 1 ] && echo is || echo are)" >&2
        exit "$E2E_SKIP"
    fi
}

# e2e_begin_without_display: the work folder, a home of its own and the
# clean-up, for scenarios that start no window.
e2e_begin_without_display() {
    unset DISPLAY WAYLAND_DISPLAY
    E2E_WORK=$(mktemp -d "${TMPDIR:-/tmp}/kestrel-e2e.XXXXXX")
    trap e2e_end EXIT
    trap 'exit 130' INT TERM
    export HOME="$E2E_WORK/home" XDG_CONFIG_HOME="$E2E_WORK/config" XDG_STATE_HOME="$E2E_WORK/state"
    mkdir -p "$HOME" "$XDG_CONFIG_HOME"
}

e2e_end() {
    local status=$?
    local i
    for ((i = ${#E2E_PIDS[@]} - 1; i >= 0; i--)); do
        stop_pid "${E2E_PIDS[$i]}"
    done
    if [ "$status" -eq 0 ] && [ "$E2E_FAILED" -eq 0 ]; then
        rm -rf "$E2E_WORK"
    else
        printf '  kept for inspection: %s\n' "$E2E_WORK" >&2
        [ -f "$E2E_WORK/kestrel.log" ] && sed 's/^/  kestrel: /' "$E2E_WORK/kestrel.log" | tail -20 >&2
    fi
    exit "$status"
}

# Ends one process this scenario started: politely (the X server then
# removes its lock and socket), then for sure.
stop_pid() {
    local pid=$1 n
    kill -0 "$pid" 2>/dev/null || { wait "$pid" 2>/dev/null || true; return 0; }
    kill -TERM "$pid" 2>/dev/null || true
    for ((n = 0; n < 30; n++)); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
}

# An X server of its own, with a window manager, so windows get frames,
# focus and a close action as on a desktop.
start_display() {
    local fdfile="$E2E_WORK/display" n
    # -noreset: the server must not restart when its last client (a probe)
    # leaves, or the next client meets a server in the middle of a reset.
    Xvfb -displayfd 9 -screen 0 1024x768x24 -nolisten tcp -noreset 9>"$fdfile" >"$E2E_WORK/xvfb.log" 2>&1 &
    E2E_PIDS+=($!)
    E2E_XVFB=$!
    for ((n = 0; n < E2E_WAIT * 10; n++)); do
        [ -s "$fdfile" ] && break
        kill -0 "$E2E_XVFB" 2>/dev/null || fail "Xvfb did not start: $(cat "$E2E_WORK/xvfb.log")"
        sleep 0.1
    done
    [ -s "$fdfile" ] || fail "Xvfb gave no display number"
    export DISPLAY=":$(tr -dc '0-9' <"$fdfile")"
    wait_until "the X server answers" x_server_answers
    openbox --sm-disable >"$E2E_WORK/openbox.log" 2>&1 &
    E2E_PIDS+=($!)
    wait_until "the window manager runs" window_manager_runs
}

x_server_answers() { xprop -root >/dev/null 2>&1; }
window_manager_runs() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }

# A portable copy of the program in a folder of its own: its settings file
# lives beside it, so scenarios never share one.
portable_kestrel() {
    local folder="$E2E_WORK/${1:-program}"
    mkdir -p "$folder"
    cp "$E2E_KESTREL" "$folder/kestrel"
    printf '%s\n' "$folder/kestrel"
}

# start_kestrel EXECUTABLE CURRENT_FOLDER [ARGUMENTS...]: the chooser starts
# in that folder. Sets KESTREL_PID.
start_kestrel() {
    local program=$1 folder=$2
    shift 2
    (cd "$folder" && exec "$program" "$@") >>"$E2E_WORK/kestrel.log" 2>&1 &
    KESTREL_PID=$!
    E2E_PIDS+=("$KESTREL_PID")
}


# wait_kestrel_ended [STATUS]: waits for Kestrel to end by itself, with that
# exit status (0 unless given).
wait_kestrel_ended() {
    wait_until "Kestrel ends" kestrel_ended
    local status=0
    wait "$KESTREL_PID" 2>/dev/null || status=$?
    expect_equal "$status" "${1:-0}" "Kestrel's exit status"
}
# A process that has ended but is not yet reaped counts as ended.
kestrel_ended() {
    local stat
    stat=$(cat "/proc/$KESTREL_PID/stat" 2>/dev/null) || return 0
    stat=${stat##*) }
    [ "${stat:0:1}" = Z ]
}

# ---- waiting ----

# wait_until DESCRIPTION COMMAND [ARGS...]: polls until the command succeeds.
wait_until() {
    local what=$1 deadline
    shift
    deadline=$((SECONDS + E2E_WAIT))
    until "$@"; do
        [ "$SECONDS" -lt "$deadline" ] || fail "timed out waiting until $what"
        sleep 0.1
    done
}

# find_window TITLE_REGEX: prints the id of a visible window of Kestrel's
# with that title, or fails quietly.
find_window() {
    xdotool search --all --onlyvisible --pid "$KESTREL_PID" --name "$1" 2>/dev/null | head -1
}

# wait_window TITLE_REGEX: waits for such a window and prints its id.
wait_window() {
    local regex=$1 id="" deadline=$((SECONDS + E2E_WAIT))
    while [ -z "$id" ]; do
        id=$(find_window "$regex" || true)
        [ -n "$id" ] && break
        if kestrel_ended; then fail "Kestrel ended while waiting for a window titled /$regex/"; fi
        [ "$SECONDS" -lt "$deadline" ] || fail "no window titled /$regex/ appeared"
        sleep 0.1
    done
    printf '%s\n' "$id"
}

window_gone() { [ -z "$(find_window "$1" || true)" ]; }
wait_window_gone() { wait_until "the window /$1/ is gone" window_gone "$1"; }

title_of() { xdotool getwindowname "$1" 2>/dev/null || true; }
title_is() { [ "$(title_of "$1")" = "$2" ]; }

# wait_title WINDOW EXACT_TITLE
wait_title() {
    local id=$1 want=$2 deadline=$((SECONDS + E2E_WAIT))
    until title_is "$id" "$want"; do
        [ "$SECONDS" -lt "$deadline" ] || fail "window title is '$(title_of "$id")', expected '$want'"
        if kestrel_ended; then fail "Kestrel ended while waiting for the title '$want'"; fi
        sleep 0.1
    done
}

file_sum() { if [ -f "$1" ]; then md5sum <"$1"; else echo "no file"; fi; }
file_differs_from_sum() { [ "$(file_sum "$1")" != "$2" ]; }

# wait_file_change FILE SUM_BEFORE: waits until the file's content is no
# longer the one summed before.
wait_file_change() {
    wait_until "$1 changes" file_differs_from_sum "$1" "$2"
}

# Number of visible windows of Kestrel's: popup menus and dialogs count too.
visible_windows() { xdotool search --onlyvisible --pid "$KESTREL_PID" 2>/dev/null | wc -l; }
more_windows_than() { [ "$(visible_windows)" -gt "$1" ]; }
wait_more_windows_than() { wait_until "a window more than $1 shows" more_windows_than "$1"; }

# ---- input ----

# window_origin WINDOW: "X Y" of its inside's top left corner on the screen.
window_origin() {
    xwininfo -id "$1" | awk '/Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {y=$4} END {print x, y}'
}

pointer_is_at() { [ "$(xdotool getmouselocation | cut -d' ' -f1-2)" = "x:$1 y:$2" ]; }

# pointer_to WINDOW X Y: moves the pointer there and waits until it is there
# (xdotool's own --sync waits forever when the pointer is there already).
pointer_to() {
    local origin x y
    origin=$(window_origin "$1")
    x=$((${origin% *} + $2))
    y=$((${origin#* } + $3))
    xdotool mousemove "$x" "$y"
    wait_until "the pointer reaches $x,$y" pointer_is_at "$x" "$y"
}

# click WINDOW X Y [BUTTON]: a click at a spot of the window's inside.
click() {
    pointer_to "$1" "$2" "$3"
    xdotool click "${4:-1}"
}

double_click() {
    pointer_to "$1" "$2" "$3"
    xdotool click --repeat 2 --delay 80 1
}

# press_and_release WINDOW X Y: a press that opens a popup menu, then the
# release, as a person presses an image button.
press_and_release() {
    pointer_to "$1" "$2" "$3"
    xdotool mousedown 1
    xdotool mouseup 1
}

keys() { xdotool key --clearmodifiers --delay "$E2E_KEY_DELAY" "$@"; }
type_text() { xdotool type --clearmodifiers --delay "$E2E_KEY_DELAY" "$1"; }

# focus_window WINDOW: the window manager activates it, as a click on its
# frame would.
focus_window() {
    xdotool windowactivate "$1"
    wait_until "window $1 has the focus" window_has_focus "$1"
}
window_has_focus() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ]; }

# close_window WINDOW: the window manager's close (Alt+F4), as a person
# closes a window on the desktop. A press that the window manager did not
# act on (rare, on a loaded machine) is pressed again, as a person would.
close_window() {
    local try deadline
    for try in 1 2 3; do
        focus_window "$1"
        keys alt+F4
        deadline=$((SECONDS + 5))
        while [ "$SECONDS" -lt "$deadline" ]; do
            window_shown "$1" || return 0
            sleep 0.1
        done
        e2e_log "window $1 still open after Alt+F4 ($try)"
    done
    fail "Alt+F4 did not close window $1"
}
window_shown() { xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }

# ---- what a person sees ----

# screenshot WINDOW FILE: the window with its frame.
screenshot() { import -frame -window "$1" "$2"; }

# keep_screenshot WINDOW NAME: a picture for the README, when asked for.
keep_screenshot() {
    [ -n "$E2E_SHOTS" ] || return 0
    screenshot "$1" "$E2E_SHOTS/$2"
}

# colours_in WINDOW WIDTHxHEIGHT+X+Y: the number of distinct colours inside
# that part of the window's inside.
colours_in() {
    local shot="$E2E_WORK/region.png"
    import -window "$1" -crop "$2" +repage "$shot"
    convert "$shot" -unique-colors -format '%w' info:
}

# count_colour WINDOW GEOMETRY R,G,B: how many pixels of that colour the part holds.
count_colour() {
    local shot="$E2E_WORK/count.png"
    import -window "$1" -crop "$2" +repage "$shot"
    convert "$shot" -depth 8 -fill black +opaque "rgb($3)" -fill white -opaque "rgb($3)" \
        -format '%[fx:int(mean*w*h+.5)]' info:
}

# window_size WINDOW: "WIDTH HEIGHT" of its inside.
window_size() {
    xwininfo -id "$1" | awk '/^  Width:/ {w=$2} /^  Height:/ {h=$2} END {print w, h}'
}

# ---- the working file ----

# make_rom FILE SIZE [ADDRESS_HEX=BYTES_HEX ...]: a file whose bytes climb
# by 37 from 11, a sequence in which no 34 12 pair occurs by itself, with
# the given bytes put at the given addresses.
make_rom() {
    local file=$1 size=$2 i patch address bytes
    shift 2
    local -a rom=()
    for ((i = 0; i < size; i++)); do rom[i]=$(((i * 37 + 11) & 255)); done
    for patch in "$@"; do
        address=$((16#${patch%%=*}))
        bytes=${patch#*=}
        for ((i = 0; i < ${#bytes}; i += 2)); do
            rom[address + i / 2]=$((16#${bytes:i:2}))
        done
    done
    local format=""
    for ((i = 0; i < size; i++)); do format+=$(printf '\\x%02x' "${rom[i]}"); done
    printf "$format" >"$file"
}

# bytes_at FILE ADDRESS_HEX COUNT: those bytes as lower-case hex digits.
bytes_at() { od -An -tx1 -v -j $((16#$2)) -N "$3" "$1" | tr -d ' \n'; }

expect_same_file() {
    cmp -s "$1" "$2" || fail "$1 differs from $2: $(cmp "$1" "$2" 2>&1 | head -1)"
}

expect_equal() {
    [ "$1" = "$2" ] || fail "$3: got '$1', expected '$2'"
}
