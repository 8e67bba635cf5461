/*
 * Turns a failed condition into a log line and a false result; logging comes before abort so the
 * message gets out.
 */
#include "engine/core/UserError.h"

#include <cstdlib>

#include "engine/core/Log.h"

namespace engine {

bool checkUse(bool ok, const char* file, int line, const char* what) {
    if (ok) return true;
    logMessage(LogLevel::Error, "engine", "misuse at %s:%d: %s", file, line, what);
#ifndef NDEBUG
    std::abort();
#endif
    return false;
}

}  // namespace engine
