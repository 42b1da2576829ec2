// The host's own file dialogs for plug-ins.
//
// DisplayFileDialog shows an open-file dialog of a kind through the window
// system (so the scripted user answers it). Kinds offered here:
//   2  open a bitmap: the filter offers the bitmap types set with
//      SetBitmapTypes (bits: 1 BMP, 2 JPEG, 4 TIFF, 8 PCX, 16 PNG, 32 TGA,
//      64 Radiance HDR; all of them until set), then every file.
//   3  open a model: the filter offers the host's models (".qmd"), then
//      every file.
// Other kinds are not offered by this host and answer false.
//
// In script mode no dialog is shown: the file name is asked on the command
// line as a string (prompt "Name of bitmap file to open", or "Name of model
// file to open"), as commands run
// from scripts ask. A name without a drive is a path of this system (or
// relative to the current folder); the file must exist, else the host says
// so and the answer is false, as it is for Enter or a cancel.
#pragma once

#include <windows.h>

#include <string>

class CQuarnGetFileDialog {
 public:
  enum { bitmap_bmp = 1, bitmap_jpeg = 2, bitmap_tiff = 4, bitmap_pcx = 8, bitmap_png = 16, bitmap_tga = 32,
         bitmap_hdr = 64, bitmap_all = 127 };
  enum { open_bitmap_dialog = 2, open_model_dialog = 3 };

  void SetBitmapTypes(int mask) { m_bitmapTypes = mask & bitmap_all; }
  int BitmapTypes() const { return m_bitmapTypes; }

  // Shows the dialog over the parent (the host's main window when null),
  // starting from startName (a file name, possibly with its folder; without
  // one the dialog starts in the host's file-dialog folder,
  // CQuarnDirectoryManager). True with FileName set when the user chose a
  // file; its folder becomes the host's file-dialog folder.
  bool DisplayFileDialog(int kind, const wchar_t* startName = nullptr, HWND parent = nullptr);
  const wchar_t* FileName() const { return m_fileName.c_str(); }
  void SetScriptMode(bool on) { m_scriptMode = on; }
  bool ScriptMode() const { return m_scriptMode; }

 private:
  bool AskOnCommandLine(int kind);

  bool m_scriptMode = false;
  int m_bitmapTypes = bitmap_all;
  std::wstring m_fileName;
};
