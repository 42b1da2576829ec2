// The dependency report of the plug-in library: the libraries its file
// says it needs, each with its version information.
//
// User-interface thread only.
#pragma once

#include <imagehlp.h>
#include <lattix.h>

// What ListImageDependencies fills: the needed libraries' names as the file
// gives them, and the image they were read from.
class CVantorDependencyList {
 public:
  LX_ClassArray<LX_wString> m_Names;
  LX_wString m_ImagePath;
};

// The list being filled, set only while ListImageDependencies runs.
extern CVantorDependencyList* DependencyListBeingFilled;

// The status routine of the walk: appends each imported module's name.
BOOL WINAPI DependencyBindCallback(IMAGEHLP_STATUS_REASON reason, PCSTR imageName, PCSTR dllName, ULONG_PTR va,
                                   ULONG_PTR parameter);

// 0 for a null or empty path; 100 when the image's import list was walked
// (the image is never changed), 1 when it could not be.
int ListImageDependencies(const wchar_t* path, CVantorDependencyList& list);

// Prints the module's path (its full file name when a module of that name
// is loaded) and the strings of its version block on the command line.
void PrintModuleVersionInfo(const wchar_t* moduleName);
