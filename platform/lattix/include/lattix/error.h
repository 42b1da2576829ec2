// The toolkit's error reporter.
//
// LX_Error formats its message with the C printf rules (narrow) and hands it
// to the sink, which by default writes the message alone, on a line of its
// own, to stderr: reports reach the user, who has no use for the source
// file and line of the build (nor should a build's folder show). A host or
// a test replaces the sink to show or capture the reports.
#pragma once

#include <functional>

void LX_Error(const char* file, int line, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

using LX_ErrorSink = std::function<void(const char* file, int line, const char* message)>;

// Installs a sink (an empty one restores the default) and answers the previous one.
LX_ErrorSink LX_SetErrorSink(LX_ErrorSink sink);

// Number of reports since the process started.
int LX_ErrorCount();

// The reporting form used everywhere: no source file or line goes with it.
#define LX_ERROR(...) LX_Error(nullptr, 0, __VA_ARGS__)
