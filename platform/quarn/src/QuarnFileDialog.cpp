/*
 * Asks the user for a model or bitmap file to open, either through the Windows open dialog or, in
 * script mode, as text on the command line. Both ways leave the result in m_fileName and store its
 * folder as the default for file dialogs, which the next dialog starts in unless its start name
 * has a folder. False means that no usable name was given.
 */
#include "quarn/QuarnFileDialog.h"

#include <vector>

#include "quarn/QuarnApp.h"
#include "quarn/QuarnDirectoryManager.h"
#include "quarn/QuarnFileUtilities.h"
#include "quarn/QuarnGet.h"
#include "win32/paths.h"
#include "win32/unicode.h"

#include <cwctype>

namespace {

// One row of the filter list: bit is tested against the caller's mask, and patterns holds the
// wildcards separated by semicolons, as the dialog expects them.
struct BitmapType {
  int bit;
  const wchar_t* name;
  const wchar_t* patterns;
};

constexpr BitmapType kBitmapTypes[] = {
    {CQuarnGetFileDialog::bitmap_bmp, L"Windows Bitmap", L"*.bmp"},
    {CQuarnGetFileDialog::bitmap_jpeg, L"JPEG", L"*.jpg;*.jpeg"},
    {CQuarnGetFileDialog::bitmap_tiff, L"TIFF", L"*.tif;*.tiff"},
    {CQuarnGetFileDialog::bitmap_pcx, L"PCX", L"*.pcx"},
    {CQuarnGetFileDialog::bitmap_png, L"PNG", L"*.png"},
    {CQuarnGetFileDialog::bitmap_tga, L"Targa", L"*.tga"},
    {CQuarnGetFileDialog::bitmap_hdr, L"Radiance HDR", L"*.hdr;*.hdri"},
};

// "All bitmaps\0*.bmp;*.png\0PNG (*.png)\0*.png\0...All files (*.*)\0*.*\0\0"
std::wstring BitmapFilter(int mask) {
  std::wstring all, entries;
  for (const BitmapType& type : kBitmapTypes) {
    if ((mask & type.bit) == 0) continue;
    if (!all.empty()) all += L';';
    all += type.patterns;
    // Each NUL is appended as a single character, because a string literal with NULs inside would
    // be cut at the first one.
    entries += std::wstring(type.name) + L" (" + type.patterns + L")" + L'\0' + type.patterns + L'\0';
  }
  std::wstring filter;
  // With the bits for BMP and PNG set this gives "All bitmaps (*.bmp;*.png)" ahead of the single
  // types. A mask that matches no row leaves only the "All files" entry.
  if (!all.empty()) filter += L"All bitmaps (" + all + L")" + L'\0' + all + L'\0';
  filter += entries;
  // The string ends in one NUL here; the terminator behind c_str() is the second, which closes the
  // list for the dialog.
  filter += std::wstring(L"All files (*.*)") + L'\0' + L"*.*" + L'\0';
  return filter;
}

std::wstring ModelFilter() {
  return std::wstring(L"Quarn Models (*.qmd)") + L'\0' + L"*.qmd" + L'\0' + L"All files (*.*)" + L'\0' + L"*.*" +
         L'\0';
}

}  // namespace

bool CQuarnGetFileDialog::AskOnCommandLine(int kind) {
  CQuarnGetString get;
  get.SetCommandPrompt(kind == open_model_dialog ? L"Name of model file to open" : L"Name of bitmap file to open");
  if (get.GetString() != CQuarnGet::string) return false;
  std::wstring typed = static_cast<const wchar_t*>(get.String());
  if (typed.empty()) return false;
  // A drive letter with a colon, as in "C:\a.qmd", or two leading backslashes mark a Windows path,
  // which is used as typed. Anything else, such as "/home/a.qmd", is converted first.
  const bool windowsPath = (typed.size() >= 2 && std::iswalpha(static_cast<wint_t>(typed[0])) && typed[1] == L':') ||
                           typed.rfind(L"\\\\", 0) == 0;
  const std::wstring path = windowsPath ? typed : win32::ToWindowsPath(win32::ToUtf8(typed));
  if (!CQuarnFileUtilities::FileExists(path.c_str())) {
    QuarnApp().Print(L"File not found: %s\n", typed.c_str());
    return false;
  }
  // Set only after the file was found, so a failed prompt leaves the earlier name in place.
  m_fileName = path;
  return true;
}

bool CQuarnGetFileDialog::DisplayFileDialog(int kind, const wchar_t* startName, HWND parent) {
  if (kind != open_bitmap_dialog && kind != open_model_dialog) return false;
  if (m_scriptMode) {
    if (!AskOnCommandLine(kind)) return false;
    const size_t end = m_fileName.find_last_of(L"\\/");
    if (end != std::wstring::npos)
      QuarnApp().DirectoryManager().SetDefaultDirectory(CQuarnDirectoryManager::file_dialogs,
                                                        m_fileName.substr(0, end).c_str());
    return true;
  }
  const std::wstring filter = kind == open_model_dialog ? ModelFilter() : BitmapFilter(m_bitmapTypes);
  std::wstring start = startName != nullptr ? startName : L"";
  std::wstring folder;
  // Splits the start name, since the dialog takes folder and file separately: "C:\models\a.qmd"
  // gives the folder "C:\models" and the name "a.qmd".
  const size_t slash = start.find_last_of(L"\\/");
  if (slash != std::wstring::npos) {
    folder = start.substr(0, slash);
    start = start.substr(slash + 1);
  }
  // Without a folder of its own the dialog starts in the host's file-dialog
  // folder.
  LX_wString hostFolder;
  QuarnApp().DirectoryManager().DefaultDirectory(CQuarnDirectoryManager::file_dialogs, hostFolder);
  if (folder.empty()) folder = static_cast<const wchar_t*>(hostFolder);
  std::vector<wchar_t> file(4096, L'\0');
  // Copies at most 4095 characters into the zero-filled buffer, so the last one stays NUL and ends
  // the string.
  start.copy(file.data(), std::min(start.size(), file.size() - 1));

  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = parent != nullptr ? parent : QuarnApp().MainWnd();
  ofn.lpstrFilter = filter.c_str();
  // The index counts from 1, so the first filter entry is preselected.
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = file.data();
  ofn.nMaxFile = static_cast<DWORD>(file.size());
  ofn.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
  ofn.lpstrTitle = kind == open_model_dialog ? L"Open Model" : L"Open Bitmap";
  ofn.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_EXPLORER;
  // Cancelling and a failure of the dialog both end here, with m_fileName unchanged.
  if (!GetOpenFileNameW(&ofn)) return false;
  m_fileName = file.data();
  if (m_fileName.empty()) return false;
  const size_t end = m_fileName.find_last_of(L"\\/");
  if (end != std::wstring::npos)
    QuarnApp().DirectoryManager().SetDefaultDirectory(CQuarnDirectoryManager::file_dialogs,
                                                      m_fileName.substr(0, end).c_str());
  return true;
}
