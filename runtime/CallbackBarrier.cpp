#include "runtime/CallbackBarrier.h"

#include <exception>

#include "runtime/Log.h"

namespace fendrel {

void LogEscapedException(const char* where) noexcept {
    try {
        try {
            throw;
        } catch (const std::exception& e) {
            theLogger.Print(LogLevel::Error, "unexpected exception in %s: %s", where, e.what());
        } catch (...) {
            theLogger.Print(LogLevel::Error, "unexpected exception in %s", where);
        }
    } catch (...) {
    }
}

}  // namespace fendrel
