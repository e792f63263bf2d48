/*
 * Turns any exception a handler throws into a Failure and reports it. A file-already-open failure
 * only closes the file slot. Any other failure saves a rescue copy when an image is loaded, shows
 * one of two messages and ends the process. Traps nest: depth_ counts the traps now running, and
 * only the outermost one reports a failure from the unarmed second run or swallows ProcessEnded;
 * inner ones pass both on to the trap around them.
 */
#include "Trap.h"

#include <new>

namespace kestrel {

std::string FailureMessageText(const std::string& description, const std::string& nameString,
                               const std::string& lastLine) {
    return "A \"" + description + "\" error has occured in \"" + nameString + "\".\r\n\r\n" + lastLine;
}

void ReportFailure(Module1& module, const std::string& nameString, const Failure& failure) {
    WorkingImage& image = module.image;
    // A file-already-open failure is not reported: the slot is closed and control goes back to the
    // trap, which runs the body again.
    if (failure.code() == Failure::FileAlreadyOpen) {
        image.slot.close();
        return;
    }
    try {
        image.slot.close();
        // Before any image was loaded there is nothing to rescue, and an empty
        // "rescue" file would only confuse.
        if (!image.RomImage.empty()) image.WriteRescueCopy();
        module.platform.showMessage(
            FailureMessageText(failure.description(), nameString, "Kestrel has repaired your file successfully."),
            "Small Oops!", MessageIcon::Warning);
    } catch (const Failure& rescueFailure) {
        image.slot.close();
        module.platform.showMessage(
            FailureMessageText(rescueFailure.description(), nameString, "Kestrel may have failed to repair your file."),
            "Big Oops!", MessageIcon::Critical);
    }
    module.platform.endProcess(1);
    // endProcess can return, so ProcessEnded is thrown to stop the rest of the handler.
    throw ProcessEnded{};
}

Failure AsFailure(const std::exception_ptr& error) {
    try {
        // Rethrowing is the only way to learn the type held in an exception_ptr; a what() text is
        // kept as the description.
        std::rethrow_exception(error);
    } catch (const Failure& f) {
        return f;
    } catch (const std::bad_alloc&) {
        return Failure(7, "Out of memory");
    } catch (const std::exception& e) {
        return Failure(Failure::InvalidValue, e.what());
    } catch (...) {
        return Failure(Failure::InvalidValue, "Unknown failure");
    }
}

void Trap::report(const char* nameString, const Failure& failure) {
    ReportFailure(module_, nameString, failure);
}

void Trap::operator()(const char* nameString, const std::function<void()>& body) {
    if (module_.platform.hasEnded()) return;  // an ended process runs nothing
    struct Depth {
        int& d;
        // The parameter shadows the member: ++d bumps depth_ through the parameter and the member
        // binds to it, and the destructor undoes this on return or throw.
        explicit Depth(int& d) : d(++d) {}
        ~Depth() { --d; }
    } depth(depth_);
    // Taken after the increment, so the first trap on the stack sees 1.
    const bool outermost = depth_ == 1;
    try {
        try {
            body();
            return;
        } catch (const ProcessEnded&) {
            // Passes the inner handlers to the outer catch, which swallows it only in the
            // outermost trap.
            throw;
        } catch (...) {
            // For any code but file-already-open, report throws ProcessEnded, which the outer
            // catch takes; only that one code falls through to the repeat pass.
            const Failure failure = AsFailure(std::current_exception());
            report(nameString, failure);  // returns only for code 55
        }
        // The repeat pass, unarmed: a failure here is the caller's.
        try {
            body();
        } catch (const ProcessEnded&) {
            throw;
        } catch (...) {
            // In a nested trap the failure goes on to the enclosing trap.
            if (!outermost) throw;
            // The outermost trap has no trap around it to take the failure, so it reports it
            // itself.
            report(nameString, AsFailure(std::current_exception()));
        }
    } catch (const ProcessEnded&) {
        if (!outermost) throw;
    }
}

void Trap::untrapped(const char* nameString, const std::function<void()>& body) {
    // Inside a running trap the body runs bare, so its failures reach that trap; at depth zero it
    // gets a trap of its own.
    if (depth_ > 0) {
        body();
        return;
    }
    (*this)(nameString, body);
}

}  // namespace kestrel
