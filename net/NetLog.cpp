/*
 * Formats each line on the stack and hands it to one process-wide sink that can be swapped
 * atomically.
 */
#include "net/NetLog.h"

#include "runtime/Log.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>

namespace {

void toTheLog(int level, const char* text) {
    theLogger.Print(static_cast<LogLevel>(level), "%s", text);
}

std::atomic<NetLogSink> g_sink{&toTheLog};

}  // namespace

void SetNetLogSink(NetLogSink sink) {
    g_sink.store(sink ? sink : &toTheLog);
}

void NetLog(int level, const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    // Text beyond 511 characters is cut; the terminator always fits.
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    g_sink.load()(level, text);
}
