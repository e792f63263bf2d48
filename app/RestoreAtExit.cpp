#include "RestoreAtExit.h"

#include <cstdlib>

#include "RecoveryCopy.h"

namespace kestrel {
namespace {

Session* exitingModule = nullptr;
bool hookRegistered = false;

extern "C" void PutOriginalBackOnExit() {
    if (exitingModule) PutOriginalBackAtExit(*exitingModule);
}

}  // namespace

RestoreAtExit::RestoreAtExit(Session& module) {
    if (!hookRegistered) hookRegistered = std::atexit(PutOriginalBackOnExit) == 0;
    exitingModule = &module;
}

RestoreAtExit::~RestoreAtExit() {
    if (exitingModule) PutOriginalBackAtExit(*exitingModule);
    exitingModule = nullptr;
}

void PutOriginalBackAtExit(Session& module) noexcept {
    if (module.workingFileSettled || module.image.RomImage.empty()) return;
    module.workingFileSettled = true;
    try {
        // The process may be ending in the middle of a handler.
        module.image.slot.close();
        module.image.WriteBaseImage();
        EndRecovery(module);
    } catch (...) {
        // The recovery copy stays, and the next start finds it.
    }
}

}  // namespace kestrel
