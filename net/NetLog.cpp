#include "net/NetLog.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>

namespace {

void toStandardError(int /*level*/, const char* text) {
    std::fputs(text, stderr);
}

std::atomic<NetLogSink> g_sink{&toStandardError};

}  // namespace

void SetNetLogSink(NetLogSink sink) {
    g_sink.store(sink ? sink : &toStandardError);
}

void NetLog(int level, const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    g_sink.load()(level, text);
}
