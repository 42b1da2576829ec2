// Files named by the application: Windows paths mapped onto the Linux file
// system, and the toolkit's search for files that do not open by name.
#pragma once

#include <string>

namespace ox3 {

std::string LocalPath(const std::wstring& windowsPath);
bool FileExists(const std::string& localPath);
bool DirExists(const std::string& localPath);
// The local path of a file the engine is to read: the name as it stands,
// else what the toolkit's FindFile answers; "" when neither finds it.
std::string ResolveFile(const std::wstring& name);
// Reads a whole regular file of at most maxBytes; false when it is
// missing, larger, unreadable or not a regular file (a pipe or a device is
// never waited on).
bool ReadWholeFile(const std::string& localPath, std::size_t maxBytes, std::string& out);
// The lower-case extension with its full stop (".png"), or "".
std::wstring Extension(const std::wstring& name);

}  // namespace ox3
