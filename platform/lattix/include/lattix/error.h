// The toolkit's error reporter.
//
// LX_Error formats its message with the C printf rules (narrow) and hands it
// to the sink, which by default writes "file(line): message" to stderr.
// A host or a test replaces the sink to show or capture the reports.
#pragma once

#include <functional>

void LX_Error(const char* file, int line, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

using LX_ErrorSink = std::function<void(const char* file, int line, const char* message)>;

// Installs a sink (an empty one restores the default) and answers the previous one.
LX_ErrorSink LX_SetErrorSink(LX_ErrorSink sink);

// Number of reports since the process started.
int LX_ErrorCount();

#define LX_ERROR(...) LX_Error(__FILE__, __LINE__, __VA_ARGS__)
