#include "RestoreAtExit.h"

#include <cstdlib>

#include "RecoveryCopy.h"

namespace kestrel {
namespace {

Session* exitingSession = nullptr;
bool hookRegistered = false;

extern "C" void PutOriginalBackOnExit() {
    if (exitingSession) PutOriginalBackAtExit(*exitingSession);
}

}  // namespace

RestoreAtExit::RestoreAtExit(Session& session) {
    if (!hookRegistered) hookRegistered = std::atexit(PutOriginalBackOnExit) == 0;
    exitingSession = &session;
}

RestoreAtExit::~RestoreAtExit() {
    if (exitingSession) PutOriginalBackAtExit(*exitingSession);
    exitingSession = nullptr;
}

void PutOriginalBackAtExit(Session& session) noexcept {
    if (session.workingFileSettled || session.image.RomImage.empty()) return;
    session.workingFileSettled = true;
    try {
        // The process may be ending in the middle of a handler.
        session.image.slot.close();
        session.image.WriteBaseImage(WorkingImage::LongerFile::Keep);
        EndRecovery(session);
    } catch (...) {
        // The recovery copy stays, and the next start finds it.
    }
}

}  // namespace kestrel
