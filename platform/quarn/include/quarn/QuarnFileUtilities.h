// File helpers of the host. Paths are Windows paths.
#pragma once

#include <lattix.h>

class CQuarnFileUtilities {
 public:
  // Looks for a file: a path that exists as given; otherwise its file name
  // in the folder of the open model, the current directory and the host's
  // search folders (CQuarnApp::AddSearchFolder), in that order. The full
  // path of the first match goes to fullPath.
  static bool FindFile(const wchar_t* fileName, LX_wString& fullPath);
  static bool FileExists(const wchar_t* path);
  static bool DirExists(const wchar_t* path);
  // The folder of the open model's file with a trailing "\"; false for an
  // untitled model or none.
  static bool ModelFolder(LX_wString& folder);
  static bool GetMyDocumentsFolder(LX_wString& folder);
};
