#pragma once
// When the connection to the display breaks, Qt ends the process with exit()
// and no close runs. An exit hook then puts the base image back over the
// working file, as the close does, so that the file is not left corrupted.
#include "Session.h"

namespace kestrel {

// The hook, for as long as the object lives (one per process, made after the
// session and the recovery copy so that it goes before them). Leaving main
// without a close puts the original back too.
class RestoreAtExit {
public:
    explicit RestoreAtExit(Session& session);
    ~RestoreAtExit();
    RestoreAtExit(const RestoreAtExit&) = delete;
    RestoreAtExit& operator=(const RestoreAtExit&) = delete;
};

// What the hook does: the base image over the working file and the recovery
// copy gone, once only, and nothing when the close, the rescue copy or
// "&Open" already settled the file or no image was loaded.
void PutOriginalBackAtExit(Session& session) noexcept;

}  // namespace kestrel
