# Reading and answering Kestrel's message boxes as a person does. Needs
# xclip beside the tools lib.sh uses.

# message_text WINDOW: the text of a message box, selected and copied as a
# person would: a click into the text, select all, copy.
message_text() {
    focus_window "$1"
    click "$1" 120 18
    keys ctrl+a ctrl+c
    wait_until "the message is copied" clipboard_filled
    xclip -o -selection clipboard
}
clipboard_filled() { [ -n "$(xclip -o -selection clipboard 2>/dev/null)" ]; }

# expect_message WINDOW TEXT: the box says TEXT (among its other lines).
expect_message() {
    local text
    text=$(message_text "$1")
    grep -qF -- "$2" <<<"$text" || fail "the message lacks '$2'; it says: $text"
}

# expect_no_message_line WINDOW TEXT: the box does not say TEXT.
expect_no_message_line() {
    local text
    text=$(message_text "$1")
    grep -qF -- "$2" <<<"$text" && fail "the message says '$2': $text"
    return 0
}

# answer WINDOW: OK, as a person presses Enter.
answer() {
    focus_window "$1"
    keys Return
    wait_window_gone "^$(title_of "$1")\$"
}
