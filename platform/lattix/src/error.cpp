/*
 * Formats printf-style error messages, counts them and passes each to a replaceable sink, or to
 * stderr when none is set.
 */
#include "lattix/error.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>

namespace {

std::mutex g_sink_mutex;
LX_ErrorSink g_sink;
std::atomic<int> g_error_count{0};

void DefaultSink(const char*, int, const char* message) { std::fprintf(stderr, "%s\n", message); }

}  // namespace

void LX_Error(const char* file, int line, const char* format, ...) {
  std::string message;
  if (format != nullptr) {
    va_list args;
    va_start(args, format);
    // The measuring pass uses up its argument list, so it gets a copy and args stays fresh for the
    // second pass.
    va_list copy;
    va_copy(copy, args);
    const int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (n > 0) {
      message.resize(static_cast<size_t>(n));
      std::vsnprintf(message.data(), message.size() + 1, format, args);
    }
    va_end(args);
  }
  g_error_count.fetch_add(1, std::memory_order_relaxed);
  LX_ErrorSink sink;
  {
    // The sink is copied under the lock but called after it is released, so a sink can report an
    // error or replace the sink without deadlock.
    std::lock_guard<std::mutex> lock(g_sink_mutex);
    sink = g_sink;
  }
  if (sink)
    sink(file ? file : "", line, message.c_str());
  else
    DefaultSink(file, line, message.c_str());
}

LX_ErrorSink LX_SetErrorSink(LX_ErrorSink sink) {
  std::lock_guard<std::mutex> lock(g_sink_mutex);
  LX_ErrorSink previous = std::move(g_sink);
  g_sink = std::move(sink);
  return previous;
}

int LX_ErrorCount() { return g_error_count.load(std::memory_order_relaxed); }
