#pragma once
// Runs a step that must refuse a huge claim in a child whose address space is
// too small for the room the claim would take, so that a test sees whether the
// refusal came before the allocation.
#include <functional>
#include <new>
#include <stdexcept>
#include <string>

#include <sys/resource.h>

#include "ChildProcess.h"

namespace kestrel::testing {

// What step refuses with (the exception's text): "allocated before refusing"
// when it tried to take the room, "done" when nothing refused.
inline std::string RefusalInLittleMemory(const std::function<void()>& step) {
    const auto refusal = [&] {
        try {
            step();
            return std::string("done");
        } catch (const std::bad_alloc&) {
            return std::string("allocated before refusing");
        } catch (const std::exception& refusal) {
            return std::string(refusal.what());
        }
    };
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer reserves far more address space than the limit allows.
    return refusal();
#else
    return RunInChildProcess([&] {
        const rlimit limit{256u << 20, 256u << 20};
        ::setrlimit(RLIMIT_AS, &limit);
        return refusal();
    });
#endif
}

}  // namespace kestrel::testing
