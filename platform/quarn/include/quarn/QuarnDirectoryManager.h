// The host's default folders, one per kind, kept for the process
// (QuarnApp().DirectoryManager()).
//
// Two kinds have a use in this host:
//   file_dialogs   the folder the host's file dialogs start in; a dialog
//                  that ends with a file makes that file's folder the new
//                  one (CQuarnGetFileDialog, CQuarnDib::WriteToFile);
//   render_images  the folder the render window keeps for saved images.
// A folder that was never set is empty: a dialog then starts in the
// current directory.
#pragma once

#include <lattix.h>

#include <array>

class CQuarnDirectoryManager {
 public:
  enum directory_kind : int {
    file_dialogs = 4,
    render_images = 5,
  };
  static constexpr int kind_count = 8;

  // False (and an empty folder) for a kind outside 0 .. kind_count - 1.
  bool DefaultDirectory(int kind, LX_wString& folder) const;
  // A folder is kept without a trailing backslash (a drive root keeps it).
  bool SetDefaultDirectory(int kind, const wchar_t* folder);
  // Every folder empty again.
  void Reset();

 private:
  std::array<LX_wString, kind_count> m_folders;
};
