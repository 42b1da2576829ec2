/*
 * Turns Windows names into local paths and reads what lies there. ResolveFile tries the name
 * itself first, then the current toolkit's search, and accepts a path only when FileExists agrees.
 * ReadWholeFile takes a path already mapped and checks the opened descriptor, not the name.
 * Failures come back as false or an empty string.
 */
#include "Files.h"

#include "ombrix/Ox3Toolkit.h"
#include "win32/paths.h"

#include <cstdio>
#include <cwctype>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ox3 {

std::string LocalPath(const std::wstring& windowsPath) {
  if (windowsPath.empty()) return {};
  return win32::ToLinuxPath(windowsPath);
}

bool FileExists(const std::string& localPath) {
  struct stat st;
  return !localPath.empty() && ::stat(localPath.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool DirExists(const std::string& localPath) {
  struct stat st;
  return !localPath.empty() && ::stat(localPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string ResolveFile(const std::wstring& name) {
  if (name.empty()) return {};
  std::string path = LocalPath(name);
  if (FileExists(path)) return path;
  if (COx3Toolkit* toolkit = COx3Toolkit::Current()) {
    wchar_t found[MAX_PATH + 1] = {};
    if (toolkit->FindFile(name.c_str(), found, MAX_PATH + 1) > 0) {
      // Ends the text in the last slot, so building a string from the buffer cannot run past the
      // array.
      found[MAX_PATH] = 0;
      path = LocalPath(found);
      if (FileExists(path)) return path;
    }
  }
  return {};
}

bool ReadWholeFile(const std::string& localPath, std::size_t maxBytes, std::string& out) {
  // Opened without waiting and read only when it is a regular file: a pipe
  // put in the file's place would hold an open for reading until someone
  // writes to it, a device would never end.
  const int fd = ::open(localPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0 || std::size_t(st.st_size) > maxBytes) {
    ::close(fd);
    return false;
  }
  FILE* f = ::fdopen(fd, "rb");
  if (!f) {
    ::close(fd);
    return false;
  }
  out.resize(std::size_t(st.st_size));
  const std::size_t got = out.empty() ? 0 : std::fread(out.data(), 1, out.size(), f);
  // Closes fd too, which the stream owns once fdopen succeeds.
  std::fclose(f);
  return got == out.size();
}

std::wstring Extension(const std::wstring& name) {
  const std::size_t dot = name.find_last_of(L'.');
  const std::size_t slash = name.find_last_of(L"\\/");
  // A full stop before the last separator belongs to a folder: "C:\a.b\lamp" gives "", while
  // "lamp.IES" gives ".ies".
  if (dot == std::wstring::npos || (slash != std::wstring::npos && dot < slash)) return {};
  std::wstring ext = name.substr(dot);
  for (wchar_t& c : ext) c = wchar_t(std::towlower(wint_t(c)));
  return ext;
}

}  // namespace ox3
