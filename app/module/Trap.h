#pragma once
// The error trap every handler carries. A handler's body runs armed; a
// "file already open" failure closes the file slot and runs the body once more
// unarmed (a failure then belongs to the calling handler); any other failure
// goes to ReportFailure, which saves the rescue copy, tells the user and ends
// the process.
//
// Usage, one line per handler:
//     trap("Text3_Change", [&] { ...body... });
#include <exception>
#include <functional>
#include <string>

#include "Failure.h"
#include "Module1.h"

namespace kestrel {

// Thrown after the process has "ended" under a test double, so that nothing
// else of the handler runs; the outermost trap swallows it.
struct ProcessEnded {};

// Builds the text of both failure messages.
std::string FailureMessageText(const std::string& description, const std::string& nameString,
                               const std::string& lastLine);

// Rescue copy, message, end. Returns only for code 55 (after closing the slot).
void ReportFailure(Module1& module, const std::string& nameString, const Failure& failure);

class Trap {
public:
    explicit Trap(Module1& module) : module_(module) {}

    // A handler with a trap.
    void operator()(const char* nameString, const std::function<void()>& body);
    // A handler without a trap of its own: its failures belong to the handler
    // that called it; started directly by an event, they are reported under
    // its own name so that none goes unreported.
    void untrapped(const char* nameString, const std::function<void()>& body);

    Module1& module() { return module_; }

private:
    void report(const char* nameString, const Failure& failure);
    Module1& module_;
    int depth_ = 0;
};

// Any exception as a failure with a description.
Failure AsFailure(const std::exception_ptr& error);

}  // namespace kestrel
