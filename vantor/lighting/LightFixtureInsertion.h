// Light fixture insertion: the "VantorLightFixture" command.
//
// The user picks a fixture (a luminaire definition of a light library); the
// fixture's model file becomes a block definition named after the file (read
// once per model name: a block of that name is used again without reading
// the file), the user places the block (on a planar target when asked, and
// turned when the fixture is aimed on insertion), and the new block instance
// carries a CVantorLightFixtureUserData and the fixture's material. The
// lights inside the block are the fixture-light points of the model file;
// the render job makes engine lights of them.
//
// Every failure ends the command with false after its message: a message
// box captioned "Vantor Light Fixture Error" in interactive runs, a line on
// the command line in scripted ones. A model file that cannot be read
// changes nothing in the document (the host refuses a damaged file before
// it changes anything, and the block definition is made only after the
// read succeeded).
//
// Everything here runs on the host's user-interface thread.
#pragma once

#include <QuarnSdk.h>
#include <lattix.h>
#include <ombrix/Ox3LuminaireDef.h>

// What the command remembers between runs, for the life of the process:
// every run starts from the last fixture and library.
class LightFixtureCommandSettings {
 public:
  LX_wString m_FixtureName;
  LX_wString m_LibraryPath;
  // The modes handed to the host's model reader as bits (mode 0: the
  // objects are imported into the open document).
  int m_ReadOption = 1;
};

// The command's settings, made on first use and destroyed when the module
// unloads.
LightFixtureCommandSettings* GetLightFixtureCommandSettings();

// The command's body; true when a fixture block was inserted.
bool InsertLightFixture(LightFixtureCommandSettings* settings, const CQuarnCommandContext& context);

// One insertion, on the stack of InsertLightFixture.
class LightFixtureInsertion {
 public:
  COx3LuminaireDef m_LuminaireDef;
  CQuarnDoc* m_pDoc = nullptr;
  const CQuarnInstanceDefinition* m_pDefinition = nullptr;
  // Where the block goes: set by RunLightFixtureInsertion.
  LX_Xform m_Placement;
};

// The block definition for the fixture's model: the block named after the
// model file when there is one, else a new one read from the model file
// (found through the shared toolkit's file search, ".qmd" appended unless
// the path ends in it). The definition's id, or nil after the error was
// reported.
LX_UUID ImportLightFixtureModel(const LightFixtureCommandSettings& settings, CQuarnDoc& doc,
                                const COx3LuminaireDef& def, const wchar_t* modelPath, bool interactive);

// Reads the model file found at foundPath into the document and makes its
// objects a new block definition named blockName, with the fixture's
// record attached. The definition's id, or nil (the document unchanged when
// the file could not be read).
LX_UUID ReadModelIntoBlockDefinition(const COx3LuminaireDef& def, int readOption, CQuarnDoc& doc,
                                     const wchar_t* foundPath, const wchar_t* blockName, bool interactive);

// Merges the model file into the document with the read option's modes,
// in the file's folder. False after a message when the file cannot be
// opened or the host refuses it.
bool ReadModelFile(CQuarnDoc& doc, const wchar_t* path, int readOption, bool interactive);

// Shows a non-empty text: a message box (exclamation icon) when
// interactive, else a line on the command line.
void ReportLightFixtureError(const wchar_t* text, bool interactive);

// Asks for a string on the command line; a non-empty value is the default
// that Enter keeps. A typed string replaces the value. False when
// cancelled, for any other input, or when the value ends empty.
bool PromptForString(LX_wString& value, const wchar_t* prompt);

// Places the insertion's block: the insertion point, then (for a fixture
// aimed on insertion) the rotation. False when the user gave no placement.
bool RunLightFixtureInsertion(LightFixtureInsertion& insertion);

// Makes the folder of a file the current directory for the guard's life
// (nothing for an empty path), and restores the one that was current.
class CCurrentDirectoryGuard {
 public:
  explicit CCurrentDirectoryGuard(const wchar_t* path);
  ~CCurrentDirectoryGuard();
  CCurrentDirectoryGuard(const CCurrentDirectoryGuard&) = delete;
  CCurrentDirectoryGuard& operator=(const CCurrentDirectoryGuard&) = delete;

  // Whether the file's folder is the current directory.
  bool InFolder() const { return m_bInFolder; }

 private:
  LX_wString m_SavedDirectory;
  bool m_bInFolder = false;
  bool m_bRestore = false;
};
