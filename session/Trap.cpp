#include "Trap.h"

#include <QCoreApplication>
#include <QThread>
#include <new>
#include <optional>
#include <system_error>

#include "RecoveryCopy.h"
#include "RescuePlaces.h"

namespace kestrel {
namespace {

// The handlers running now. A nested event loop (a popup menu, a dialog) or
// processPendingEvents starts a new chain: the handlers its events start are
// started by an event, not called by the handler that opened the loop.
struct RunningHandlers {
    int count = 0;
    int loopLevel = -1;
};
RunningHandlers running;

int currentLoopLevel() {
    QThread* thread = QThread::currentThread();
    return thread ? thread->loopLevel() : 0;
}

bool calledByAHandler() {
    return running.count > 0 && running.loopLevel == currentLoopLevel();
}

class HandlerScope {
public:
    HandlerScope() : saved_(running) {
        startedByEvent_ = !calledByAHandler();
        running = {startedByEvent_ ? 1 : running.count + 1, currentLoopLevel()};
    }
    ~HandlerScope() { running = saved_; }
    HandlerScope(const HandlerScope&) = delete;
    HandlerScope& operator=(const HandlerScope&) = delete;

    bool startedByEvent() const { return startedByEvent_; }

private:
    RunningHandlers saved_;
    bool startedByEvent_ = false;
};

// Set while "Small Oops!" or "Big Oops!" is up: the rescue is over, and only
// the end of the process is left.
bool failureMessageUp = false;

void ShowQuietly(Platform& platform, const std::string& text, const std::string& title, MessageIcon icon) {
    // Whatever happens while telling the user, the process still ends.
    try {
        platform.showMessage(text, title, icon);
    } catch (...) {
    }
}

[[noreturn]] void RescueAndEnd(Session& session, const std::string& nameString, const Failure& failure) {
    struct MessageUp {
        MessageUp() { failureMessageUp = true; }
        ~MessageUp() { failureMessageUp = false; }
    };
    WorkingImage& image = session.image;
    image.slot.close();
    std::optional<Failure> rescueFailure;
    std::string rescuedTo;
    // Before any image was loaded there is nothing to rescue, and an empty
    // "rescue" file would only confuse.
    if (!image.RomImage.empty()) {
        try {
            rescuedTo = SaveRescueCopy(image);  // returns only once the copy is written whole
            EndRecovery(session);
        } catch (...) {
            rescueFailure = AsFailure(std::current_exception());
        }
    }
    const MessageUp messageUp;
    if (rescueFailure) {
        ShowQuietly(session.platform, FailureMessageText(rescueFailure->description(), nameString, MayHaveFailedLine),
                    "Big Oops!", MessageIcon::Critical);
    } else {
        ShowQuietly(session.platform,
                    FailureMessageText(failure.description(), nameString, RescueLastLines(image, rescuedTo)),
                    "Small Oops!", MessageIcon::Warning);
    }
    EndProcess(session, 1);
}

}  // namespace

std::string FailureMessageText(const std::string& description, const std::string& nameString,
                               const std::string& lastLine) {
    return "A \"" + description + "\" error has occured in \"" + nameString + "\".\r\n\r\n" + lastLine;
}

std::string RescueLastLines(const WorkingImage& image, const std::string& rescuedTo) {
    // Nothing loaded, nothing rescued: the file is as it was.
    if (rescuedTo.empty()) return RepairedLine;
    if (!image.workingFileHoldsBaseImage())
        return "The file \"" + image.workingFilePath() + "\" still holds other bytes; the original is saved as \"" +
               rescuedTo + "\".";
    if (rescuedTo != image.rescueCopyPath())
        return std::string(RepairedLine) + "\r\nThe original is saved as \"" + rescuedTo + "\".";
    return RepairedLine;
}

void ReportFailure(Session& session, const std::string& nameString, const Failure& failure) {
    if (failure.code() == Failure::FileAlreadyOpen) {
        session.image.slot.close();
        return;
    }
    RescueAndEnd(session, nameString, failure);
}

bool EndIfFailureMessageUp(Session& session) {
    if (!failureMessageUp) return false;
    session.platform.endProcess(1);
    return true;
}

void EndProcess(Session& session, int exitCode) {
    session.platform.endProcess(exitCode);
    throw ProcessEnded{};
}

Failure AsFailure(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const Failure& f) {
        return f;
    } catch (const std::bad_alloc&) {
        return Failure(Failure::OutOfMemory, "Out of memory");
    } catch (const std::exception& e) {
        return Failure(Failure::InvalidValue, e.what());
    } catch (...) {
        return Failure(Failure::InvalidValue, "Unknown failure");
    }
}

void Trap::operator()(const char* nameString, const std::function<void()>& body) {
    if (session_.platform.hasEnded()) return;  // an ended process runs nothing
    const HandlerScope scope;
    try {
        try {
            body();
            return;
        } catch (const StopHandlers&) {
            throw;
        } catch (...) {
            ReportFailure(session_, nameString, AsFailure(std::current_exception()));  // returns for code 55 only
        }
        // The repeat pass runs unarmed: a failure in it is the calling
        // handler's. Started by an event there is no caller, and there is no
        // third pass either, so it is reported here under this name.
        try {
            body();
        } catch (const StopHandlers&) {
            throw;
        } catch (...) {
            if (!scope.startedByEvent()) throw;
            RescueAndEnd(session_, nameString, AsFailure(std::current_exception()));
        }
    } catch (const StopHandlers&) {
        if (!scope.startedByEvent()) throw;
    }
}

void Trap::untrapped(const char* nameString, const std::function<void()>& body) {
    if (calledByAHandler()) {
        body();
        return;
    }
    if (session_.platform.hasEnded()) return;
    const HandlerScope scope;
    try {
        try {
            body();
        } catch (const StopHandlers&) {
            throw;
        } catch (...) {
            RescueAndEnd(session_, nameString, AsFailure(std::current_exception()));
        }
    } catch (const StopHandlers&) {
    }
}

void Trap::processPendingEvents() {
    struct Restore {
        RunningHandlers saved = running;
        ~Restore() { running = saved; }
    } restore;
    running = {};
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if (session_.platform.hasEnded()) throw ProcessEnded{};
}

}  // namespace kestrel
