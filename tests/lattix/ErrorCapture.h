// Collects the toolkit's error reports for the life of a test.
#pragma once

#include <lattix.h>

#include <string>
#include <vector>

// Installs a sink that copies each report's message text, without its other two arguments, into a
// list, and puts the earlier sink back on destruction, so nested captures must end innermost
// first. The sink holds this, so copying is deleted.
class ErrorCapture {
 public:
  ErrorCapture() {
    previous_ = LX_SetErrorSink([this](const char*, int, const char* message) { messages_.emplace_back(message); });
  }
  ~ErrorCapture() { LX_SetErrorSink(previous_); }
  ErrorCapture(const ErrorCapture&) = delete;
  ErrorCapture& operator=(const ErrorCapture&) = delete;

  const std::vector<std::string>& Messages() const { return messages_; }
  bool Any() const { return !messages_.empty(); }
  bool Contains(const std::string& part) const {
    for (const auto& m : messages_)
      if (m.find(part) != std::string::npos) return true;
    return false;
  }
  void Clear() { messages_.clear(); }

 private:
  LX_ErrorSink previous_;
  std::vector<std::string> messages_;
};
