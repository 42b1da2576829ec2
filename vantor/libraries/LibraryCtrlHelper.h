// The state and shared actions of one library control. Built here: its
// content type and the operations of the content type (extension, content
// kind, clipboard library, a new definition in the "User" library).
//
// Content types: 0 materials (".mlib", kind 1), 1 plants (".plib", kind 2),
// 2 lights (".llib", kind 4); any other type maps to ".mlib" and kind 16.
// The clipboard library of a type is "VantorClipboard" in the support
// folder, with ".mlib", ".plib" or, for lights, ".lib".
#pragma once

#include <lattix.h>

class CLibraryCtrlHelper {
 public:
  explicit CLibraryCtrlHelper(int contentType) : m_contentType(contentType) {}
  CLibraryCtrlHelper(const CLibraryCtrlHelper&) = delete;
  CLibraryCtrlHelper& operator=(const CLibraryCtrlHelper&) = delete;

  int ContentType() const { return m_contentType; }
  const wchar_t* GetLibraryExtension() const;
  int GetContentKind() const;
  // True when a name was produced.
  bool GetClipboardLibraryPath(LX_wString& path) const;

  // A library and a free name for a new definition of the helper's type:
  // the "User" library found on the search path (made in the support
  // folder when there is none; an existing one is never emptied) and "New
  // Material", "New Material(1)", ... free in its root. False, with no
  // message, when the library can be neither found nor made, or does not
  // open.
  static bool ProposeNewUserDefinition(LX_wString& libraryPath, LX_wString& libraryName,
                                       const CLibraryCtrlHelper& helper, LX_wString& definitionName);

  int m_contentType;
};
