// The networking layer's only way to the log. For now it writes to standard
// error; the application points it at the runtime log once that exists
// (SetNetLogSink), so nothing in net/ depends on the logger itself.
#pragma once

// Level bits as the runtime log numbers them.
inline constexpr int kNetLogError = 4;

using NetLogSink = void (*)(int level, const char* text);
// Replaces the sink; null restores the standard-error default.
void SetNetLogSink(NetLogSink sink);

// printf-style; the text is formatted into a bounded buffer.
void NetLog(int level, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;
