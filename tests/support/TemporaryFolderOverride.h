// TMPDIR names a folder of the test's own for as long as the object lives,
// and then what it named before (or nothing, as before): the temporary
// files of the test's process, and of the processes it starts, go there,
// so that the test can look at what it made and at nothing else.
#pragma once

#include <cstdlib>
#include <string>

class TemporaryFolderOverride {
 public:
  explicit TemporaryFolderOverride(const std::string& folder) {
    const char* before = std::getenv("TMPDIR");
    m_had = before != nullptr;
    if (m_had) m_before = before;
    setenv("TMPDIR", folder.c_str(), 1);
  }
  ~TemporaryFolderOverride() {
    if (m_had) setenv("TMPDIR", m_before.c_str(), 1);
    else unsetenv("TMPDIR");
  }
  TemporaryFolderOverride(const TemporaryFolderOverride&) = delete;
  TemporaryFolderOverride& operator=(const TemporaryFolderOverride&) = delete;

 private:
  bool m_had = false;
  std::string m_before;
};
