/*
 * Splits a play command line into words in one pass, one character at a time, keeping the current
 * word, whether that word has begun and which quote is open. The %f and %% check comes before the
 * quote handling, so it applies inside and outside quotes alike. A trailing backslash or an
 * unclosed quote sets the error and leaves the word list empty; otherwise the last word is flushed
 * at the end.
 */
#include "PlayCommand.h"

namespace kestrel {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

// After a backslash inside double quotes, these lose the backslash.
bool EscapableInDoubleQuotes(char c) { return c == '$' || c == '`' || c == '"' || c == '\\' || c == '\n'; }

}  // namespace

PlayCommandWords SplitPlayCommand(std::string_view line, const std::string& workingFile) {
    PlayCommandWords result;
    std::string word;
    // A word exists once anything of it is seen, so that '' is an empty argument.
    bool inWord = false;
    enum class Quote { None, Single, Double } quote = Quote::None;

    const auto endWord = [&] {
        if (inWord) result.words.push_back(std::move(word));
        word.clear();
        inWord = false;
    };

    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        const bool hasNext = i + 1 < line.size();
        // Because this check comes before the switch, 'a%f' with workingFile "x y" gives the
        // single word "ax y". A lone % or %x falls through and is kept as typed.
        if (c == '%' && hasNext && (line[i + 1] == 'f' || line[i + 1] == '%')) {
            word += line[i + 1] == 'f' ? workingFile : std::string("%");
            inWord = true;
            ++i;
            continue;
        }
        switch (quote) {
        case Quote::Single:
            if (c == '\'')
                quote = Quote::None;
            else
                word += c;
            break;
        case Quote::Double:
            if (c == '"') {
                quote = Quote::None;
            } else if (c == '\\' && hasNext && EscapableInDoubleQuotes(line[i + 1])) {
                // A backslash before a newline drops both characters, so the line is joined. Any
                // other escapable character is kept without its backslash.
                if (line[i + 1] != '\n') word += line[i + 1];
                ++i;
            } else {
                word += c;
            }
            break;
        case Quote::None:
            if (IsBlank(c)) {
                endWord();
            } else if (c == '\'') {
                quote = Quote::Single;
                // Marking the word as begun at the quote is what lets '' or "" give an empty
                // argument.
                inWord = true;
            } else if (c == '"') {
                quote = Quote::Double;
                inWord = true;
            } else if (c == '\\') {
                if (!hasNext) {
                    result.error = "The command ends in a backslash that escapes nothing.";
                    // This break only leaves the switch; the check after the switch ends the loop.
                    break;
                }
                ++i;
                if (line[i] != '\n') {
                    word += line[i];
                    inWord = true;
                }
            } else {
                word += c;
                inWord = true;
            }
            break;
        }
        if (!result.error.empty()) break;
    }
    if (result.error.empty() && quote == Quote::Single) result.error = "The command has a single quote that is never closed.";
    if (result.error.empty() && quote == Quote::Double) result.error = "The command has a double quote that is never closed.";
    // On any error the partly built words are dropped, so a caller never gets a half-split
    // command.
    if (!result.error.empty()) {
        result.words.clear();
        return result;
    }
    // Flushes the last word. If the line ended in a blank, inWord is already false and nothing is
    // added twice.
    endWord();
    return result;
}

}  // namespace kestrel
