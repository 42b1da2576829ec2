/*
 * Wraps the Windows open, save and colour dialogs in modal objects. A constructor fills the Win32
 * structure, DoModal adds the owner window and runs the dialog, and the caller then reads the
 * result from the object. For files, DoModal turns the returned buffer into a list of full paths.
 * The name, extension, title and folder getters and the position walk read only that list, so they
 * give empty results until a run succeeds.
 */
#include "mfc/common_dialogs.h"

#include <algorithm>

#include "mfc/app.h"

IMPLEMENT_DYNAMIC(CCommonDialog, CDialog)
IMPLEMENT_DYNAMIC(CFileDialog, CCommonDialog)
IMPLEMENT_DYNAMIC(CColorDialog, CCommonDialog)

namespace {

constexpr size_t kFileBuffer = 4096;

// A position of a multiple selection: the index of the next name plus one.
POSITION PositionOf(size_t index) { return reinterpret_cast<POSITION>(index + 1); }
size_t IndexOf(POSITION pos) { return reinterpret_cast<size_t>(pos) - 1; }

}  // namespace

// ---- CCommonDialog

CCommonDialog::CCommonDialog(CWnd* pParentWnd) { m_pParentWnd = pParentWnd; }
CCommonDialog::~CCommonDialog() = default;

HWND CCommonDialog::OwnerWindow() const {
  // A parent that was given but has no window yields null; the main window stands in only when no
  // parent was given.
  if (m_pParentWnd != nullptr) return m_pParentWnd->GetSafeHwnd();
  CWnd* main = AfxGetMainWnd();
  return main != nullptr ? main->GetSafeHwnd() : nullptr;
}

// ---- CFileDialog

CFileDialog::CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt, LPCTSTR lpszFileName, DWORD dwFlags,
                         LPCTSTR lpszFilter, CWnd* pParentWnd, DWORD, BOOL)
    : CCommonDialog(pParentWnd), m_bOpenFileDialog(bOpenFileDialog), m_szFileName(kFileBuffer, L'\0') {
  // The dialog expects the list to end in an empty string, so the text needs at least one closing
  // bar; the string's own terminator supplies the null after it.
  if (lpszFilter != nullptr) {
    // "A|*.a|B|*.b||" becomes "A\0*.a\0B\0*.b\0\0".
    m_strFilter = lpszFilter;
    for (int i = 0; i < m_strFilter.GetLength(); ++i)
      if (m_strFilter[i] == L'|') m_strFilter.SetAt(i, L'\0');
  }
  if (lpszDefExt != nullptr) m_strDefExt = lpszDefExt;
  if (lpszFileName != nullptr) {
    const std::wstring name = lpszFileName;
    // Cuts the name at 4095 characters, so that the buffer keeps a closing null.
    std::copy_n(name.begin(), std::min(name.size(), kFileBuffer - 1), m_szFileName.begin());
  }
  m_ofn.lStructSize = sizeof m_ofn;
  m_ofn.lpstrFile = m_szFileName.data();
  m_ofn.nMaxFile = static_cast<DWORD>(m_szFileName.size());
  m_ofn.Flags = dwFlags | OFN_EXPLORER;
  m_ofn.nFilterIndex = 1;
}

CFileDialog::~CFileDialog() = default;

INT_PTR CFileDialog::DoModal() {
  // Clearing first leaves no paths from an earlier run when this one is cancelled.
  m_paths.clear();
  m_ofn.hwndOwner = OwnerWindow();
  m_ofn.lpstrFilter = m_strFilter.IsEmpty() ? nullptr : static_cast<LPCTSTR>(m_strFilter);
  m_ofn.lpstrDefExt = m_strDefExt.IsEmpty() ? nullptr : static_cast<LPCTSTR>(m_strDefExt);
  const BOOL ok = m_bOpenFileDialog ? ::GetOpenFileNameW(&m_ofn) : ::GetSaveFileNameW(&m_ofn);
  // A failure of the dialog, such as a selection too long for the buffer, also comes back as
  // IDCANCEL.
  if (!ok) return IDCANCEL;
  const wchar_t* first = m_ofn.lpstrFile;
  // A single choice is a full path followed by an empty string, even with OFN_ALLOWMULTISELECT, so
  // the second string tells the two layouts apart.
  const wchar_t* next = first + wcslen(first) + 1;
  if ((m_ofn.Flags & OFN_ALLOWMULTISELECT) && *next != 0) {
    // The folder, then the names, then an empty string.
    for (const wchar_t* name = next; *name != 0; name += wcslen(name) + 1)
      m_paths.push_back(CString(first) + L"\\" + name);
  } else {
    m_paths.push_back(CString(first));
  }
  return IDOK;
}

CString CFileDialog::GetPathName() const { return m_paths.empty() ? CString() : m_paths.front(); }

CString CFileDialog::GetFileName() const {
  const CString path = GetPathName();
  const int slash = std::max(path.ReverseFind(L'\\'), path.ReverseFind(L'/'));
  return path.Mid(slash + 1);
}

CString CFileDialog::GetFileExt() const {
  const CString name = GetFileName();
  const int dot = name.ReverseFind(L'.');
  return dot < 0 ? CString() : name.Mid(dot + 1);
}

// Cuts at the last dot only: "a.tar.gz" gives the title "a.tar" here and "gz" in GetFileExt.
CString CFileDialog::GetFileTitle() const {
  const CString name = GetFileName();
  const int dot = name.ReverseFind(L'.');
  return dot < 0 ? name : name.Left(dot);
}

CString CFileDialog::GetFolderPath() const {
  const CString path = GetPathName();
  const int slash = std::max(path.ReverseFind(L'\\'), path.ReverseFind(L'/'));
  return slash < 0 ? CString() : path.Left(slash);
}

POSITION CFileDialog::GetStartPosition() const { return m_paths.empty() ? nullptr : PositionOf(0); }

CString CFileDialog::GetNextPathName(POSITION& pos) const {
  if (pos == nullptr || IndexOf(pos) >= m_paths.size()) {
    pos = nullptr;
    return CString();
  }
  const size_t index = IndexOf(pos);
  // Moves on before returning: with two paths pos goes from 1 to 2, then to null along with the
  // last path.
  pos = index + 1 < m_paths.size() ? PositionOf(index + 1) : nullptr;
  return m_paths[index];
}

// ---- CColorDialog

COLORREF* PASCAL CColorDialog::GetSavedCustomColors() {
  // One array serves every CColorDialog; the dialog writes the user's custom colours back into it,
  // so the next one shows them again.
  static COLORREF custom[16] = {};
  return custom;
}

CColorDialog::CColorDialog(COLORREF clrInit, DWORD dwFlags, CWnd* pParentWnd) : CCommonDialog(pParentWnd) {
  m_cc.lStructSize = sizeof m_cc;
  m_cc.rgbResult = clrInit;
  m_cc.lpCustColors = GetSavedCustomColors();
  // Black needs no CC_RGBINIT, because the dialog starts at black without it.
  m_cc.Flags = dwFlags | (clrInit != 0 ? CC_RGBINIT : 0);
}

CColorDialog::~CColorDialog() = default;

INT_PTR CColorDialog::DoModal() {
  m_cc.hwndOwner = OwnerWindow();
  return ::ChooseColorW(&m_cc) ? IDOK : IDCANCEL;
}
