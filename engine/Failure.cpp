/*
 * Turns an errno value into a FileError failure carrying strerror's text.
 */
#include "Failure.h"

#include <cstring>

namespace kestrel {

Failure Failure::fromErrno(int errnoValue) {
    return Failure(FileError, std::strerror(errnoValue));
}

}  // namespace kestrel
