#pragma once
// The error trap every handler carries. A handler's body runs armed; a
// "file already open" failure closes the file slot and runs the body once more
// unarmed, so that a failure then belongs to the calling handler; any other
// failure goes to ReportFailure, which saves the rescue copy, tells the user
// and ends the process.
//
// Usage, one line per handler:
//     trap(handlerName::onExtraValueChanged, [&] { ...body... });
// and for the few handlers that carry no trap of their own:
//     trap.untrapped(handlerName::onPageArrowsStepped, [&] { ...body... });
// with the name from HandlerNames.h.
//
// Which handler an event started directly and which one another handler called
// is worked out by the trap itself: every Trap object shares one count of the
// handlers running now, so the chooser, the start-up and the main window nest
// correctly across their own Trap members.
#include <exception>
#include <functional>
#include <string>

#include "Failure.h"
#include "Session.h"

namespace kestrel {

// Stops every running handler without a report, up to the one the event
// started, which returns quietly.
struct StopHandlers {};

// Thrown once the process has "ended" under a test double, so that nothing
// else of any running handler runs. The real platform never returns from
// ending the process.
struct ProcessEnded : StopHandlers {};

// The chosen file cannot be opened (the user has been told why): the load and
// the chooser's OPEN stop, and the chooser stays open for another choice.
struct BackToChooser : StopHandlers {};

inline constexpr const char* RepairedLine = "Kestrel has repaired your file successfully.";
inline constexpr const char* MayHaveFailedLine = "Kestrel may have failed to repair your file.";

// The text of both failure messages, CR LF line breaks.
std::string FailureMessageText(const std::string& description, const std::string& nameString,
                               const std::string& lastLine);

// What "Small Oops!" says after the blank line, once the rescue copy is saved
// as rescuedTo. "Kestrel has repaired your file successfully." only while the
// working file holds the original (with a line naming the copy when it is
// not "GAME .SMC"); otherwise one line that says the file still holds other
// bytes and where the original is.
std::string RescueLastLines(const WorkingImage& image, const std::string& rescuedTo);

// Code 55: closes the file slot and returns. Anything else: rescue copy,
// message, end of the process; does not return.
void ReportFailure(Session& session, const std::string& nameString, const Failure& failure);

// A request to close from outside (a signal) while "Small Oops!" or "Big
// Oops!" is up ends the process as the message's OK does: the rescue copy is
// written by then, and a close would write over the working file again.
// False, doing nothing, when no failure message is up.
bool EndIfFailureMessageUp(Session& session);

// Ends the process at once (CANCEL, restart, the end of the unload). Only for
// use inside a handler: under a test double it unwinds to the handler the
// event started.
[[noreturn]] void EndProcess(Session& session, int exitCode);

// Any exception as a failure with a description.
Failure AsFailure(const std::exception_ptr& error);

class Trap {
public:
    explicit Trap(Session& session) : session_(session) {}

    // A handler with a trap.
    void operator()(const char* nameString, const std::function<void()>& body);
    // A handler without a trap of its own: called by another handler, its
    // failures are that handler's; started directly by an event, a failure is
    // reported under its own name (no repeat pass) so that none goes unreported.
    void untrapped(const char* nameString, const std::function<void()>& body);

    // Lets the window handle pending events from inside a handler, all but
    // the user's input: no second run or menu action may start inside a
    // running one, while the window still repaints. Handlers
    // those events start count as started by an event, so a failure in them
    // never unwinds through the toolkit's event dispatch; if one of them ended
    // the process, the calling handler stops here too.
    void processPendingEvents();

private:
    Session& session_;
};

}  // namespace kestrel
