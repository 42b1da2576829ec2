/*
 * Provides controls for settings pages: a static that shortens long paths to fit, a list box whose
 * entries are edited in place, a four-button bar that drives such a list, a folder dialog, and a
 * state per dialog field. The list lays an edit window and a browse button over one row;
 * BeginEditing opens them and EndEditing reads the text, removes them and writes the entry back.
 * Operations that change the rows end a running edit first, so its index stays valid. The child
 * windows belong to the control they serve, so their clicks arrive as WM_COMMAND in that control's
 * own WindowProc. The bar needs SetListbox before its buttons exist.
 */
#include "quarn/QuarnUiPageControls.h"

#include <windows.h>

#include <algorithm>
#include <string>

// ---- CQuarnUiStatic

namespace {

// The path shortened to at most maxChars characters: the root, "...", and
// as many trailing components as fit ("C:\...\folder\file"); a last
// component that does not fit alone ends in "...".
std::wstring CompactPath(const std::wstring& path, size_t maxChars) {
  if (path.size() <= maxChars) return path;
  // Fewer than four characters cannot hold "..." and a letter as well. Past this line maxChars - 3
  // is at least 1, which the cut further down relies on.
  if (maxChars < 4) return path.substr(0, maxChars);
  size_t rootEnd = path.find(L'\\');
  // The first search passes the server name and the second the share name. If either backslash is
  // missing, rootEnd is npos and the path is treated as having no root.
  if (path.rfind(L"\\\\", 0) == 0) {  // \\server\share\ is the root
    rootEnd = path.find(L'\\', 2);
    if (rootEnd != std::wstring::npos) rootEnd = path.find(L'\\', rootEnd + 1);
  }
  const std::wstring root = rootEnd == std::wstring::npos ? L"" : path.substr(0, rootEnd + 1);
  std::wstring best;
  size_t start = path.size();
  // Walks back one component at a time, keeping the longest candidate that fits. With
  // "C:\dir\sub\file.txt" and 18 characters, "C:\...\file.txt" (15) is kept, "C:\...\sub\file.txt"
  // (19) is too long and ends the loop.
  while (start > 0) {
    const size_t slash = path.rfind(L'\\', start - 1);
    // A backslash inside the root ends the walk, since the root is already in front of every
    // candidate.
    if (slash == std::wstring::npos || slash + 1 <= root.size()) break;
    std::wstring candidate = root + L"..." + path.substr(slash);
    if (candidate.size() > maxChars) break;
    best = candidate;
    start = slash;
  }
  if (!best.empty()) return best;
  const size_t last = path.rfind(L'\\');
  std::wstring name = last == std::wstring::npos ? path : path.substr(last + 1);
  if (name.size() + 3 > maxChars) name = name.substr(0, maxChars - 3) + L"...";
  else name = L"..." + name.substr(name.size() + 3 - maxChars);
  return name;
}

}  // namespace

void CQuarnUiStatic::SetTextIsFilePath(bool on) {
  m_file_path = on;
  // The flag may be set before the window is created; only an existing window needs the repaint.
  if (::IsWindow(GetSafeHwnd())) Invalidate(TRUE);
}

// The window keeps its full text and only the returned copy is shortened, so widening the control
// brings back the hidden components. Without a window the result is empty.
CString CQuarnUiStatic::DisplayText() const {
  CString text;
  if (!::IsWindow(GetSafeHwnd())) return text;
  GetWindowText(text);
  if (!m_file_path) return text;
  RECT client{};
  ::GetClientRect(GetSafeHwnd(), &client);
  HDC dc = ::GetDC(GetSafeHwnd());
  // Stands in as the character size when no device context can be had.
  SIZE advance{8, 16};
  if (dc != nullptr) {
    ::GetTextExtentPoint32W(dc, L"x", 1, &advance);
    ::ReleaseDC(GetSafeHwnd(), dc);
  }
  // Takes the width of "x" as the average: a 200 pixel client area at 8 pixels each allows 25
  // characters. A width of zero gives 0 and so an empty text.
  const size_t maxChars = advance.cx > 0 ? static_cast<size_t>(std::max<LONG>(0, client.right - client.left) / advance.cx) : 0;
  return CString(CompactPath(std::wstring(text.GetString()), maxChars).c_str());
}

// Only path mode paints here; otherwise CStatic draws the text. BeginPaint and EndPaint must both
// run even if nothing is drawn, because they validate the window and stop further WM_PAINT
// messages.
LRESULT CQuarnUiStatic::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT && m_file_path) {
    PAINTSTRUCT ps{};
    HDC dc = ::BeginPaint(GetSafeHwnd(), &ps);
    if (dc != nullptr) {
      RECT client{};
      ::GetClientRect(GetSafeHwnd(), &client);
      // DT_NOPREFIX below keeps an "&" in a folder name visible instead of turning it into an
      // underline.
      const CString text = DisplayText();
      ::DrawTextW(dc, text.GetString(), -1, &client, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
    }
    ::EndPaint(GetSafeHwnd(), &ps);
    return 0;
  }
  return CStatic::WindowProc(message, wParam, lParam);
}

// ---- CQuarnUiListBoxEx

CQuarnUiListBoxEx::CQuarnUiListBoxEx() = default;
CQuarnUiListBoxEx::~CQuarnUiListBoxEx() = default;

// WM_COMMAND carries only 16 bits of the control ID, so the derived ID is masked to match what
// WindowProc gets back. List 1001 gives edit 10015 and button 10016; list 7000 gives 70005, which
// wraps to 4469.
UINT CQuarnUiListBoxEx::EditControlId() const { return (static_cast<UINT>(GetDlgCtrlID()) * 10 + 5) & 0xFFFF; }
UINT CQuarnUiListBoxEx::BrowseButtonId() const { return (static_cast<UINT>(GetDlgCtrlID()) * 10 + 6) & 0xFFFF; }

void CQuarnUiListBoxEx::MakeEditWindows(int index) {
  RECT item{};
  if (index < GetCount()) GetItemRect(index, &item);
  else {
    // A new entry has no item rectangle yet, so its row is worked out from the item height: index
    // 3 at height 16 spans 48 to 64. The lower bound of 1 covers LB_ERR, which is -1.
    const int height = std::max(1, GetItemHeight(0));
    item = RECT{0, index * height, 0, (index + 1) * height};
  }
  RECT client{};
  ::GetClientRect(GetSafeHwnd(), &client);
  const int buttonWidth = 24;
  const int height = std::max<LONG>(16, item.bottom - item.top);
  m_edit = ::CreateWindowExW(0, L"Edit", L"", WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, 0, item.top,
                             std::max<LONG>(1, client.right - buttonWidth), height, GetSafeHwnd(),
                             reinterpret_cast<HMENU>(static_cast<UINT_PTR>(EditControlId())), nullptr, nullptr);
  m_browse = ::CreateWindowExW(0, L"Button", L"...", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON,
                               std::max<LONG>(1, client.right - buttonWidth), item.top, buttonWidth, height,
                               GetSafeHwnd(), reinterpret_cast<HMENU>(static_cast<UINT_PTR>(BrowseButtonId())),
                               nullptr, nullptr);
}

void CQuarnUiListBoxEx::DestroyEditWindows() {
  // The members are cleared before the windows go, because DestroyWindow sends messages
  // synchronously and a handler running then must not find the old handles.
  HWND edit = m_edit, browse = m_browse;
  m_edit = m_browse = nullptr;
  if (edit != nullptr && ::IsWindow(edit)) ::DestroyWindow(edit);
  if (browse != nullptr && ::IsWindow(browse)) ::DestroyWindow(browse);
}

// A negative index, or one equal to the count, starts a new entry that joins the list only on
// commit. An edit already running is committed first, even if the new index is then refused.
bool CQuarnUiListBoxEx::BeginEditing(int index) {
  if (!::IsWindow(GetSafeHwnd())) return false;
  if (IsEditing()) EndEditing(true);
  // Counted after that commit, which may have added an entry.
  const int count = GetCount();
  if (index < 0) index = count;
  if (index > count) return false;
  m_editing = index;
  m_editing_new = index == count;
  MakeEditWindows(index);
  if (m_edit != nullptr) {
    CString text;
    if (!m_editing_new) GetText(index, text);
    ::SetWindowTextW(m_edit, text);
    ::SetFocus(m_edit);
  }
  return true;
}

// Returns whether an edit was running, not whether the list changed. A new entry left empty is
// dropped, while an existing entry cleared to nothing stays as an empty string.
bool CQuarnUiListBoxEx::EndEditing(bool commit) {
  if (!IsEditing()) return false;
  const int index = m_editing;
  const bool isNew = m_editing_new;
  // The text has to be read before DestroyEditWindows removes the window that holds it.
  const CString text = GetEditText();
  m_editing = -1;
  m_editing_new = false;
  DestroyEditWindows();
  if (commit && !(isNew && text.IsEmpty())) {
    if (isNew) {
      // AddString returns where the entry landed, which in a sorted list box need not be the end.
      SetCurSel(AddString(text));
    } else if (index < GetCount()) {
      // A list box has no message for changing an item's text, so the item is replaced. Any item
      // data attached to it is lost.
      DeleteString(static_cast<UINT>(index));
      InsertString(index, text);
      SetCurSel(index);
    }
  }
  return true;
}

void CQuarnUiListBoxEx::SetEditText(const wchar_t* text) {
  if (IsEditing() && m_edit != nullptr) ::SetWindowTextW(m_edit, text != nullptr ? text : L"");
}

CString CQuarnUiListBoxEx::GetEditText() const {
  CString text;
  if (m_edit == nullptr || !::IsWindow(m_edit)) return text;
  const int length = ::GetWindowTextLengthW(m_edit);
  std::wstring buffer(static_cast<size_t>(length) + 1, L'\0');
  // The reported length can exceed the number of characters copied, so the buffer is cut to the
  // real count.
  buffer.resize(static_cast<size_t>(::GetWindowTextW(m_edit, buffer.data(), length + 1)));
  return CString(buffer.c_str());
}

bool CQuarnUiListBoxEx::NewEntry() { return BeginEditing(-1); }

// A running edit is discarded rather than committed. Selection stays at the same index, or moves
// to the new last entry: deleting index 2 of three selects index 1.
bool CQuarnUiListBoxEx::DeleteSelected() {
  if (IsEditing()) EndEditing(false);
  const int index = GetCurSel();
  if (index < 0 || index >= GetCount()) return false;
  DeleteString(static_cast<UINT>(index));
  if (GetCount() > 0) SetCurSel(std::min(index, GetCount() - 1));
  return true;
}

bool CQuarnUiListBoxEx::MoveSelectedUp() {
  // Committing selects the edited entry, so that entry is the one moved.
  if (IsEditing()) EndEditing(true);
  const int index = GetCurSel();
  if (index <= 0 || index >= GetCount()) return false;
  CString text;
  GetText(index, text);
  DeleteString(static_cast<UINT>(index));
  InsertString(index - 1, text);
  SetCurSel(index - 1);
  return true;
}

bool CQuarnUiListBoxEx::MoveSelectedDown() {
  if (IsEditing()) EndEditing(true);
  const int index = GetCurSel();
  if (index < 0 || index + 1 >= GetCount()) return false;
  CString text;
  GetText(index, text);
  DeleteString(static_cast<UINT>(index));
  // The index is valid in the list that is now one shorter: moving B down in A, B, C leaves A, C,
  // and inserting at 2 gives A, C, B.
  InsertString(index + 1, text);
  SetCurSel(index + 1);
  return true;
}

bool CQuarnUiListBoxEx::Browse() {
  if (!IsEditing()) return false;
  BrowseForFolder();
  // Tested after the folder dialog returns, so focus goes only to an edit window that still
  // exists.
  if (m_edit != nullptr && ::IsWindow(m_edit)) ::SetFocus(m_edit);
  return true;
}

// Reads the list without ending a running edit, so the caller sees the pending text while the user
// can go on typing.
std::vector<CString> CQuarnUiListBoxEx::Entries() const {
  std::vector<CString> entries;
  if (!::IsWindow(GetSafeHwnd())) return entries;
  for (int i = 0; i < GetCount(); ++i) {
    CString text;
    GetText(i, text);
    entries.push_back(text);
  }
  // An entry being edited counts with its edited text.
  if (IsEditing()) {
    const CString text = GetEditText();
    if (m_editing_new) {
      if (!text.IsEmpty()) entries.push_back(text);
    } else if (m_editing < static_cast<int>(entries.size())) {
      entries[static_cast<size_t>(m_editing)] = text;
    }
  }
  return entries;
}

void CQuarnUiListBoxEx::SetEntries(const std::vector<CString>& entries) {
  // The edited index refers to the old rows, so the edit is dropped before they are.
  if (IsEditing()) EndEditing(false);
  ResetContent();
  for (const CString& entry : entries) AddString(entry);
}

LRESULT CQuarnUiListBoxEx::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND && IsEditing()) {
    const UINT id = LOWORD(wParam), code = HIWORD(wParam);
    if (id == BrowseButtonId() && code == BN_CLICKED) {
      Browse();
      return 0;
    }
  }
  if (message == WM_LBUTTONDBLCLK) {
    // The base class goes first so that the double-clicked row is already selected when its index
    // is read.
    const LRESULT result = CListBox::WindowProc(message, wParam, lParam);
    if (GetCurSel() >= 0) BeginEditing(GetCurSel());
    return result;
  }
  if (message == WM_KEYDOWN && wParam == VK_F2 && GetCurSel() >= 0) {
    BeginEditing(GetCurSel());
    return 0;
  }
  // Pending edit text is not committed here.
  if (message == WM_DESTROY) {
    m_editing = -1;
    m_edit = m_browse = nullptr;  // destroyed with the list
  }
  return CListBox::WindowProc(message, wParam, lParam);
}

// ---- CQuarnUiListBoxExBuddy

CQuarnUiListBoxExBuddy::CQuarnUiListBoxExBuddy(UINT bitmapId)
    : m_bitmap_id(bitmapId), m_resources(AfxGetResourceHandle()) {}

// BM_SETIMAGE does not hand a bitmap over to the button, so the pictures are kept for this
// object's lifetime and deleted here.
CQuarnUiListBoxExBuddy::~CQuarnUiListBoxExBuddy() {
  for (HBITMAP& image : m_images)
    if (image != nullptr) ::DeleteObject(image), image = nullptr;
}

// Cuts one strip into four pictures of equal width. It is all or nothing: on failure the pictures
// already made are deleted, and MakeButtons falls back to text.
bool CQuarnUiListBoxExBuddy::LoadImages() {
  if (m_bitmap_id == 0 || m_resources == nullptr) return false;
  // The first pixel's colour becomes the window colour.
  HBITMAP strip = static_cast<HBITMAP>(::LoadImageW(m_resources, MAKEINTRESOURCEW(m_bitmap_id), IMAGE_BITMAP, 0, 0,
                                                    LR_LOADTRANSPARENT));
  if (strip == nullptr) return false;
  BITMAP info{};
  // Integer division drops leftover columns: a strip 66 pixels wide gives pictures of 16. A failed
  // GetObjectW gives 0, which counts as failure.
  const int width = ::GetObjectW(strip, sizeof info, &info) != 0 ? info.bmWidth / 4 : 0;
  bool ok = width > 0 && info.bmHeight > 0;
  HDC screen = ::GetDC(nullptr);
  HDC from = ::CreateCompatibleDC(screen), to = ::CreateCompatibleDC(screen);
  HGDIOBJ oldFrom = ::SelectObject(from, strip);
  for (int i = 0; ok && i < 4; ++i) {
    // Made from the screen, since a fresh memory DC would yield a monochrome bitmap.
    m_images[i] = ::CreateCompatibleBitmap(screen, width, info.bmHeight);
    ok = m_images[i] != nullptr;
    if (!ok) break;
    HGDIOBJ oldTo = ::SelectObject(to, m_images[i]);
    ::BitBlt(to, 0, 0, width, info.bmHeight, from, i * width, 0, SRCCOPY);
    ::SelectObject(to, oldTo);
  }
  ::SelectObject(from, oldFrom);
  ::DeleteDC(from);
  ::DeleteDC(to);
  ::ReleaseDC(nullptr, screen);
  ::DeleteObject(strip);
  if (!ok)
    for (HBITMAP& image : m_images)
      if (image != nullptr) ::DeleteObject(image), image = nullptr;
  return ok;
}

UINT CQuarnUiListBoxExBuddy::ButtonId(button_kind kind) const {
  return (static_cast<UINT>(GetDlgCtrlID()) * 10 + static_cast<UINT>(kind)) & 0xFFFF;
}

// Stores the pointer without taking ownership, so the list must outlive its use here. If this
// window does not exist yet, no buttons are made and a later call can still make them.
bool CQuarnUiListBoxExBuddy::SetListbox(CQuarnUiListBoxEx* list) {
  if (list == nullptr) return false;
  m_list = list;
  MakeButtons();
  UpdateButtons();
  return true;
}

void CQuarnUiListBoxExBuddy::MakeButtons() {
  if (m_made || !::IsWindow(GetSafeHwnd())) return;
  m_made = true;
  RECT client{};
  ::GetClientRect(GetSafeHwnd(), &client);
  static const wchar_t* const texts[] = {L"New", L"Delete", L"Up", L"Down"};
  const bool pictures = LoadImages();
  const int width = std::max<LONG>(1, (client.right - client.left) / 4);
  // Button i gets kind i + 1, so a bar with ID 1002 has children 10021 to 10024. In a client area
  // 100 wide they start at 0, 25, 50 and 75.
  for (int i = 0; i < 4; ++i) {
    HWND button = ::CreateWindowExW(
        0, L"Button", texts[i], WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON | (pictures ? BS_BITMAP : 0), i * width, 0,
        width, std::max<LONG>(1, client.bottom - client.top), GetSafeHwnd(),
        reinterpret_cast<HMENU>(static_cast<UINT_PTR>(ButtonId(static_cast<button_kind>(i + 1)))), nullptr, nullptr);
    if (button != nullptr && pictures)
      ::SendMessageW(button, BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(m_images[i]));
  }
}

void CQuarnUiListBoxExBuddy::UpdateButtons() {
  // The buttons follow the list's own state; each does nothing where there
  // is nothing to do (no entry selected, the first entry up).
  if (!m_made || m_list == nullptr || !::IsWindow(m_list->GetSafeHwnd())) return;
  const BOOL enabled = ::IsWindowEnabled(m_list->GetSafeHwnd());
  for (button_kind kind : {new_button, delete_button, up_button, down_button})
    if (HWND button = ::GetDlgItem(GetSafeHwnd(), static_cast<int>(ButtonId(kind)))) ::EnableWindow(button, enabled);
}

LRESULT CQuarnUiListBoxExBuddy::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED && m_list != nullptr) {
    const UINT id = LOWORD(wParam);
    if (id == ButtonId(new_button)) m_list->NewEntry();
    else if (id == ButtonId(delete_button)) m_list->DeleteSelected();
    else if (id == ButtonId(up_button)) m_list->MoveSelectedUp();
    else if (id == ButtonId(down_button)) m_list->MoveSelectedDown();
    else return CButton::WindowProc(message, wParam, lParam);
    UpdateButtons();
    return 0;
  }
  return CButton::WindowProc(message, wParam, lParam);
}

// ---- CQuarnUiDirDialog

namespace {

int CALLBACK DirDialogCallback(HWND window, UINT message, LPARAM, LPARAM data) {
  if (message != BFFM_INITIALIZED || data == 0) return 0;
  // Points at the array in DoModal's stack frame, which is alive because SHBrowseForFolderW
  // returns only after the dialog closes. Entry 0 is the title and entry 1 the starting folder.
  const auto* texts = reinterpret_cast<const CString* const*>(data);
  if (!texts[0]->IsEmpty()) ::SetWindowTextW(window, texts[0]->GetString());
  if (!texts[1]->IsEmpty())
    ::SendMessageW(window, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(texts[1]->GetString()));
  return 0;
}

}  // namespace

CQuarnUiDirDialog::CQuarnUiDirDialog(CWnd* parent) : m_parent(parent) {}

// The chosen folder is stored only on IDOK; a cancel or an item without a file system path leaves
// m_folder as it was.
INT_PTR CQuarnUiDirDialog::DoModal() {
  wchar_t display[MAX_PATH] = {};
  const CString* texts[2] = {&m_title, &m_initial};
  BROWSEINFOW info{};
  info.hwndOwner = m_parent != nullptr ? m_parent->GetSafeHwnd() : nullptr;
  info.pszDisplayName = display;
  info.lpszTitle = m_prompt.GetString();
  // The new dialog style requires COM to be initialised on the calling thread beforehand.
  info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
  info.lpfn = DirDialogCallback;
  info.lParam = reinterpret_cast<LPARAM>(texts);
  PIDLIST_ABSOLUTE list = ::SHBrowseForFolderW(&info);
  if (list == nullptr) return IDCANCEL;
  wchar_t path[MAX_PATH] = {};
  const BOOL ok = ::SHGetPathFromIDListW(list, path);
  ::CoTaskMemFree(list);
  if (!ok) return IDCANCEL;
  m_folder = path;
  return IDOK;
}

// ---- CQnDialogFields

CQnDialogFields::CQnDialogFields(int count) { SetCount(count); }

// Resizing also resets every field to same; a negative count is taken as 0.
void CQnDialogFields::SetCount(int count) { m_states.assign(static_cast<size_t>(std::max(0, count)), same); }

void CQnDialogFields::SetAll(field_state state) { std::fill(m_states.begin(), m_states.end(), state); }

void CQnDialogFields::Set(int field, field_state state) {
  if (field >= 0 && field < Count()) m_states[static_cast<size_t>(field)] = state;
}

// An index out of range reads as same, just as Set ignores it.
CQnDialogFields::field_state CQnDialogFields::Get(int field) const {
  return field >= 0 && field < Count() ? m_states[static_cast<size_t>(field)] : same;
}
