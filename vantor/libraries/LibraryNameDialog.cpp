/*
 * Runs a modal dialog in which the user picks or types a definition name inside a library, for
 * saving or for getting one. A selection in the tree is copied into m_selectedItem and
 * m_selectedFile, and OnOK works from that copy plus the typed name, never from the read-only
 * place text. OnOK turns them into a library reference and an item path relative to the library
 * root, then checks whether that item exists. The remaining code shares the height between tree
 * and preview pane: m_previewHeight is loaded from the profile, applied on sizing, changed by
 * dragging the band between the panes and saved on destruction. m_saveMode has to be set before
 * DoModal, since the caption and the existence check depend on it.
 */
#include "libraries/LibraryNameDialog.h"

#include <algorithm>

#include "core/VantorApp.h"
#include "core/VantorDialogLocalizer.h"
#include "core/VantorLocalize.h"
#include "core/VantorPlugIn.h"
#include "libraries/LibraryAccessor.h"
#include "libraries/LibraryCtrlHelper.h"

namespace {

// ON_REGISTERED_MESSAGE stores the address of this variable, not its value, so it has to remain an
// object with static storage.
const UINT kLibraryCtrlMessage = RegisterLibraryCtrlMessage();

// Gap between tree and preview pane, in pixels.
constexpr int kGap = 6;

// Removes the whole run of backslashes at the end, so "Lib\Metals\" becomes "Lib\Metals" and a
// text of nothing but backslashes becomes empty.
std::wstring TrimTrailingBackslashes(std::wstring text) {
  while (!text.empty() && text.back() == L'\\') text.pop_back();
  return text;
}

}  // namespace

BEGIN_MESSAGE_MAP(CLibraryNameDialog, CVantorDialog)
  ON_NOTIFY(TVN_SELCHANGED, CLibraryNameDialog::IDC_TREE, &CLibraryNameDialog::OnTreeSelChanged)
  ON_REGISTERED_MESSAGE(kLibraryCtrlMessage, &CLibraryNameDialog::OnLibraryCtrlMessage)
  ON_WM_SETCURSOR()
  ON_WM_LBUTTONDOWN()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONUP()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CLibraryNameDialog::CLibraryNameDialog(UINT nIDTemplate, CWnd* pParentWnd, int contentType, const wchar_t* library,
                                       const wchar_t* itemPath)
    : CVantorDialog(nIDTemplate, pParentWnd),
      m_contentType(contentType),
      m_tree(contentType),
      m_library(library != nullptr ? library : L""),
      m_itemPath(itemPath != nullptr ? itemPath : L""),
      m_givenLibrary(m_library) {
  // The proposed path is split at its last backslash: library "Lib" with "Metals\Steel\Brushed"
  // shows the place "Lib\Metals\Steel" and the name "Brushed". A path without a backslash, or with
  // its only one at the start, is taken as a name in the library root.
  EnableResizing(true);
  // A double click only selects: the dialog chooses names, it edits nothing.
  m_tree.m_doubleClickActions = false;
  const std::wstring path = m_itemPath.Array();
  const size_t slash = path.rfind(L'\\');
  std::wstring folder, name = path;
  if (slash != std::wstring::npos && slash > 0) {
    folder = path.substr(0, slash);
    name = path.substr(slash + 1);
  }
  std::wstring place = m_library.Array();
  // A separator goes in only between two non-empty parts, and not when the library text already
  // ends in one.
  if (!place.empty() && !folder.empty() && place.back() != L'\\') place += L'\\';
  place += folder;
  m_placeText = place.c_str();
  m_nameText = name.c_str();
}

CLibraryNameDialog::~CLibraryNameDialog() = default;

// Null until a selection has been recorded. The pointer refers to m_selectedFile, so it must not
// be kept across a selection change or beyond the dialog's life.
const wchar_t* CLibraryNameDialog::GetSelectedLibraryFile() const {
  if (m_selectedItem.m_kind == CLibraryCtrlItem::none) return nullptr;
  return m_selectedFile;
}

void CLibraryNameDialog::DoDataExchange(CDataExchange* pDX) {
  CVantorDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_PLACE, m_placeText);
  DDX_Text(pDX, IDC_NAME, m_nameText);
}

// The child's rectangle in client coordinates of the dialog, the form MoveWindow expects for a
// child. It is empty while the child has no window.
CRect CLibraryNameDialog::ChildRect(const CWnd& child) const {
  CRect rect;
  if (child.m_hWnd == nullptr) return rect;
  child.GetWindowRect(&rect);
  ScreenToClient(&rect);
  return rect;
}

// False when no current plug-in or no profile context is available; section is then left unset,
// and callers skip loading or saving.
bool CLibraryNameDialog::ProfileSection(CString& section, CQuarnProfileContext*& profile) const {
  CVantorPlugIn* plugin = VantorApp().GetCurrentPlugIn(true);
  profile = plugin != nullptr ? plugin->ProfileContext() : nullptr;
  if (profile == nullptr) return false;
  CString base;
  VantorApp().GetProfileSection(base);
  section.Format(L"%s\\Dialogs\\CLibraryNameDialog", static_cast<const wchar_t*>(base));
  return true;
}

BOOL CLibraryNameDialog::OnInitDialog() {
  CVantorDialogLocalizer localizer(this);
  m_previewHeight = 0;
  m_tree.SubclassDlgItem(IDC_TREE, this);
  m_preview.SubclassDlgItem(IDC_PREVIEW, this);

  for (const int id : {IDC_TREE, IDC_PLACE, IDC_NAME}) Resizer().Add(this, id, 3);
  Resizer().Add(this, IDC_PREVIEW, 11);
  for (const int id : {IDOK, IDCANCEL, IDHELP}) Resizer().Add(this, id, 10);
  SetMinimumSizeToCurrent();

  CString section;
  CQuarnProfileContext* profile = nullptr;
  // The height stays 0 when nothing could be loaded, and the next line then falls back to the
  // height the pane was created with. A stored value below 1 is dropped the same way.
  if (ProfileSection(section, profile)) profile->LoadProfileInt(section, L"Preview height", &m_previewHeight);
  if (m_previewHeight < 1) m_previewHeight = ChildRect(m_preview).Height();

  CVantorDialog::OnInitDialog();
  struct Caption {
    const wchar_t* save;
    int saveId;
    const wchar_t* get;
    int getId;
  };
  static const Caption captions[] = {
      {L"Save Material Name", 1408, L"Get Material Name", 1409},
      {L"Save Plant Name", 1410, L"Get Plant Name", 1411},
      {L"Save Light Name", 1412, L"Get Light Name", 1413},
      {L"Save Name", 1407, L"Get Name", 1406},
  };
  // Content types 0 to 2 index their own captions; any other value takes the neutral fourth entry.
  const Caption& c = captions[m_contentType >= 0 && m_contentType <= 2 ? m_contentType : 3];
  SetWindowText(m_saveMode ? LocalizeString(c.save, c.saveId) : LocalizeString(c.get, c.getId));

  LayoutControls();
  // The tree opens on the proposed library, at the definition when it
  // exists, else at its folder.
  m_tree.Initialize(&m_preview, m_library, m_itemPath);
  const CLibraryCtrlItem* caret = m_tree.GetSelectedItem();
  const std::wstring proposed = m_itemPath.Array();
  const size_t slash = proposed.rfind(L'\\');
  // A caret on a library means the proposed definition was not selected, so its folder is tried.
  // The search text keeps its last backslash: "Metals\Steel\Brushed" is looked up as
  // "Metals\Steel\". When that is not found either, the library stays selected.
  if (caret != nullptr && caret->m_kind == CLibraryCtrlItem::library && slash != std::wstring::npos && slash > 0) {
    const LX_wString library = caret->GetLibraryPath(true);
    if (HTREEITEM folder = m_tree.FindItem(library, proposed.substr(0, slash + 1).c_str(), false))
      m_tree.SelectItem(folder);
  }
  // OnOK needs a recorded selection even when the user never touches the tree, so the initial one
  // is copied here.
  if (const CLibraryCtrlItem* selected = m_tree.GetSelectedItem()) {
    m_selectedItem = *selected;
    m_selectedFile = m_selectedItem.GetLibraryPath(true);
  }
  PostPreviewSize();
  return TRUE;
}

BOOL CLibraryNameDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  // The Help button has no topic.
  if (LOWORD(wParam) == IDHELP && HIWORD(wParam) == BN_CLICKED) return TRUE;
  return CVantorDialog::OnCommand(wParam, lParam);
}

// ---------------------------------------------------------------- selection

void CLibraryNameDialog::OnTreeSelChanged(NMHDR* notification, LRESULT* result) {
  SelectionChanged(reinterpret_cast<const NMTREEVIEW*>(notification));
  if (result != nullptr) *result = 0;
}

LRESULT CLibraryNameDialog::OnLibraryCtrlMessage(WPARAM code, LPARAM lParam) {
  // Code 3 brings an NMTREEVIEW in lParam and is handled just like TVN_SELCHANGED; other codes are
  // ignored.
  if (code != 3) return 0;
  SelectionChanged(reinterpret_cast<const NMTREEVIEW*>(lParam));
  return 0;
}

void CLibraryNameDialog::SelectionChanged(const NMTREEVIEW* notification) {
  if (notification == nullptr || m_tree.m_hWnd == nullptr) return;
  const CLibraryCtrlItem* item = m_tree.GetItemRecord(notification->itemNew.hItem);
  if (item == nullptr) return;
  // The record is copied, so OnOK does not depend on the tree item still existing.
  m_selectedItem = *item;
  m_selectedFile = m_selectedItem.GetLibraryPath(true);
  std::wstring place;
  const std::wstring library = m_selectedItem.m_libraryName.Array();
  switch (m_selectedItem.m_kind) {
    case CLibraryCtrlItem::library:
      place = m_selectedItem.m_name.Array();
      break;
    case CLibraryCtrlItem::folder:
      place = library + L"\\" + m_selectedItem.GetFolderPath(true).Array();
      break;
    case CLibraryCtrlItem::definition:
      // Only a definition replaces the name field. Selecting a library or folder leaves the typed
      // name alone, so the user can type a name first and choose its place afterwards.
      place = library + L"\\" + m_selectedItem.GetFolderPath(true).Array();
      m_nameText = m_selectedItem.m_name;
      SetDlgItemText(IDC_NAME, m_nameText);
      break;
    default:
      return;
  }
  m_placeText = TrimTrailingBackslashes(place).c_str();
  SetDlgItemText(IDC_PLACE, m_placeText);
}

// ---------------------------------------------------------------- OK

LX_wString CLibraryNameDialog::LibraryReference() const {
  // A reference names the selected file when the engine opens that file
  // through it.
  auto names = [this](const wchar_t* reference) {
    // Each candidate is opened with a helper and accessor of its own, which leaves the tree's
    // helper untouched. An empty reference never matches.
    if (reference == nullptr || *reference == 0) return false;
    CLibraryCtrlHelper helper(m_contentType);
    CLibraryAccessor accessor(helper);
    if (!accessor.Open(reference) || accessor.GetLibrary() == nullptr) return false;
    const wchar_t* file = accessor.GetLibrary()->FileName();
    return file != nullptr && _wcsicmp(file, m_selectedFile) == 0;
  };
  // The order decides which spelling the caller gets back: its own reference while that still
  // opens the selected file, then the library's name, and the path only when neither leads to the
  // file. m_givenLibrary is tested instead of m_library because an earlier OK that returned to the
  // dialog has already overwritten m_library.
  if (names(m_givenLibrary)) return m_givenLibrary;
  if (names(m_selectedItem.m_libraryName)) return m_selectedItem.m_libraryName;
  return m_selectedItem.GetLibraryPath(false);
}


void CLibraryNameDialog::FocusName() {
  if (CWnd* name = GetDlgItem(IDC_NAME)) {
    name->SetFocus();
    name->SendMessage(EM_SETSEL, 0, -1);
  }
}

void CLibraryNameDialog::OnOK() {
  if (!UpdateData(TRUE)) return;
  CString caption;
  GetWindowText(caption);
  const std::wstring name = static_cast<const wchar_t*>(m_nameText);
  if (name.empty()) {
    QuarnMessageBox(m_hWnd, LocalizeString(L"Name can not be blank", 1414), caption, MB_OK | MB_ICONWARNING);
    FocusName();
    return;
  }
  // The name is joined to the selected folder below, so a backslash in it would silently point to
  // another folder.
  if (name.find(L'\\') != std::wstring::npos) {
    QuarnMessageBox(m_hWnd, LocalizeString(L"Invalid character in name", 1415), caption, MB_OK | MB_ICONWARNING);
    FocusName();
    return;
  }

  // The place is the library and folder selected in the tree.
  CLibraryCtrlHelper helper(m_contentType);
  CLibraryAccessor accessor(helper);
  // The conditions run left to right: nothing is opened without a recorded selection and file. The
  // folder is set to the root because m_itemPath, located below, carries the full folder path.
  const bool opened = m_selectedItem.m_kind != CLibraryCtrlItem::none && !m_selectedFile.IsEmpty() &&
                      accessor.Open(m_selectedFile) && accessor.SetFolder(L"");
  COx3Library* library = opened ? accessor.GetLibrary() : nullptr;
  if (library == nullptr) {
    QuarnMessageBox(m_hWnd, LocalizeString(L"Error computing name, please click on library name", 1416), caption,
                    MB_OK | MB_ICONERROR);
    m_tree.SetFocus();
    return;
  }
  const std::wstring folder =
      m_selectedItem.m_kind == CLibraryCtrlItem::library ? L"" : m_selectedItem.GetFolderPath(false).Array();
  m_library = LibraryReference();
  // Folder "Metals\Steel" and name "Brushed" give "Metals\Steel\Brushed"; in the library root the
  // path is just "Brushed". When the user is sent back to the dialog, both members keep these
  // values until the next OK computes them again.
  m_itemPath = (folder.empty() ? name : folder + L"\\" + name).c_str();

  const bool exists = library->Locate(m_itemPath) == 1;
  LX_wString shown = LX_wString(m_selectedItem.m_libraryName) + L"\\" + m_itemPath;
  m_replaceAgreed = false;
  if (m_saveMode) {
    if (exists) {
      LX_wString question;
      question.Format(LocalizeString(L"%s\n\nAlready exists.\n\nReplace it?", 1417), shown.Array());
      // Yes accepts the name, No returns to the name field, and Cancel closes the whole dialog as
      // cancelled.
      const int answer = QuarnMessageBox(m_hWnd, question, caption, MB_YESNOCANCEL | MB_ICONQUESTION);
      if (answer == IDNO) {
        FocusName();
        return;
      }
      if (answer != IDYES) {
        EndDialog(IDCANCEL);
        return;
      }
      m_replaceAgreed = true;
    }
  } else if (!exists) {
    LX_wString warning;
    warning.Format(LocalizeString(L"%s\n\nDoes not exist, enter a valid name", 1418), shown.Array());
    QuarnMessageBox(m_hWnd, warning, caption, MB_OK | MB_ICONWARNING);
    FocusName();
    return;
  }
  EndDialog(IDOK);
}

// ---------------------------------------------------------------- layout

void CLibraryNameDialog::LayoutControls() {
  // Sizing messages can arrive before the controls are subclassed; there is nothing to lay out
  // then.
  if (m_tree.m_hWnd == nullptr || m_preview.m_hWnd == nullptr) return;
  CRect tree = ChildRect(m_tree), preview = ChildRect(m_preview);
  // The preview keeps its bottom edge and takes m_previewHeight upwards; the tree gets the rest.
  // With a preview bottom of 500 and a height of 160, the preview starts at 340, the tree ends at
  // 334 and the drag band runs from 335 to 339.
  preview.top = preview.bottom - m_previewHeight;
  tree.bottom = preview.top - kGap;
  m_tree.MoveWindow(&tree);
  m_preview.MoveWindow(&preview);
  m_splitBand = CRect(tree.left, tree.bottom + 1, tree.right, preview.top - 1);
}

void CLibraryNameDialog::PostPreviewSize() {
  if (m_preview.m_hWnd == nullptr || m_tree.m_hWnd == nullptr) return;
  CRect client;
  m_preview.GetClientRect(&client);
  // Code 2 carries the pane's client size, width in the low word and height in the high word. It
  // is posted, so the tree handles it only after the current message is done.
  m_tree.PostMessage(kLibraryCtrlMessage, 2, MAKELPARAM(client.Width(), client.Height()));
}

LRESULT CLibraryNameDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // No preview is rendered while the user sizes the dialog.
  if (message == WM_ENTERSIZEMOVE) m_tree.Helper().AttachPreviewWnd(nullptr);
  const LRESULT result = CVantorDialog::WindowProc(message, wParam, lParam);
  // LayoutControls reads the children's present rectangles, so it runs after the base class has
  // handled the new size.
  if (message == WM_SIZE) LayoutControls();
  if (message == WM_EXITSIZEMOVE) {
    m_tree.Helper().AttachPreviewWnd(&m_preview);
    PostPreviewSize();
  }
  return result;
}

BOOL CLibraryNameDialog::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
  CPoint point;
  ::GetCursorPos(&point);
  ScreenToClient(&point);
  // The band is bare dialog area without a window of its own, so the cursor is chosen by position.
  // While dragging it stays the sizing cursor even outside the band.
  if (m_dragging || m_splitBand.PtInRect(point)) {
    ::SetCursor(::LoadCursorW(nullptr, IDC_SIZENS));
    return TRUE;
  }
  return CVantorDialog::OnSetCursor(pWnd, nHitTest, message);
}

void CLibraryNameDialog::OnLButtonDown(UINT nFlags, CPoint point) {
  if (!m_splitBand.PtInRect(point)) {
    CVantorDialog::OnLButtonDown(nFlags, point);
    return;
  }
  m_dragging = true;
  m_dragStart = point;
  m_dragRect = m_splitBand;
  // With the mouse captured, moves and the release still arrive here when the pointer is over the
  // tree or the preview.
  SetCapture();
  DrawDragRect(&m_dragRect);
}

void CLibraryNameDialog::OnMouseMove(UINT nFlags, CPoint point) {
  if (!m_dragging) {
    CVantorDialog::OnMouseMove(nFlags, point);
    return;
  }
  const int itemHeight = std::max<int>(1, m_tree.GetItemHeight());
  const CRect tree = ChildRect(m_tree), preview = ChildRect(m_preview);
  CRect rect = m_splitBand;
  // The offset is measured from the drag's start against m_splitBand, which does not change until
  // release, so successive moves do not add up.
  rect.OffsetRect(0, point.y - m_dragStart.y);
  // Tree and preview each keep about two item heights. With items of 18, a tree top of 40 and a
  // preview bottom of 500, the band stays between 76 and 464. If both limits cannot be met, the
  // lower one wins, as it is applied last.
  const int lowest = tree.top + 2 * itemHeight;
  const int highest = preview.bottom - 2 * itemHeight;
  if (rect.top < lowest) rect.OffsetRect(0, lowest - rect.top);
  if (rect.bottom > highest) rect.OffsetRect(0, highest - rect.bottom);
  m_dragRect = rect;
  DrawDragRect(&m_dragRect);
}

void CLibraryNameDialog::OnLButtonUp(UINT nFlags, CPoint point) {
  if (!m_dragging) {
    CVantorDialog::OnLButtonUp(nFlags, point);
    return;
  }
  m_dragging = false;
  ::ReleaseCapture();
  DrawDragRect(nullptr);
  m_splitBand = m_dragRect;
  CRect tree = ChildRect(m_tree), preview = ChildRect(m_preview);
  // The same one-pixel offsets as in LayoutControls, so the gap between the panes remains kGap
  // after a drag.
  tree.bottom = m_splitBand.top - 1;
  preview.top = m_splitBand.bottom + 1;
  m_tree.MoveWindow(&tree);
  m_preview.MoveWindow(&preview);
  m_tree.Invalidate();
  m_preview.Invalidate();
  // Later layouts start from this height, and OnDestroy saves it.
  m_previewHeight = preview.Height();
  PostPreviewSize();
}

void CLibraryNameDialog::OnDestroy() {
  CString section;
  CQuarnProfileContext* profile = nullptr;
  // Runs however the dialog was closed, so a height dragged before Cancel is kept as well.
  if (ProfileSection(section, profile)) profile->SaveProfileInt(section, L"Preview height", m_previewHeight);
  CVantorDialog::OnDestroy();
}

// ---------------------------------------------------------------- entry

bool AskMaterialSaveName(LX_wString& library, LX_wString& itemPath, HWND parent, bool* replace) {
  if (parent == nullptr) parent = QuarnApp().MainWnd();
  // Switches MFC to this module's state for the rest of the function; it has to come before
  // FromHandle and the dialog, which use that state's handle maps and resources.
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  CLibraryNameDialog dialog(IDD_LIBRARY_NAME, CWnd::FromHandle(parent), 0, library, itemPath);
  dialog.m_saveMode = true;
  // On cancel the caller's strings and the replace flag stay as they were.
  if (dialog.DoModal() != IDOK) return false;
  library = dialog.m_library;
  itemPath = dialog.m_itemPath;
  if (replace != nullptr) *replace = dialog.m_replaceAgreed;
  return library.IsNotEmpty() && itemPath.IsNotEmpty();
}

// ---------------------------------------------------------------- template

void AddLibraryNameDialogResources(win32::ResourceTable& table) {
  using win32::ChildControl;
  // Sizes are in dialog units. The caption is only a placeholder, as OnInitDialog sets one for the
  // content type and mode.
  win32::DialogTemplate t =
      win32::DialogHeader(IDD_LIBRARY_NAME, L"Get Material Name",
                          WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_THICKFRAME, 188, 353);
  // The order matters for the keyboard: the label's mnemonic moves the focus to the control that
  // follows it, the name field. The place field has no tab stop.
  t.controls = {
      ChildControl(CLibraryNameDialog::IDC_PLACE, L"Edit", L"", ES_AUTOHSCROLL | ES_READONLY | WS_BORDER, 7, 7, 174,
                   12),
      ChildControl(-1, L"Static", L"Material &name", SS_LEFT, 7, 24, 174, 8),
      ChildControl(CLibraryNameDialog::IDC_NAME, L"Edit", L"", ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 7, 34, 174,
                   12),
      ChildControl(CLibraryNameDialog::IDC_TREE, WC_TREEVIEWW, L"",
                   TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP, 7,
                   52, 174, 170),
      ChildControl(CLibraryNameDialog::IDC_PREVIEW, L"Static", L"", SS_SUNKEN, 7, 227, 174, 100),
      ChildControl(IDOK, L"Button", L"OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 7, 332, 50, 14),
      ChildControl(IDCANCEL, L"Button", L"Cancel", BS_PUSHBUTTON | WS_TABSTOP, 69, 332, 50, 14),
      ChildControl(IDHELP, L"Button", L"Help", BS_PUSHBUTTON | WS_TABSTOP, 131, 332, 50, 14),
  };
  table.dialogs.push_back(std::move(t));
}
