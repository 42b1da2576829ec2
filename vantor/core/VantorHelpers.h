// Small operations that many parts of the plug-in share: string
// comparison and copying, the names of the library files the plug-in makes
// itself, the quoting of names for host scripts, the escaping of web and
// help addresses, and a few process-wide settings. The material helpers are in VantorMaterialHelpers.h.
//
// Everything here runs on the host's user-interface thread.
#pragma once

#include <QuarnSdk.h>

#include <cstddef>
#include <vector>

class CQnRenderPlugIn;

// ---- Strings

// Null strings order before any other and two nulls are equal, whatever
// ignoreCase says; two texts compare without regard to case when ignoreCase
// is true, else code unit by code unit. Answers -1, 0 or 1.
int CompareStrings(const wchar_t* a, const wchar_t* b, bool ignoreCase);

// Copies the source (an empty string for null) with its terminator into a
// destination of size characters, cut to fit; nothing for a null or empty
// destination. Answers the destination.
wchar_t* CopyWideString(wchar_t* destination, size_t size, const wchar_t* source);
template <size_t N>
wchar_t* CopyWideString(wchar_t (&destination)[N], const wchar_t* source) {
  return CopyWideString(destination, N, source);
}

// The length in characters; 0 for null or empty.
int TextLength(const wchar_t* text);
// True when the text ends with the ending, without regard to case; false
// for an empty ending.
bool EndsWithNoCase(const LX_wString& text, const wchar_t* ending);

// ---- Library files the plug-in makes

// The clipboard library of a content kind (1 materials, 2 plants, 4 lights)
// in the support folder: "VantorClipboard.mlib", ".plib" or ".lib". False
// for any other kind or without a support folder.
bool GetClipboardLibraryFileName(int contentKind, LX_wString& fileName);

// The first name "New Library<extension>", "New Library(1)<extension>", ...
// that names no file in the support folder (the base name localised). False
// for an empty extension or without a support folder.
bool MakeNewLibraryFileName(const wchar_t* extension, LX_wString& path);

// ---- Names of library items

// The separator between a library name and an item name: " : ".
const LX_wString& GetNameSeparator();

// Removes everything up to and including the first " : " of the name.
// False only for an empty name.
bool StripMaterialNamePrefix(LX_wString& name);

// ---- Host scripts

// The text as one token of a host script: in double quotes, with each quote
// inside doubled. Inside quotes the host takes every other character as it
// is, so blanks, backslashes ("\\server\share\") and leading "_" or "!"
// stay part of the name. Every name or path the plug-in puts into a script
// goes through this.
LX_wString QuoteForScript(const wchar_t* text);

// ---- Web and help addresses

// Replaces each of the characters blank # $ % & / : ; < = > ? @ [ \ ] ^ `
// { | } ~ by "%" and two upper-case hexadecimal digits of its code (a
// blank becomes "%20"); with keepPathCharacters, colon and backslash stay.
// Answers the text.
LX_wString& EscapeForUrl(LX_wString& text, bool keepPathCharacters);

// ---- Process-wide settings

// Whether renders keep the aspect ratio of their viewport; kept with the
// document's render parameters and set by the render settings pages.
extern bool LockAspectRatio;
void SetLockAspectRatio(bool lock);

// Whether a finished render asks to be saved before its window closes: the
// profile value "PromptSaveRender" of the active plug-in's section (on by
// default), read once per process and kept. The setter keeps and writes
// the new value and answers the one before.
bool GetPromptSaveRender(CQnRenderPlugIn* plugin);
bool SetPromptSaveRender(CQnRenderPlugIn* plugin, bool on);
// Forgets the kept value (test fixtures).
void ResetPromptSaveRender();

// Sets a flag for the life of a scope and puts its old value back.
class FlagScope {
 public:
  FlagScope(bool& flag, bool value) : m_flag(flag), m_old(flag) { m_flag = value; }
  ~FlagScope() { m_flag = m_old; }
  FlagScope(const FlagScope&) = delete;
  FlagScope& operator=(const FlagScope&) = delete;

 private:
  bool& m_flag;
  bool m_old;
};

// The selected objects of the active document, lights included, in the
// document's order (what the object-properties pages work on).
std::vector<CQuarnObject*> SelectedObjects();
