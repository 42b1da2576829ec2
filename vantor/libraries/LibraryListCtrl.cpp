/*
 * Shows the definitions of one library folder as rows of a list control and carries out the
 * commands given on them. A row's item data points to a heap CLibraryCtrlItem that the list owns
 * and must free exactly once. ShowFolder fills the rows and sets the name, path and folder that
 * later insertions are compared with. Keys, the context menu and label edits lead to the row
 * operations, which hand m_helper a copy of the row's record, let it change the library, and then
 * bring the rows up to date. Selection changes go the other way, from the control's notifications
 * to the helper's preview.
 */
#include "LibraryListCtrl.h"

#include <QuarnSdk.h>
#include <afxole.h>

#include <algorithm>
#include <cwchar>
#include <memory>

#include "contentbrowser/LibraryClipRecord.h"
#include "contentbrowser/VantorContentTabManager.h"
#include "core/MemDC.h"
#include "core/VantorApp.h"
#include "core/VantorLocalize.h"
#include "libraries/LibraryAccessor.h"
#include "libraries/LibraryEditOperations.h"
#include "libraries/LibraryTreeCtrl.h"

namespace {

// The number comes from a registration at run time, so the message map takes it from this variable
// through ON_REGISTERED_MESSAGE rather than as a constant.
const UINT kLibraryCtrlMessage = RegisterLibraryCtrlMessage();

// The class of the list view's header control.
constexpr const wchar_t* kHeaderClass = L"SysHeader32";

// Takes the folder by value, so that normalizing changes this copy and not the caller's string.
// Folders must pass through here before they are compared with m_folder, which is kept in the same
// form.
LX_wString FolderWithBackslash(LX_wString folder) {
  NormalizeFolderPath(folder);
  return folder;
}

}  // namespace

IMPLEMENT_DYNAMIC(CLibraryListCtrl, CListCtrl)

BEGIN_MESSAGE_MAP(CLibraryListCtrl, CListCtrl)
  ON_WM_CREATE()
  ON_NOTIFY_REFLECT(LVN_ITEMCHANGED, &CLibraryListCtrl::OnItemChanged)
  ON_NOTIFY_REFLECT(LVN_DELETEITEM, &CLibraryListCtrl::OnDeleteItem)
  ON_NOTIFY_REFLECT(LVN_BEGINLABELEDIT, &CLibraryListCtrl::OnBeginLabelEdit)
  ON_NOTIFY_REFLECT(LVN_ENDLABELEDIT, &CLibraryListCtrl::OnEndLabelEdit)
  ON_NOTIFY_REFLECT(NM_DBLCLK, &CLibraryListCtrl::OnDblClk)
  ON_NOTIFY_REFLECT(LVN_BEGINDRAG, &CLibraryListCtrl::OnBeginDrag)
  ON_NOTIFY_REFLECT(LVN_BEGINRDRAG, &CLibraryListCtrl::OnBeginDrag)
  ON_WM_KEYDOWN()
  ON_WM_CONTEXTMENU()
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_DESTROY()
  ON_REGISTERED_MESSAGE(kLibraryCtrlMessage, &CLibraryListCtrl::OnLibraryCtrlMessage)
END_MESSAGE_MAP()

CLibraryListCtrl::CLibraryListCtrl(int contentType) : m_helper(contentType) { m_helper.m_list = this; }

// The partner tree is released first, so that it keeps no pointer to a list that is gone. The
// window is destroyed here, while the object is still a CLibraryListCtrl: in the base destructor
// OnDestroy of this class would no longer be reached, and the rows' records would not be freed by
// it.
CLibraryListCtrl::~CLibraryListCtrl() {
  SetPartnerTree(nullptr);
  m_helper.AttachPreviewWnd(nullptr);
  if (m_hWnd != nullptr) DestroyWindow();
}

BOOL CLibraryListCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CListCtrl::Create(style, rect, parent, id);
}

BOOL CLibraryListCtrl::PreCreateWindow(CREATESTRUCT& cs) {
  cs.style |= kViewStyle;
  return CListCtrl::PreCreateWindow(cs);
}

// A control subclassed from a dialog template gets no WM_CREATE through this class, so the style
// is applied here as well as in OnCreate.
void CLibraryListCtrl::PreSubclassWindow() {
  CListCtrl::PreSubclassWindow();
  ApplyStyle();
}

int CLibraryListCtrl::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CListCtrl::OnCreate(lpCreateStruct) == -1) return -1;
  ApplyStyle();
  return 0;
}

// May be called repeatedly: the style is modified only when it differs.
void CLibraryListCtrl::ApplyStyle() {
  if (m_hWnd == nullptr) return;
  const DWORD style = GetStyle();
  // The view type is a value in the LVS_TYPEMASK bits, not a set of flags, so it is compared as a
  // whole: a list with LVS_REPORT (1) fails the test against LVS_LIST (3) and is changed.
  if ((style & kViewStyle) != kViewStyle || (style & LVS_TYPEMASK) != LVS_LIST)
    ModifyStyle(LVS_TYPEMASK | LVS_SINGLESEL | LVS_SHOWSELALWAYS, kViewStyle);
  // The application's images, when they are loaded.
  if (m_helper.ImageList().GetSafeHandle() != nullptr) SetImageList(&m_helper.ImageList(), LVSIL_SMALL);
}

// ---- The folder shown

int CLibraryListCtrl::ShowFolder(const CLibraryCtrlItem* shown, const wchar_t* nameToSelect) {
  // The record may be one the list is about to free (a row's, or one the
  // caller keeps elsewhere): work on a copy.
  const CLibraryCtrlItem record(shown != nullptr ? *shown : m_currentFolder);
  // The rows go before anything is checked, so a null record or a folder that can't be listed
  // leaves an empty list. The three members are emptied with them, which makes PasteItem refuse
  // until a folder is shown again; m_currentFolder stays, so RefreshList can ask for the same
  // folder once more.
  DeleteAllRows();
  m_libraryName.Empty();
  m_libraryPath.Empty();
  m_folder.Empty();
  if (shown == nullptr) return -1;

  const LX_wString libraryName = record.m_libraryName;
  const LX_wString libraryPath = record.GetLibraryPath(true);
  const LX_wString folder = FolderWithBackslash(record.GetFolderPath(true));
  if (libraryName.IsEmpty() || libraryPath.IsEmpty()) return -1;

  LX_ClassArray<LX_wString> names;
  // A negative count is a failure and goes to the caller as it is. Zero is an empty folder, which
  // is still taken as the one shown.
  const int count = ListDefinitionsInFolder(libraryPath, folder, m_helper, names);
  if (count < 0) return count;

  // Set before the rows are added, because AddRow builds its records from these members.
  m_libraryName = libraryName;
  m_libraryPath = libraryPath;
  m_folder = folder;
  m_currentFolder = record;

  // A sorted list places each row it is given: given in its order, each
  // goes at the end, and a folder of many thousand definitions fills in
  // n log n rather than moving the rows below each one added.
  std::vector<const LX_wString*> order;
  // The order holds pointers into names, so names must not change until the rows are added.
  order.reserve(static_cast<size_t>(names.Count()));
  for (int i = 0; i < names.Count(); ++i) order.push_back(&names[i]);
  const DWORD sorting = GetStyle() & (LVS_SORTASCENDING | LVS_SORTDESCENDING);
  if (sorting != 0) {
    const bool descending = (sorting & LVS_SORTDESCENDING) != 0;
    // Compares without regard to case: "Oak", "ash", "Elm" are given as ash, Elm, Oak, or the
    // reverse when descending. Names that differ only in case keep the order in which they were
    // listed.
    std::stable_sort(order.begin(), order.end(), [descending](const LX_wString* a, const LX_wString* b) {
      const int compared = _wcsicmp(a->Array(), b->Array());
      return descending ? compared > 0 : compared < 0;
    });
  }

  // A null or an empty name selects nothing.
  const bool select = nameToSelect != nullptr && *nameToSelect != 0;
  const LX_wString wanted(select ? nameToSelect : L"");
  bool selected = false;
  for (const LX_wString* name : order) {
    const int row = AddRow(*name);
    // The first name that matches without regard to case is selected; later matches are passed
    // over.
    if (select && !selected && row >= 0 && name->EqualNoCase(wanted)) selected = SelectRow(row, true);
  }
  // A sorted list moves rows after the one selected: show it where it ended.
  if (selected) EnsureVisible(GetSelectedRow(), FALSE);
  Invalidate(TRUE);
  return names.Count();
}

// The selected name is copied first, since ShowFolder frees the record it comes from. If the
// definition is no longer in the folder, the refreshed list has no selection.
void CLibraryListCtrl::RefreshList() {
  const CLibraryCtrlItem* selected = GetSelectedItem();
  const LX_wString name = selected != nullptr ? selected->m_name : LX_wString();
  ShowFolder(&m_currentFolder, name);
}

// Gives the list and its rows the new name and path of their library in place, without listing the
// folder again. Records of another kind are ignored.
void CLibraryListCtrl::UpdateLibrary(const CLibraryCtrlItem& record) {
  if (record.m_kind != CLibraryCtrlItem::library) return;
  m_libraryName = record.m_libraryName;
  m_libraryPath = record.GetLibraryPath(true);
  m_folder = FolderWithBackslash(record.GetFolderPath(true));
  m_currentFolder.m_libraryName = record.m_libraryName;
  m_currentFolder.m_libraryPath = record.m_libraryPath;
  for (int row = 0; IsValidRow(row); ++row) {
    if (CLibraryCtrlItem* item = GetItemRecord(row)) {
      item->m_libraryName = record.m_libraryName;
      item->m_libraryPath = record.m_libraryPath;
    }
  }
}

// ---- Rows

int CLibraryListCtrl::AddRow(const wchar_t* name) {
  // Makes the record for a name in the folder shown. In a light library the row is a fixture;
  // other content types carry no light kind.
  if (name == nullptr || *name == 0) return -1;
  CLibraryCtrlItem record(CLibraryCtrlItem::definition, m_folder, name);
  record.m_libraryPath = m_libraryPath;
  record.m_libraryName = m_libraryName;
  record.m_lightType = GetContentType() == 2 ? CLibraryCtrlItem::lightFixture : CLibraryCtrlItem::noLightKind;
  return AppendRecord(record, false);
}

// The row gets a heap copy, so the caller keeps its own record. Returns the row where the control
// put it, which in a sorted list need not be the last, or -1.
int CLibraryListCtrl::AppendRecord(const CLibraryCtrlItem& record, bool select) {
  if (m_hWnd == nullptr) return -1;
  auto* copy = new CLibraryCtrlItem(record);
  const int row = CListCtrl::InsertItem(LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM, GetItemCount(), record.m_name, 0, 0,
                                        m_helper.GetItemImage(record), reinterpret_cast<LPARAM>(copy));
  // No row took the copy, so nothing else would free it.
  if (row < 0) {
    delete copy;
    return -1;
  }
  if (select) SelectRow(row, true);
  return row;
}

// Takes ownership of the record whatever the result. Null gives -1, so callers pass on the result
// of a paste or duplicate without testing it. A result of -1 can also mean that the record was
// announced to the content tabs but belongs to another folder than the one shown.
int CLibraryListCtrl::InsertItemRecord(CLibraryCtrlItem* record, bool select) {
  if (record == nullptr) return -1;
  std::unique_ptr<CLibraryCtrlItem> owned(record);
  if (record->m_kind == CLibraryCtrlItem::definition && !m_helper.m_showDefinitions) return -1;

  int row = -1;
  // The library's name, its path and the folder must all match the ones shown, without regard to
  // case. A definition saved into another library or folder gets no row here.
  const bool inFolder = !m_libraryPath.IsEmpty() && record->m_libraryName.EqualNoCase(m_libraryName) &&
                        record->GetLibraryPath(true).EqualNoCase(m_libraryPath) &&
                        FolderWithBackslash(record->GetFolderPath(true)).EqualNoCase(m_folder);
  if (inFolder && m_hWnd != nullptr) {
    row = CListCtrl::InsertItem(LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM, GetItemCount(), record->m_name, 0, 0,
                                m_helper.GetItemImage(*record), reinterpret_cast<LPARAM>(record));
    // The row owns the record from here on. When the insertion fails, the unique_ptr keeps it and
    // frees it below.
    if (row >= 0) owned.release();
  }

  // The content tabs are told even when no row was added, so that the item can be shown where it
  // belongs.
  if (CVantorContentTabManager* tabs = VantorApp().ContentTabManager()) {
    LX_wString itemPath = record->GetFolderPath(true);
    // A folder is announced by its folder path alone; another item adds its name to that path.
    if (record->m_kind != CLibraryCtrlItem::folder) itemPath += record->m_name;
    tabs->ShowLibraryItem(m_hWnd, m_helper.GetContentKind(), record->GetNotifyMode(), record->m_libraryName,
                          itemPath);
  }
  // Frees a record that no row took. Below this line the code uses the row number only, as the
  // record may be gone.
  owned.reset();

  if (select && IsValidRow(row)) {
    SelectRow(row, true);
    SetActiveWindow();
    // The list needs the focus before EditLabel can open the edit box on the new row.
    SetFocus();
    EditLabel(row);
  }
  return row;
}

// Null for a row out of range, and also for a row whose item data was cleared, so callers test the
// result rather than the row number. The record stays the list's and is valid only until its row
// is removed or refilled.
CLibraryCtrlItem* CLibraryListCtrl::GetItemRecord(int row) const {
  if (!IsValidRow(row)) return nullptr;
  return reinterpret_cast<CLibraryCtrlItem*>(GetItemData(row));
}

int CLibraryListCtrl::GetSelectedRow() const {
  if (m_hWnd == nullptr) return -1;
  return GetNextItem(-1, LVNI_SELECTED);
}

CLibraryCtrlItem* CLibraryListCtrl::GetSelectedItem(int* row) const {
  const int selected = GetSelectedRow();
  if (row != nullptr) *row = selected;
  return GetItemRecord(selected);
}

bool CLibraryListCtrl::IsValidRow(int row) const { return m_hWnd != nullptr && row >= 0 && row < GetItemCount(); }

bool CLibraryListCtrl::SelectRow(int row, bool ensureVisible) {
  if (!IsValidRow(row)) return false;
  // A row that gains the selected state causes an item-changed notification, and OnItemChanged
  // then moves the preview to it.
  SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  if (ensureVisible) EnsureVisible(row, FALSE);
  return true;
}

void CLibraryListCtrl::ClearSelection() {
  // The row number -1 applies the state to all rows.
  if (m_hWnd != nullptr) SetItemState(-1, 0, LVIS_SELECTED);
}

int CLibraryListCtrl::SelectItemByName(const wchar_t* name) {
  if (name == nullptr || *name == 0) return -1;
  const LX_wString wanted(name);
  for (int row = 0; IsValidRow(row); ++row) {
    const CLibraryCtrlItem* record = GetItemRecord(row);
    if (record != nullptr && record->m_name.EqualNoCase(wanted)) return SelectRow(row, true) ? row : -1;
  }
  return -1;
}

// Finds a definition again after a dialog, when its row number may have changed. Returns -1 when
// no row names it.
int CLibraryListCtrl::FindRowOfRecord(const CLibraryCtrlItem& record) const {
  for (int row = 0; IsValidRow(row); ++row) {
    const CLibraryCtrlItem* item = GetItemRecord(row);
    if (item != nullptr && SameLibraryItem(*item, record)) return row;
  }
  return -1;
}

int CLibraryListCtrl::SelectItemRecord(const CLibraryCtrlItem& record) {
  const int row = FindRowOfRecord(record);
  return SelectRow(row, true) ? row : -1;
}

// Removes a row from the list only; the definition in the library is left alone. A row without a
// record is removed too.
void CLibraryListCtrl::RemoveRow(int row) {
  CLibraryCtrlItem* record = GetItemRecord(row);
  if (record == nullptr && !IsValidRow(row)) return;
  // Cleared before DeleteItem, because the control then sends LVN_DELETEITEM and OnDeleteItem
  // frees whatever the item data points to. With zero there, the record is freed once, below,
  // whether or not the parent hands the notification back.
  SetItemData(row, 0);
  CListCtrl::DeleteItem(row);
  delete record;
}

// A parent that does not hand notifications back to the control would
// leave the records behind, so the list frees them itself.
void CLibraryListCtrl::DeleteAllRows() {
  if (m_hWnd == nullptr) return;
  for (int row = 0; IsValidRow(row); ++row) {
    delete GetItemRecord(row);
    // Zero makes OnDeleteItem find nothing to free when DeleteAllItems removes the row.
    SetItemData(row, 0);
  }
  DeleteAllItems();
}

// ---- Definition operations

bool CLibraryListCtrl::AddNewDefinition() {
  int kind = CLibraryCtrlItem::definition;
  // The helper gets a copy of the folder, which stays the same if the list shows another folder
  // before the call returns.
  const CLibraryCtrlItem folder(m_currentFolder);
  CLibraryCtrlItem* added = AddNewLibraryItem(this, &folder, m_helper, kind);
  return InsertItemRecord(added, true) >= 0;
}

// Asks through the helper, deletes the definition from the library and then takes its row out.
// False means that nothing was deleted.
bool CLibraryListCtrl::DeleteRow(int row) {
  const CLibraryCtrlItem* record = GetItemRecord(row);
  if (record == nullptr) return false;
  // The confirmation lets the user act meanwhile: delete what the row named
  // then, and afterwards only a row that still names it.
  CLibraryCtrlItem deleted(*record);
  if (!m_helper.DeleteItem(this, deleted)) return false;
  const CLibraryCtrlItem* now = GetItemRecord(row);
  // If row 3 named the definition before the question and a refresh has since moved it to row 5,
  // row 3 now names something else and the search gives 5.
  if (now == nullptr || !SameLibraryItem(*now, deleted)) row = FindRowOfRecord(deleted);
  // With no row left for it, there is nothing to remove, but the definition was deleted and the
  // result is still true.
  if (row >= 0) RemoveRow(row);
  return true;
}

bool CLibraryListCtrl::DeleteSelectedItem() {
  const int row = GetSelectedRow();
  return row >= 0 && DeleteRow(row);
}

// Returns the copied row, or -1 when no definition is selected or the copy failed. CopyToClipboard
// checks the row number against this list, so it must be the current one.
int CLibraryListCtrl::CopySelectedItem() {
  int row = -1;
  const CLibraryCtrlItem* record = GetSelectedItem(&row);
  if (record == nullptr || record->m_kind != CLibraryCtrlItem::definition) return -1;
  const CLibraryCtrlItem copied(*record);
  return m_helper.CopyToClipboard(nullptr, row, copied) ? row : -1;
}

// The definition is deleted only after the copy is on the clipboard; a failed copy leaves it in
// the library. The result tells that the copy was made, even if the user then refuses the
// deletion.
int CLibraryListCtrl::CutSelectedItem() {
  const int row = CopySelectedItem();
  if (row < 0) return -1;
  DeleteRow(row);
  return row;
}

bool CLibraryListCtrl::PasteItem() {
  // m_currentFolder may still name an earlier folder when the last one could not be listed. The
  // empty path stops a paste into a folder the list doesn't show.
  if (m_libraryPath.IsEmpty()) return false;
  const CLibraryCtrlItem folder(m_currentFolder);
  // The helper tells the user why a paste failed and returns null, which InsertItemRecord turns
  // into -1.
  return InsertItemRecord(m_helper.PasteFromClipboard(folder), true) >= 0;
}

bool CLibraryListCtrl::DuplicateRow(int row) {
  const CLibraryCtrlItem* record = GetItemRecord(row);
  if (!m_helper.m_showDefinitions || record == nullptr || record->m_kind != CLibraryCtrlItem::definition) return false;
  // The copy keeps the source valid while the new definition is saved, even if the rows change.
  const CLibraryCtrlItem source(*record);
  return InsertItemRecord(source.Duplicate(m_helper), true) >= 0;
}

// Opens the definition for editing and returns whether it was saved. The row needs no change when
// it was saved in its own place.
bool CLibraryListCtrl::EditRow(int row) {
  const CLibraryCtrlItem* record = GetItemRecord(row);
  if (record == nullptr || record->m_kind != CLibraryCtrlItem::definition) return false;
  EnsureVisible(row, FALSE);
  const CLibraryCtrlItem edited(*record);
  CLibraryCtrlItem* savedElsewhere = nullptr;
  const bool ok = m_helper.EditDefinition(edited, savedElsewhere);
  // Set when the definition was saved under another name or into another library. The list takes
  // the record over, and the row is not selected or opened for renaming, as the user has already
  // named it.
  if (savedElsewhere != nullptr) InsertItemRecord(savedElsewhere, false);
  return ok;
}

bool CLibraryListCtrl::EditRowOnDoubleClick(int row) { return EditRow(row); }

bool CLibraryListCtrl::AssignSelectedMaterial() {
  const CLibraryCtrlItem* record = GetSelectedItem();
  return record != nullptr && m_helper.AssignMaterialToSelectedObjects(CLibraryCtrlItem(*record));
}

// Renames the definition in the library and then its row. The text may come from the label edit;
// null passes the separator test and is left to the helper.
bool CLibraryListCtrl::RenameRow(int row, const wchar_t* text) {
  const CLibraryCtrlItem* record = GetItemRecord(row);
  if (record == nullptr) return false;
  // A separator would make the name a path into another folder.
  if (text != nullptr && (std::wcschr(text, L'\\') != nullptr || std::wcschr(text, L'/') != nullptr)) {
    QuarnMessageBox(m_hWnd, LocalizeString(L"Name contains invalid characters", 1364),
                    LocalizeString(L"Vantor Rename Error", 1365), MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  CLibraryCtrlItem renamed(*record);
  // RenameDefinition changes the record it is given, so the old one is kept to find the row by:
  // until the update below, that row still carries the old name.
  const CLibraryCtrlItem before(*record);
  if (!m_helper.RenameDefinition(renamed, this, text)) return false;
  // The row that named the definition before takes its new name, and shows
  // it as the definition has it (trimmed), not as typed.
  const CLibraryCtrlItem* now = GetItemRecord(row);
  if (now == nullptr || !SameLibraryItem(*now, before)) row = FindRowOfRecord(before);
  if (CLibraryCtrlItem* item = GetItemRecord(row)) {
    *item = renamed;
    SetItemText(row, 0, renamed.m_name);
  }
  return true;
}

// Opens the label edit; the renaming itself follows from OnEndLabelEdit. The focus is set first,
// as EditLabel needs it.
bool CLibraryListCtrl::StartRename(int row) {
  if (!SelectRow(row, true)) return false;
  SetFocus();
  return EditLabel(row) != nullptr;
}

// Tests only that the format is there, not what the record holds. With a plant on the clipboard a
// material list still offers Paste, and PasteFromClipboard then says that there is no material to
// paste.
bool CLibraryListCtrl::ClipboardOffersClip() {
  COleDataObject data;
  return data.AttachClipboard() && data.IsDataAvailable(GetVantorClipFormat());
}

// ---- Notifications

// Only changes of the selected state move the preview: a row gaining it
// shows its definition, a row losing it clears the preview.
void CLibraryListCtrl::OnItemChanged(NMHDR* notification, LRESULT* result) {
  auto* change = reinterpret_cast<NMLISTVIEW*>(notification);
  *result = 0;
  // The exclusive or keeps the bits that changed. A row going from focused (1) to focused and
  // selected (3) gives 2, the selected bit, and is passed on; one that only loses the focus goes
  // from 1 to 0, gives 1 and is ignored.
  if ((change->uChanged & LVIF_STATE) == 0 || ((change->uOldState ^ change->uNewState) & LVIS_SELECTED) == 0) return;
  NMLISTVIEW copy = *change;
  // The row's record, whatever the control put into the notification.
  copy.lParam = reinterpret_cast<LPARAM>(GetItemRecord(change->iItem));
  m_helper.OnListItemChanged(copy);
}

// Frees the record of a row the control removes. RemoveRow and DeleteAllRows clear the item data
// beforehand, so for their rows this deletes null.
void CLibraryListCtrl::OnDeleteItem(NMHDR* notification, LRESULT* result) {
  const auto* row = reinterpret_cast<NMLISTVIEW*>(notification);
  delete GetItemRecord(row->iItem);
  if (IsValidRow(row->iItem)) SetItemData(row->iItem, 0);
  *result = 0;
}

// Zero lets the label edit begin.
void CLibraryListCtrl::OnBeginLabelEdit(NMHDR*, LRESULT* result) { *result = 0; }

void CLibraryListCtrl::OnEndLabelEdit(NMHDR* notification, LRESULT* result) {
  const auto* info = reinterpret_cast<NMLVDISPINFO*>(notification);
  // The control never takes the typed text as the label: a rename sets the
  // label of its row itself (RenameRow).
  *result = FALSE;
  // A null text means that the edit was cancelled. An empty name is dropped as well, and the row
  // keeps its label.
  if (m_cancelEdit || info->item.pszText == nullptr || info->item.pszText[0] == 0) return;
  // The row may have gone while its label was being edited.
  if (GetItemRecord(info->item.iItem) == nullptr) return;
  RenameRow(info->item.iItem, info->item.pszText);
}

void CLibraryListCtrl::OnDblClk(NMHDR* notification, LRESULT* result) {
  *result = 0;
  // A double click beside the rows may leave no selection; the row is then -1 and EditRow does
  // nothing.
  if (m_doubleClickActions) EditRowOnDoubleClick(GetSelectedRow());
  // The parent is told whether or not the list acted. SendMessage returns after the parent has
  // handled it, so the notification it points to is still valid.
  if (CWnd* parent = GetParent())
    parent->SendMessage(kLibraryCtrlMessage, 6, reinterpret_cast<LPARAM>(notification));
}

// Serves drags with the left and the right button. The row is selected first, so that what is
// dragged is also what is selected.
void CLibraryListCtrl::OnBeginDrag(NMHDR* notification, LRESULT* result) {
  *result = 0;
  const int row = reinterpret_cast<const NMLISTVIEW*>(notification)->iItem;
  if (!SelectRow(row, false)) return;
  if (const CLibraryCtrlItem* record = GetItemRecord(row)) {
    // The drop may delete the row (a move): the drag carries a copy.
    const CLibraryCtrlItem dragged(*record);
    dragged.StartDrag(m_helper, nullptr, row);
  }
}

// ---- Keys

BOOL CLibraryListCtrl::PreTranslateMessage(MSG* pMsg) {
  // Keys that end a label edit are taken here, before they are dispatched. Outside a label edit
  // GetEditControl gives null.
  if (CLibraryCtrlHelper::EndLabelEditOnKey(*pMsg, GetEditControl(), m_cancelEdit)) return TRUE;
  return CListCtrl::PreTranslateMessage(pMsg);
}

// A command that was carried out returns without the base class. Other keys, letters typed without
// Ctrl and F5 go on to it, so that the control's own key handling still works.
void CLibraryListCtrl::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  const bool control = GetKeyState(VK_CONTROL) < 0;
  const CLibraryCtrlItem* selected = GetSelectedItem();
  // Worked out before the switch, because the commands below can free the selected record.
  const bool definition = selected != nullptr && selected->m_kind == CLibraryCtrlItem::definition;
  switch (nChar) {
    case VK_DELETE:
      DeleteSelectedItem();
      return;
    case 'C':
      if (control && definition) {
        CopySelectedItem();
        return;
      }
      break;
    case 'X':
      if (control && definition) {
        CutSelectedItem();
        return;
      }
      break;
    case 'V':
      if (control && ClipboardOffersClip()) {
        PasteItem();
        return;
      }
      break;
    case VK_F2:
      if (GetSelectedRow() >= 0) {
        StartRename(GetSelectedRow());
        return;
      }
      break;
    case VK_F5:
      RefreshList();
      break;
    default:
      break;
  }
  CListCtrl::OnKeyDown(nChar, nRepCnt, nFlags);
}

// ---- Menus

void CLibraryListCtrl::OnContextMenu(CWnd*, CPoint pos) {
  CPoint client = pos;
  ScreenToClient(&client);
  UINT flags = 0;
  const int row = HitTest(client, &flags);
  // Only a hit on the row's icon or label opens the row menu; a click elsewhere opens the menu for
  // the folder.
  if (row >= 0 && (flags & LVHT_ONITEM) != 0) {
    if (!IsValidRow(row)) return;
    // The menu acts on the row under the cursor, as a right click selects it.
    SelectRow(row, false);
    ShowContextMenu(row, client);
    return;
  }
  ShowContextMenu(-1, client);
}

// Shows the menu for a row, or for the folder when the row is -1, and carries out the choice. Some
// commands act on the selection and others on the row given, so the caller must have selected that
// row first, as OnContextMenu does.
void CLibraryListCtrl::ShowContextMenu(int row, CPoint point) {
  enum : int {
    kNew = 1, kPaste, kRefresh, kCut, kCopy, kRename, kDelete, kDuplicate, kEdit, kAssign, kInsertPlant
  };
  const bool rowMenu = row >= 0;
  if (rowMenu && !IsValidRow(row)) return;
  const int type = GetContentType();
  const bool offersClip = ClipboardOffersClip();

  CQuarnUiPopupMenu menu;
  if (m_helper.m_showDefinitions) {
    const wchar_t* newText = type == 1   ? LocalizeString(L"New Plant", 1390)
                             : type == 2 ? LocalizeString(L"New Light", 1391)
                                         : LocalizeString(L"New Material", 1392);
    menu.AddItem(newText, kNew);
    menu.AddSeporator();
  }
  if (!rowMenu) {
    menu.AddItem(LocalizeString(L"Paste\tCtrl+V", 1393), kPaste);
    // Stays visible but disabled when the clipboard has no clip record.
    menu.EnableItem(kPaste, offersClip);
    menu.AddSeporator();
    menu.AddItem(LocalizeString(L"Refresh\tF5", 1394), kRefresh);
  } else {
    const CLibraryCtrlItem* record = GetItemRecord(row);
    menu.AddItem(LocalizeString(L"Cut\tCtrl+X", 1395), kCut);
    menu.AddItem(LocalizeString(L"Copy\tCtrl+C", 1396), kCopy);
    menu.AddItem(LocalizeString(L"Paste\tCtrl+V", 1397), kPaste);
    menu.EnableItem(kPaste, offersClip);
    menu.AddSeporator();
    menu.AddItem(LocalizeString(L"Rename\tF2", 1398), kRename);
    // Without LVS_EDITLABELS the control can't open a label edit, so Rename is disabled.
    menu.EnableItem(kRename, (GetStyle() & LVS_EDITLABELS) != 0);
    menu.AddItem(LocalizeString(L"Delete\tDel", 1399), kDelete);
    menu.AddItem(LocalizeString(L"Duplicate", 1400), kDuplicate);
    menu.AddSeporator();
    menu.AddItem(LocalizeString(L"Edit...", 1401), kEdit);
    menu.AddSeporator();
    menu.AddItem(LocalizeString(L"Refresh\tF5", 1402), kRefresh);
    if (type == 0 && m_helper.m_offerAssign) {
      menu.AddSeporator();
      menu.AddItem(LocalizeString(L"Assign material to selected objects", 1403), kAssign);
      menu.EnableItem(kAssign, m_helper.CanAssignToSelection());
    }
    if (type == 1) {
      menu.AddSeporator();
      menu.AddItem(LocalizeString(L"Insert plant", 1404), kInsertPlant);
      menu.EnableItem(kInsertPlant, record != nullptr && record->m_kind == CLibraryCtrlItem::definition);
    }
  }

  const int choice = menu.PopUp(this, point, point);
  if (rowMenu) {
    Invalidate(TRUE);
    UpdateWindow();
  }
  // A choice that is none of the commands falls to the default and changes nothing.
  switch (choice) {
    case kNew: AddNewDefinition(); break;
    case kPaste: PasteItem(); break;
    case kRefresh: RefreshList(); break;
    case kCut: CutSelectedItem(); break;
    case kCopy: CopySelectedItem(); break;
    case kRename: StartRename(row); break;
    case kDelete: DeleteRow(row); break;
    case kDuplicate: DuplicateRow(row); break;
    case kEdit: EditRow(row); break;
    case kAssign: AssignSelectedMaterial(); break;
    case kInsertPlant:
      if (const CLibraryCtrlItem* selected = GetSelectedItem()) m_helper.InsertPlant(CLibraryCtrlItem(*selected));
      break;
    default: break;
  }
}

// ---- Painting

CString CLibraryListCtrl::EmptyText() const {
  if (m_partnerTree != nullptr && m_partnerTree->m_hWnd != nullptr) {
    const CLibraryCtrlItem* caret = m_partnerTree->GetSelectedItem();
    if (caret != nullptr && caret->IsBuiltInLightKind()) {
      const wchar_t* hint = caret->GetLightKindHint();
      if (hint != nullptr && *hint != 0) return CString(hint);
    }
  }
  return CString(LocalizeString(L"Empty folder", 1405));
}

// The client area below the header. With a visible header from 0 to 24, the area starts at 24;
// without one it is the whole client area and the header rectangle comes back empty.
CRect CLibraryListCtrl::PaintArea(CRect* header) const {
  CRect client;
  GetClientRect(&client);
  if (header != nullptr) header->SetRectEmpty();
  for (CWnd* child = GetWindow(GW_CHILD); child != nullptr; child = child->GetWindow(GW_HWNDNEXT)) {
    wchar_t className[32] = {};
    ::GetClassNameW(child->m_hWnd, className, 32);
    if (!child->IsWindowVisible() || _wcsicmp(className, kHeaderClass) != 0) continue;
    CRect rect;
    child->GetWindowRect(&rect);
    ScreenToClient(&rect);
    if (header != nullptr) *header = rect;
    client.top = std::max(client.top, rect.bottom);
    break;
  }
  return client;
}

void CLibraryListCtrl::PaintEmpty(CDC& dc, const CRect& area) {
  dc.FillSolidRect(area, ::GetSysColor(COLOR_WINDOW));
  const CString text = EmptyText();
  CGdiObject* oldFont = dc.SelectStockObject(ANSI_VAR_FONT);
  const COLORREF oldColor = dc.SetTextColor(::GetSysColor(COLOR_WINDOWTEXT));
  const int oldMode = dc.SetBkMode(TRANSPARENT);
  constexpr UINT kFormat = DT_WORDBREAK | DT_CENTER | DT_NOCLIP | DT_NOPREFIX;
  CRect measured = area;
  // DT_CALCRECT draws nothing and sets the rectangle to the size of the wrapped text, which is
  // needed to centre it vertically.
  dc.DrawText(text, &measured, kFormat | DT_CALCRECT);
  CRect block(area.left, area.top, area.left + measured.Width(), area.top + measured.Height());
  // For an area of 200 by 100 and a text of 80 by 16, the block moves by 60 and 42 and leaves
  // equal margins on opposite sides.
  block.OffsetRect((area.Width() - measured.Width()) / 2, (area.Height() - measured.Height()) / 2);
  dc.DrawText(text, &block, kFormat);
  // The stock font, the colour and the mode are put back, so that the caller gets its device
  // context as it was.
  dc.SetBkMode(oldMode);
  dc.SetTextColor(oldColor);
  if (oldFont != nullptr) dc.SelectObject(oldFont);
}

void CLibraryListCtrl::OnPaint() {
  if (GetItemCount() > 0) {
    CRect update;
    // Read before CPaintDC is made, because BeginPaint validates the update region and nothing
    // would be left to read. With no region the control paints by itself.
    if (!::GetUpdateRect(m_hWnd, &update, FALSE) || update.IsRectEmpty()) {
      Default();
      return;
    }
    CPaintDC paint(this);
    CRect header;
    const CRect area = PaintArea(&header);
    // Only the part that needs painting is drawn off screen and copied.
    paint.IntersectClipRect(&update);
    // Keeps the copy of the off-screen picture from covering the header, which is a window of its
    // own.
    if (!header.IsRectEmpty()) paint.ExcludeClipRect(&header);
    CMemDC dc(&paint);
    CRect fill;
    fill.IntersectRect(&update, &area);
    // Fills the background, since OnEraseBkgnd leaves it unpainted.
    dc.FillSolidRect(fill, ::GetSysColor(COLOR_WINDOW));
    // The control draws its rows into the off-screen picture.
    DefWindowProc(WM_PAINT, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0);
    return;
  }
  // Without rows the whole area is painted, so that the text is centred in it and not in the part
  // that changed.
  CPaintDC paint(this);
  CRect header;
  const CRect area = PaintArea(&header);
  if (!header.IsRectEmpty()) paint.ExcludeClipRect(&header);
  CMemDC dc(&paint);
  PaintEmpty(dc, area);
}

// Says that the background is done, so nothing is erased before painting; OnPaint fills it off
// screen, which avoids flicker.
BOOL CLibraryListCtrl::OnEraseBkgnd(CDC*) { return TRUE; }

// ---- Partners and the helper's message

void CLibraryListCtrl::SetPartnerTree(CLibraryTreeCtrl* tree) {
  // The two controls point at each other, and both pointers must change together. The old tree is
  // released only if it still points to this list.
  if (m_partnerTree != nullptr && m_partnerTree->m_partnerList == this) m_partnerTree->m_partnerList = nullptr;
  m_partnerTree = tree;
  if (tree != nullptr) {
    // A tree has one partner list: the list that had it loses it, or it would go on using a tree
    // that no longer answers to it.
    if (tree->m_partnerList != nullptr && tree->m_partnerList != this) tree->m_partnerList->m_partnerTree = nullptr;
    tree->m_partnerList = this;
  }
}

// A parent that does not hand notifications back to the control would
// leave the records behind, so the list frees them itself before it goes.
void CLibraryListCtrl::OnDestroy() {
  // Runs before the base class, while the window still has its rows: IsValidRow and GetItemRecord
  // ask the control. The cleared item data keeps a later LVN_DELETEITEM from freeing a record
  // again.
  for (int row = 0; IsValidRow(row); ++row) {
    delete GetItemRecord(row);
    SetItemData(row, 0);
  }
  CListCtrl::OnDestroy();
}

// The code travels in WPARAM. The helper gets the selected record, which is null when nothing is
// selected.
LRESULT CLibraryListCtrl::OnLibraryCtrlMessage(WPARAM code, LPARAM lParam) {
  return m_helper.OnRegisteredMessage(GetSelectedItem(), lParam, static_cast<int>(code));
}
