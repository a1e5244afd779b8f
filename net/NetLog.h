// The networking layer's way to the log: the process's log by default; tests
// may catch the lines with their own sink.
#pragma once

// Level bits as the runtime log numbers them.
inline constexpr int kNetLogError = 4;

using NetLogSink = void (*)(int level, const char* text);
// Replaces the sink; null restores the default, the process's log.
void SetNetLogSink(NetLogSink sink);

// printf-style; the text is formatted into a bounded buffer.
void NetLog(int level, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;
