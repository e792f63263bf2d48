#pragma once
// What Kestrel asks of the desktop beyond its own windows: message boxes, a
// question with buttons, the input box, ending this process and starting a
// new one. The real platform
// uses Qt dialogs and ends at once; tests put in a recording double.
#include <cstddef>
#include <string>
#include <vector>

namespace kestrel {

enum class MessageIcon { None, Information, Warning, Critical };

class Platform {
public:
    virtual ~Platform() = default;
    virtual void showMessage(const std::string& text, const std::string& title, MessageIcon icon) = 0;
    // Asks with one button per choice (an & marks its key) and returns the
    // index of the one chosen. The last choice is the one that changes
    // nothing: it is the default, and Escape or closing the box answers it.
    virtual std::size_t askChoice(const std::string& text, const std::string& title,
                                  const std::vector<std::string>& choices) = 0;
    // The typed answer, or "" when the box is cancelled.
    virtual std::string inputBox(const std::string& prompt, const std::string& title,
                                 const std::string& defaultText) = 0;
    // Ends the process at once: nothing else runs, no close handling. The real
    // platform never returns; a test double records it and returns, and the
    // trap then unwinds the handler so that nothing after it runs either.
    virtual void endProcess(int exitCode) = 0;
    // Starts the program's own executable as a new process (detached).
    virtual void startNewInstance() = 0;
    // True once endProcess has been called (only a double ever gets to answer).
    virtual bool hasEnded() const = 0;
};

}  // namespace kestrel
