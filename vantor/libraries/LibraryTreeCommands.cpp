// The commands of the library tree: its two context menus, adding,
// deleting, cut, copy, paste, duplicate, edit, renaming by label editing,
// keys, double clicks, the start of a drag and the drop of a clip record on
// an item.
#include "LibraryTreeCtrl.h"

#include <QuarnSdk.h>

#include <algorithm>
#include <cstdint>

#include "contentbrowser/LibraryClipRecord.h"
#include "core/VantorLocalize.h"
#include "libraries/LibraryCtrlItem.h"
#include "libraries/LibraryEditOperations.h"
#include "libraries/LibraryListCtrl.h"
#include "libraries/NewLibraryObjectTypeDlg.h"

namespace {

// Menu entries are identified by their text ids.
enum : int {
  // Each number appears twice in the menu code, as the entry's id and as a literal in its
  // LocalizeString call, so the two must be changed together. Within one menu the values must stay
  // distinct, because the answer of PopUp is compared with them.
  kNewLibrary = 1425,
  kBackgroundNewFolder = 1426,
  kBackgroundNewDefinition = 1427,
  kBackgroundPaste = 1428,
  kBackgroundRefresh = 1429,
  kCreateLight = 1430,
  kNewFolder = 1431,
  kNewDefinition = 1432,
  kCut = 1433,
  kCopy = 1434,
  kPaste = 1435,
  kRename = 1436,
  kDelete = 1437,
  kDuplicate = 1438,
  kEdit = 1439,
  kRenderPlantPreview = 1440,
  kWireframePlantPreview = 1441,
  kRefresh = 1442,
  kAssign = 1443,
  kCopyHere = 1444,
  kMoveHere = 1445,
};

// Neither a library nor a built-in light kind's own: a library, folder or
// definition of a library file.
bool IsOrdinary(const CLibraryCtrlItem& record) { return !record.IsBuiltInLightKind(); }
// The gate for cut, copy, duplicate and edit: libraries and folders fail it by their kind,
// built-in light kinds by IsOrdinary.
bool IsOrdinaryDefinition(const CLibraryCtrlItem& record) {
  return IsOrdinary(record) && record.m_kind == CLibraryCtrlItem::definition;
}

// Library, folder and definition names hold no folder separator: inside a
// library "\" separates folders, and a file name with either one names
// another folder.
bool HoldsSeparator(const LX_wString& name) { return name.Find(L'\\') >= 0 || name.Find(L'/') >= 0; }

// Reads where the cursor is now, not where a message was sent. The point starts at zero, so it
// holds a defined value even when GetCursorPos fails.
CPoint CursorInClient(const CWnd& window) {
  POINT point{};
  ::GetCursorPos(&point);
  ::ScreenToClient(window.GetSafeHwnd(), &point);
  return CPoint(point.x, point.y);
}

}  // namespace

// ------------------------------------------------------------ menus

void CLibraryTreeCtrl::OnRClick(NMHDR*, LRESULT* result) {
  *result = 1;
  // NM_RCLICK carries no position, so the cursor is asked for it.
  const CPoint point = CursorInClient(*this);
  UINT flags = 0;
  HTREEITEM item = HitTest(point, &flags);
  // HitTest also names an item for a click on its indent, its button or the space to its right.
  // Only the icon and the label count as the item here; the rest of the row gets the background
  // menu.
  if (item != nullptr && (flags & TVHT_ONITEM) != 0) {
    // Selected before the menu opens, because Cut, Copy and Assign work on the selection and not
    // on an item handed to them.
    SelectItem(item);
    ShowItemMenu(item, point);
  } else {
    ShowBackgroundMenu(point);
  }
}

// The menu for a click beside the items. New Folder and New Definition still go to the item
// selected at that time; with nothing selected, AddNewItem gets null and answers false.
void CLibraryTreeCtrl::ShowBackgroundMenu(CPoint point) {
  const bool definitions = m_helper.m_showDefinitions;
  CQuarnUiPopupMenu menu;
  menu.AddItem(LocalizeString(L"New Library", 1425), kNewLibrary);
  menu.AddItem(LocalizeString(L"New Folder", 1426), kBackgroundNewFolder);
  if (definitions) {
    menu.AddItem(LocalizeString(L"New Definition", 1427), kBackgroundNewDefinition);
    menu.AddSeporator();
    menu.AddItem(LocalizeString(L"Paste\tCtrl+V", 1428), kBackgroundPaste);
    // Paste is listed but disabled, and the switch below has no case for it. Enabling it would
    // need a case and a target item.
    menu.EnableItem(kBackgroundPaste, false);
  }
  menu.AddSeporator();
  menu.AddItem(LocalizeString(L"Refresh\tF5", 1429), kBackgroundRefresh);

  switch (menu.PopUp(this, point, point)) {
    case kNewLibrary: AddNewItem(TVI_ROOT, CLibraryCtrlItem::library); break;
    case kBackgroundNewFolder: AddNewItem(CTreeCtrl::GetSelectedItem(), CLibraryCtrlItem::folder); break;
    case kBackgroundNewDefinition: AddNewItem(CTreeCtrl::GetSelectedItem(), CLibraryCtrlItem::definition); break;
    case kBackgroundRefresh: RefreshContents(); break;
    default: break;
  }
}

// Entries that do not fit the item are mostly shown disabled instead of being left out, so the
// menu keeps its shape. The exceptions depend on the tree or on the content type: definitions,
// plant preview and material assignment. Create Light appears for a built-in light kind only.
void CLibraryTreeCtrl::ShowItemMenu(HTREEITEM item, CPoint point) {
  CLibraryCtrlItem* record = GetItemRecord(item);
  if (record == nullptr) return;
  const bool ordinary = IsOrdinary(*record);
  const bool ordinaryDefinition = IsOrdinaryDefinition(*record);
  const bool definitions = m_helper.m_showDefinitions;
  const int type = m_helper.m_contentType;

  CQuarnUiPopupMenu menu;
  if (!ordinary) {
    const wchar_t* hint = record->GetLightKindHint();
    // A hint text held by the light kind replaces the general "Create Light"; a null or empty hint
    // falls back to it.
    menu.AddItem(hint != nullptr && *hint != 0 ? hint : LocalizeString(L"Create Light", 1430), kCreateLight);
    menu.AddSeporator();
  }
  menu.AddItem(LocalizeString(L"New Folder", 1431), kNewFolder);
  menu.EnableItem(kNewFolder, ordinary);
  if (definitions) {
    menu.AddItem(LocalizeString(L"New Definition", 1432), kNewDefinition);
    menu.EnableItem(kNewDefinition, ordinary);
  }
  menu.AddSeporator();
  menu.AddItem(LocalizeString(L"Cut\tCtrl+X", 1433), kCut);
  menu.EnableItem(kCut, ordinaryDefinition);
  menu.AddItem(LocalizeString(L"Copy\tCtrl+C", 1434), kCopy);
  menu.EnableItem(kCopy, ordinaryDefinition);
  menu.AddItem(LocalizeString(L"Paste\tCtrl+V", 1435), kPaste);
  // Only the clipboard decides here. Whether the item can take the record is checked by PasteItem
  // itself.
  menu.EnableItem(kPaste, ClipboardOffersRecord());
  menu.AddSeporator();
  menu.AddItem(LocalizeString(L"Rename\tF2", 1436), kRename);
  // A tree view opens a label editor only when it has the TVS_EDITLABELS style, so without it the
  // entry would do nothing.
  menu.EnableItem(kRename, ordinary && (GetStyle() & TVS_EDITLABELS) != 0);
  menu.AddItem(LocalizeString(L"Delete\tDel", 1437), kDelete);
  menu.EnableItem(kDelete, ordinary);
  menu.AddItem(LocalizeString(L"Duplicate", 1438), kDuplicate);
  menu.EnableItem(kDuplicate, ordinaryDefinition);
  menu.AddSeporator();
  menu.AddItem(LocalizeString(L"Edit...", 1439), kEdit);
  menu.EnableItem(kEdit, ordinaryDefinition);
  // Content type 1 is plants. One of two entries is shown, named after the mode it switches to,
  // and both run the same toggle in the switch below.
  if (type == 1) {
    menu.AddSeporator();
    if (m_helper.GetPlantPreviewMode() == 1)
      menu.AddItem(LocalizeString(L"Render Plant Preview", 1440), kRenderPlantPreview);
    else
      menu.AddItem(LocalizeString(L"Wireframe Plant Preview", 1441), kWireframePlantPreview);
  }
  menu.AddSeporator();
  menu.AddItem(LocalizeString(L"Refresh\tF5", 1442), kRefresh);
  // Content type 0 is materials. The entry needs an owner that set m_offerAssign, and it is
  // enabled only while the helper finds a selection that can take the material.
  if (type == 0 && m_helper.m_offerAssign) {
    menu.AddSeporator();
    menu.AddItem(LocalizeString(L"Assign material to selected objects", 1443), kAssign);
    menu.EnableItem(kAssign, m_helper.CanAssignToSelection());
  }

  switch (menu.PopUp(this, point, point)) {
    case kCreateLight: InsertLightAtViewCenter(*record, m_helper); break;
    case kNewFolder: AddNewItem(item, CLibraryCtrlItem::folder); break;
    case kNewDefinition: AddNewItem(item, CLibraryCtrlItem::definition); break;
    case kCut: CutSelectedItem(); break;
    case kCopy: CopySelectedItem(); break;
    case kPaste: PasteItem(item); break;
    case kRename:
      SelectItem(item);
      EditLabel(item);
      break;
    case kDelete: DeleteItem(item); break;
    case kDuplicate: DuplicateItem(item); break;
    case kEdit: EditItem(item); break;
    case kRenderPlantPreview:
    case kWireframePlantPreview: m_helper.TogglePlantPreviewMode(); break;
    case kRefresh: RefreshContents(); break;
    case kAssign: AssignSelectedMaterial(); break;
    default: break;
  }
}

// Looks only at whether the format is on offer and does not read the data, so it is cheap enough
// for each menu and key press. A clipboard that cannot be attached counts as offering nothing.
bool CLibraryTreeCtrl::ClipboardOffersRecord() const {
  COleDataObject data;
  return data.AttachClipboard() && data.IsDataAvailable(GetVantorClipFormat());
}

// ------------------------------------------------------------ adding

bool CLibraryTreeCtrl::AddNewItem(HTREEITEM item, int kind) {
  // Kind 3 stands for "ask the user": the dialog's choice replaces it, and the rest of the method
  // runs as if the caller had passed that kind. Cancel adds nothing.
  if (kind == 3) {
    // Makes this module's resources current, so that the dialog template is found in the library
    // and not looked up in the host program. The state is put back at the end of this block.
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    CNewLibraryObjectTypeDlg dialog(IDD_NEW_LIBRARY_OBJECT_TYPE, this);
    dialog.m_choice = CNewLibraryObjectTypeDlg::definition;
    const CLibraryCtrlItem* caret = GetSelectedItem();
    // In a light tree with nothing selected, or with a built-in kind selected, there is no place
    // for a folder or a definition. Only a new library can be chosen then, and it is preselected.
    if (m_helper.m_contentType == 2 && (caret == nullptr || !IsOrdinary(*caret))) {
      dialog.m_allowed[CNewLibraryObjectTypeDlg::folder] = false;
      dialog.m_allowed[CNewLibraryObjectTypeDlg::definition] = false;
      dialog.m_choice = CNewLibraryObjectTypeDlg::library;
    }
    if (dialog.DoModal() != IDOK) return false;
    kind = dialog.m_choice;
  }
  // A tree that shows no definitions leaves the adding to its partner list, and the item passed in
  // plays no part. Without a partner the answer is false.
  if (kind == CLibraryCtrlItem::definition && !m_helper.m_showDefinitions)
    return m_partnerList != nullptr && m_partnerList->AddNewDefinition();
  if (kind == CLibraryCtrlItem::library) return AddNewLibrary();
  if (kind != CLibraryCtrlItem::folder && kind != CLibraryCtrlItem::definition) return false;
  if (item == nullptr || item == TVI_ROOT) return false;
  const CLibraryCtrlItem* record = GetItemRecord(item);
  // Built-in light kinds hold nothing.
  if (record == nullptr || !IsOrdinary(*record)) return false;
  // A definition holds no children, so a new item asked for on a definition becomes its sibling.
  // On definition Oak in folder Wood the parent is Wood; on Wood itself it is also Wood.
  HTREEITEM parent = record->m_kind == CLibraryCtrlItem::definition ? GetParentItem(item) : item;
  CLibraryCtrlItem* added = AddNewLibraryItem(this, record, m_helper, kind);
  // The new item is selected, opened for renaming and reported to the content tabs. A null record
  // from AddNewLibraryItem passes through InsertItemRecord as null and gives false.
  return InsertItemRecord(parent, true, true, true, added) != nullptr;
}

// The library ends up in two places: a copy in m_roots and the record itself, which the tree item
// owns from InsertItemRecord on. The record must not be used after that call failed, since it is
// deleted there.
bool CLibraryTreeCtrl::AddNewLibrary() {
  CLibraryCtrlItem* record = m_helper.CreateLibrary();
  if (record == nullptr) return false;
  // Appended before m_loaded is set below, so the copy in m_roots keeps the state CreateLibrary
  // gave it.
  m_roots.Append(*record);
  std::stable_sort(m_roots.begin(), m_roots.end(), [](const CLibraryCtrlItem& a, const CLibraryCtrlItem& b) {
    return CompareLibraryCtrlItems(a, b) < 0;
  });
  // A new library holds nothing to load.
  record->m_loaded = true;
  return InsertItemRecord(TVI_ROOT, true, true, true, record) != nullptr;
}

// ------------------------------------------------------------ delete, clipboard, edit

bool CLibraryTreeCtrl::DeleteItem(HTREEITEM item) {
  // Takes the item out of the library and then out of the tree. Null, the root and built-in light
  // kinds are refused, so callers such as the Delete key may pass whatever is selected, even
  // nothing.
  if (item == nullptr || item == TVI_ROOT) return false;
  CLibraryCtrlItem* record = GetItemRecord(item);
  if (record == nullptr || !IsOrdinary(*record)) return false;
  // The helper goes first: when the user declines or the deletion fails, the tree still shows the
  // item.
  if (!m_helper.DeleteItem(this, *record)) return false;
  // The confirmation ran a message loop: the item may have gone meanwhile.
  if (HoldsItem(item)) RemoveItem(item);
  // The content has been deleted at this point, so the answer is true even when the item had
  // already left the tree.
  return true;
}

// Answers the copied item, or null when nothing was copied, which CutSelectedItem relies on. The
// -1 is the list row: the record comes from a tree item and from no list.
HTREEITEM CLibraryTreeCtrl::CopySelectedItem() {
  HTREEITEM item = CTreeCtrl::GetSelectedItem();
  const CLibraryCtrlItem* record = GetItemRecord(item);
  if (record == nullptr || !IsOrdinaryDefinition(*record)) return nullptr;
  return m_helper.CopyToClipboard(item, -1, *record) ? item : nullptr;
}

HTREEITEM CLibraryTreeCtrl::CutSelectedItem() {
  // Copy first and delete only when that worked, so a failing clipboard never costs the
  // definition.
  HTREEITEM item = CopySelectedItem();
  if (item == nullptr) return nullptr;
  DeleteItem(item);
  // After a successful deletion this handle names no item any more. It tells the caller that the
  // copy was made and must not be used to reach the tree.
  return item;
}

// Pastes into the folder or library of the item; on a definition, beside it. When
// PasteFromClipboard gives no record, InsertItemRecord answers null and the tree stays as it was.
HTREEITEM CLibraryTreeCtrl::PasteItem(HTREEITEM item) {
  const CLibraryCtrlItem* record = GetItemRecord(item);
  if (record == nullptr || !IsOrdinary(*record)) return nullptr;
  HTREEITEM parent = record->m_kind == CLibraryCtrlItem::definition ? GetParentItem(item) : item;
  return InsertItemRecord(parent, true, true, true, m_helper.PasteFromClipboard(*record));
}

HTREEITEM CLibraryTreeCtrl::DuplicateItem(HTREEITEM item) {
  const CLibraryCtrlItem* record = GetItemRecord(item);
  if (!m_helper.m_showDefinitions || record == nullptr || !IsOrdinaryDefinition(*record)) return nullptr;
  // The copy goes beside its original under the same parent and comes up renaming.
  // InsertItemRecord owns it from here on.
  return InsertItemRecord(GetParentItem(item), true, true, true, record->Duplicate(m_helper));
}

// Edits a definition and then brings the tree in line with what was saved. The answer is that of
// the editor in each case, whether or not the tree can show the saved definition.
bool CLibraryTreeCtrl::EditItem(HTREEITEM item) {
  const CLibraryCtrlItem* record = GetItemRecord(item);
  if (record == nullptr || !IsOrdinaryDefinition(*record)) return false;
  EnsureVisible(item);
  // EditDefinition may set this to a record for the definition it saved. That record belongs to
  // this method, so each path below either deletes it or hands it to InsertItemRecord.
  CLibraryCtrlItem* saved = nullptr;
  // A copy: the editor's message loop may take the item away.
  const CLibraryCtrlItem edited(*record);
  const bool result = m_helper.EditDefinition(edited, saved);
  if (saved == nullptr) return result;
  // Saved over a definition the tree shows already: that item is the one.
  if (HTREEITEM existing = FindItem(saved->GetLibraryPath(true), saved->GetItemPath(false), false)) {
    // The item in the tree has its own record for this definition, so the new one is surplus.
    delete saved;
    EnsureVisible(existing);
    SelectItem(existing);
    return result;
  }
  // Null when the tree does not show the library or folder that was saved into. Then only the
  // record is dropped; the saved definition is not touched.
  HTREEITEM folder = FindFolderOfRecord(*saved);
  if (folder == nullptr) {
    delete saved;
    return result;
  }
  // Selected and reported to the content tabs, but without opening the label for renaming.
  InsertItemRecord(folder, true, false, true, saved);
  return result;
}

// Works on the selected item. The context menu can call it because OnRClick has selected the
// clicked item before.
bool CLibraryTreeCtrl::AssignSelectedMaterial() {
  const CLibraryCtrlItem* record = GetSelectedItem();
  return record != nullptr && m_helper.AssignMaterialToSelectedObjects(*record);
}

// ------------------------------------------------------------ renaming

void CLibraryTreeCtrl::OnBeginLabelEdit(NMHDR* notification, LRESULT* result) {
  const auto* info = reinterpret_cast<NMTVDISPINFO*>(notification);
  // TRUE stops the label editor from opening. An item without a record may open it, but
  // OnEndLabelEdit then discards the text.
  const CLibraryCtrlItem* record = GetItemRecord(info->item.hItem);
  *result = record != nullptr && record->IsBuiltInLightKind() ? TRUE : FALSE;
}

// Renames by the typed label. The result FALSE makes the control keep the label it has, TRUE makes
// it take the typed text, so FALSE stands until the rename has succeeded.
void CLibraryTreeCtrl::OnEndLabelEdit(NMHDR* notification, LRESULT* result) {
  *result = FALSE;
  const auto* info = reinterpret_cast<NMTVDISPINFO*>(notification);
  HTREEITEM item = info->item.hItem;
  CLibraryCtrlItem* record = GetItemRecord(item);
  // m_cancelEdit is set while PreTranslateMessage handles the keys of the open editor. The control
  // itself passes a null text for an edit that was cancelled. An empty label counts as no rename
  // as well.
  if (m_cancelEdit || info->item.pszText == nullptr || info->item.pszText[0] == 0 || record == nullptr ||
      record->IsBuiltInLightKind())
    return;
  const LX_wString typed(info->item.pszText);
  if (!RenameItem(record, item, typed)) return;
  // The rename may have gone through message boxes or asked for a refresh. After RefreshContents,
  // the first tree message sent by HoldsItem triggers the rebuild in WindowProc, the old handle is
  // not found among the new items, and the method stops here.
  if (!HoldsItem(item)) return;
  // The label shows the name the item took (trimmed, without a typed
  // extension), in its place among its siblings.
  record = GetItemRecord(item);
  if (record == nullptr) return;
  // Typing " Oak " renames to "Oak": the two differ, so the label is set directly and the result
  // stays FALSE. With TRUE the control would put the untrimmed text back over it. Typing "Oak"
  // gives TRUE.
  if (record->m_name == typed) {
    *result = TRUE;
  } else {
    SetItemText(item, record->m_name);
  }
  HTREEITEM parent = GetParentItem(item);
  SortChildren(parent != nullptr ? parent : TVI_ROOT);
}

// Trims and checks the text, then hands it to the rename of the record's kind. False means that
// nothing was renamed and the label must stay.
bool CLibraryTreeCtrl::RenameItem(CLibraryCtrlItem* record, HTREEITEM item, const wchar_t* text) {
  if (record == nullptr || text == nullptr) return false;
  LX_wString name(text);
  name.TrimLeftAndRight();
  if (name.IsEmpty()) return false;
  // Checked before anything is written: a folder or definition called "Wood\Oak" would later be
  // read as Oak inside Wood.
  if (record->m_kind != CLibraryCtrlItem::library && HoldsSeparator(name)) {
    QuarnMessageBox(m_hWnd, LocalizeString(L"Name contains invalid characters", 1364),
                    LocalizeString(L"Vantor Rename Error", 1365), MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  switch (record->m_kind) {
    case CLibraryCtrlItem::library: return RenameLibrary(record, item, name);
    case CLibraryCtrlItem::folder: return RenameFolder(record, item, name);
    case CLibraryCtrlItem::definition: return RenameDefinition(record, item, name);
    default: return false;
  }
}

// Renames the library file and then everything that repeats its path or name: the entry in
// m_roots, the records below the item and the partner list.
bool CLibraryTreeCtrl::RenameLibrary(CLibraryCtrlItem* record, HTREEITEM item, const wchar_t* name) {
  int index = -1;
  for (int i = 0; i < m_roots.Count(); ++i) {
    // Searched before the rename, because the rename changes the path in the record that is
    // compared here. Entries without a path, such as the built-in light kinds, cannot match.
    if (!m_roots[i].m_libraryPath.IsEmpty() && m_roots[i].m_libraryPath.EqualNoCase(record->m_libraryPath)) {
      index = i;
      break;
    }
  }
  // The leading :: calls the free function; unqualified, the name would find this member instead.
  if (!::RenameLibrary(*record, m_helper, this, name)) return false;
  // The library is not among the known roots, so there is no entry to correct and the whole tree
  // is read again. The rename itself succeeded.
  if (index < 0) {
    RefreshContents();
    return true;
  }
  m_roots[index] = *record;
  // m_loaded describes the item in the tree, whose children are there. A copy that kept it would
  // make LoadChildren skip the reading for an item built from it.
  m_roots[index].m_loaded = false;
  SetLibraryOfChildren(item, record->GetLibraryPath(true), record->m_libraryName);
  if (m_partnerList != nullptr) m_partnerList->UpdateLibrary(*record);
  return true;
}

// The helper renames the folder and updates its record; the records below still hold the old path
// and are corrected here.
bool CLibraryTreeCtrl::RenameFolder(CLibraryCtrlItem* record, HTREEITEM item, const wchar_t* name) {
  if (!m_helper.RenameFolder(*record, this, name)) return false;
  SetFolderOfChildren(item, record->GetItemPath(false));
  // The list shows the renamed folder: its rows name the old path.
  if (m_partnerList != nullptr && m_partnerList->m_hWnd != nullptr && CTreeCtrl::GetSelectedItem() == item) {
    const CLibraryCtrlItem* row = m_partnerList->GetSelectedItem();
    // The name is copied because ShowFolder fills the list again and the selected row's record may
    // not survive that. It lets the same row be selected afterwards.
    const LX_wString selected = row != nullptr ? row->m_name : LX_wString();
    m_partnerList->ShowFolder(record, selected.IsEmpty() ? nullptr : selected.Array());
  }
  return true;
}

bool CLibraryTreeCtrl::RenameDefinition(CLibraryCtrlItem* record, HTREEITEM item, const wchar_t* name) {
  // The record belongs to the item, so it is used only while the tree still holds that item. A
  // definition has no children whose paths would have to follow.
  if (item == nullptr || !HoldsItem(item)) return false;
  return m_helper.RenameDefinition(*record, this, name);
}

void CLibraryTreeCtrl::SetLibraryOfChildren(HTREEITEM item, const LX_wString& libraryPath,
                                            const LX_wString& libraryName) {
  // An empty path or name would cut the children off from their library, so nothing is changed
  // then.
  if (libraryPath.IsEmpty() || libraryName.IsEmpty()) return;
  for (HTREEITEM child = GetChildItem(item); child != nullptr; child = GetNextSiblingItem(child)) {
    CLibraryCtrlItem* record = GetItemRecord(child);
    if (record == nullptr) continue;
    record->m_libraryPath = libraryPath;
    record->m_libraryName = libraryName;
    // Only folders have items below them. Folders not read yet need no correction: their children
    // are later made from the folder's own record, which is up to date by then.
    if (record->m_kind == CLibraryCtrlItem::folder) SetLibraryOfChildren(child, libraryPath, libraryName);
  }
}

// Passes a new path down the subtree. The path has no trailing separator: when Wood becomes
// Timber, the items directly in it get "Timber", and those in its folder Oak get "Timber\Oak".
void CLibraryTreeCtrl::SetFolderOfChildren(HTREEITEM item, const LX_wString& folder) {
  for (HTREEITEM child = GetChildItem(item); child != nullptr; child = GetNextSiblingItem(child)) {
    CLibraryCtrlItem* record = GetItemRecord(child);
    if (record == nullptr) continue;
    record->m_folder = folder;
    if (record->m_kind == CLibraryCtrlItem::folder) SetFolderOfChildren(child, folder + L"\\" + record->m_name);
  }
}

// Escape and Enter belong to an open label editor: Escape closes it
// without renaming, Enter closes it and renames.
BOOL CLibraryTreeCtrl::PreTranslateMessage(MSG* message) {
  if (CLibraryCtrlHelper::EndLabelEditOnKey(*message, GetEditControl(), m_cancelEdit)) return TRUE;
  return CTreeCtrl::PreTranslateMessage(message);
}

// ------------------------------------------------------------ keys and mouse

void CLibraryTreeCtrl::OnKeyDown(UINT key, UINT repeat, UINT flags) {
  // Keys that return here are used up; those that break also go to the tree control. Nothing may
  // be selected, in which case item and record are null and the commands called below refuse them.
  HTREEITEM item = CTreeCtrl::GetSelectedItem();
  const CLibraryCtrlItem* record = GetItemRecord(item);
  // GetKeyState sets the high bit of a short while the key is down, which makes the value
  // negative.
  const bool control = ::GetKeyState(VK_CONTROL) < 0;
  const bool definition = record != nullptr && record->m_kind == CLibraryCtrlItem::definition;
  switch (key) {
    case VK_DELETE:
      DeleteItem(item);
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
      if (control && ClipboardOffersRecord()) {
        PasteItem(item);
        return;
      }
      break;
    case VK_F2:
      if (item != nullptr) {
        SelectItem(item);
        EditLabel(item);
        return;
      }
      break;
    // Only marks the tree for a rebuild, then lets the control see the key too.
    case VK_F5:
      RefreshContents();
      break;
    default: break;
  }
  CTreeCtrl::OnKeyDown(key, repeat, flags);
}

void CLibraryTreeCtrl::OnDblClk(NMHDR* notification, LRESULT* result) {
  *result = 0;
  // With double click actions on, a definition is edited and a built-in light is inserted in the
  // view. Libraries and folders return without telling the parent, and their result of 0 leaves
  // expanding and collapsing to the control.
  if (m_doubleClickActions) {
    HTREEITEM item = CTreeCtrl::GetSelectedItem();
    CLibraryCtrlItem* record = GetItemRecord(item);
    if (record == nullptr) return;
    if (IsOrdinary(*record) && record->m_kind != CLibraryCtrlItem::definition) return;
    // The handled double click does not also expand or collapse.
    *result = 1;
    if (IsOrdinary(*record)) {
      EditItem(item);
    } else {
      // A copy, so that the insertion does not depend on the item staying in the tree.
      const CLibraryCtrlItem light(*record);
      InsertLightAtViewCenter(light, m_helper);
    }
  }
  // The actions above may have run a message loop in which this window was destroyed.
  if (m_hWnd == nullptr) return;
  // Sent and not posted, so the notification pointer is still valid while the parent handles it.
  // The 6 is the code that marks a double click.
  if (HWND parent = ::GetParent(m_hWnd))
    ::SendMessageW(parent, RegisterLibraryCtrlMessage(), 6, reinterpret_cast<LPARAM>(notification));
}

// Serves drags with the left and the right button alike; the message map sends both here.
void CLibraryTreeCtrl::OnBeginDrag(NMHDR* notification, LRESULT* result) {
  *result = 0;
  HTREEITEM item = reinterpret_cast<NMTREEVIEW*>(notification)->itemNew.hItem;
  if (item == nullptr) return;
  // The selection is made to follow the drag. The record is fetched afterwards, since selecting
  // runs notification handlers.
  SelectItem(item);
  const CLibraryCtrlItem* record = GetItemRecord(item);
  if (record == nullptr) return;
  // A copy: a move dropped on this tree deletes the dragged item.
  const CLibraryCtrlItem dragged(*record);
  dragged.StartDrag(m_helper, item, -1);
}

// ------------------------------------------------------------ drop

namespace {

// The content type a clip record's definition belongs to; -1 for a record
// that names no definition (libraries, folders, the empty record, types
// outside the table).
int ContentTypeOfClip(int itemType) {
  // Material gives 0 and plant 1; the other types that pass IsPasteableClipType all count as
  // light, 2. The -1 equals no content type, so DropItem refuses such a record.
  if (!IsPasteableClipType(itemType)) return -1;
  if (itemType == kClipMaterial) return 0;
  if (itemType == kClipPlant) return 1;
  return 2;
}

}  // namespace

// Takes a definition dropped on an item: checks the record, asks for copy or move when the source
// is one of these controls, copies, deletes the source for a move, then selects and opens the
// result for renaming. In a tree without definitions the result is the target itself.
HTREEITEM CLibraryTreeCtrl::DropItem(const CLibraryClipRecord& dropped, HTREEITEM target) {
  if (target == nullptr || target == TVI_ROOT || m_hWnd == nullptr) return nullptr;
  const CLibraryCtrlItem* targetRecord = GetItemRecord(target);
  if (targetRecord == nullptr || !IsOrdinary(*targetRecord)) return nullptr;
  // Records are outside input: the checks of a record read from a data
  // object are made again, and only a definition of this tree's content
  // type with a plain name is taken (a light into a light library only).
  CLibraryClipRecord record = dropped;
  SanitizeClipRecord(record);
  if (ContentTypeOfClip(record.itemType) != m_helper.m_contentType) return nullptr;
  const CLibraryCtrlItem sourceItem(record);
  if (sourceItem.m_name.IsEmpty() || HoldsSeparator(sourceItem.m_name) || sourceItem.m_libraryPath.IsEmpty())
    return nullptr;

  // Both casts give null for a source that is missing or is another kind of window. Such a drop is
  // always a copy and no menu is shown.
  CWnd* source = record.SourceControl();
  auto* sourceTree = dynamic_cast<CLibraryTreeCtrl*>(source);
  auto* sourceList = dynamic_cast<CLibraryListCtrl*>(source);
  const bool offerMenu = sourceList != nullptr || (sourceTree != nullptr && record.treeItem != 0);

  const LX_wString sourceFolder = sourceItem.GetFolderPath(true);
  const LX_wString targetFolder = targetRecord->GetFolderPath(true);
  // Library and folder must both agree. Dragging Oak from Wood onto Wood, or onto another
  // definition in Wood, is the same folder, and Move Here is disabled for it.
  const bool sameFolder = sourceItem.GetLibraryPath(true).EqualNoCase(targetRecord->GetLibraryPath(true)) &&
                          ((sourceFolder.IsEmpty() && targetFolder.IsEmpty()) || sourceFolder.EqualNoCase(targetFolder));

  bool move = false;
  if (offerMenu) {
    const CPoint point = CursorInClient(*this);
    CQuarnUiPopupMenu menu;
    menu.AddItem(LocalizeString(L"Copy Here", 1444), kCopyHere);
    menu.AddItem(LocalizeString(L"Move Here", 1445), kMoveHere);
    menu.EnableItem(kMoveHere, !sameFolder);
    const int choice = menu.PopUp(this, point, point);
    // Closing the menu without a choice cancels the whole drop.
    if (choice != kCopyHere && choice != kMoveHere) return nullptr;
    move = choice == kMoveHere;
    // The menu ran a message loop: the target may have gone.
    if (!HoldsItem(target)) return nullptr;
  }

  // Filled only in a tree that shows no definitions. It belongs to this method, so each exit below
  // deletes it.
  CLibraryCtrlItem* handedBack = nullptr;
  // The copy is made before the source is deleted, so a failed copy leaves the original in place.
  HTREEITEM result = CopyDroppedItem(record, target, handedBack);
  if (result == nullptr) {
    delete handedBack;
    return nullptr;
  }
  if (move) {
    DeleteDragSource(record, source);
    // Deleting asked for confirmation: the tree may have changed meanwhile.
    if (!HoldsItem(result)) {
      delete handedBack;
      return nullptr;
    }
  }

  // The drag may have started in another window. This one is brought forward and given the focus
  // before a label editor is opened in it.
  if (CWnd* top = GetParentOwner()) top->SetActiveWindow();
  SetFocus();
  if (CTreeCtrl::GetSelectedItem() == result) {
    // No change of selection shows the folder again: the list is told.
    const CLibraryCtrlItem* shown = GetItemRecord(result);
    if (m_partnerList != nullptr && m_partnerList->m_hWnd != nullptr && shown != nullptr &&
        shown->m_kind != CLibraryCtrlItem::definition)
      m_partnerList->ShowFolder(shown, nullptr);
  } else {
    SelectItem(result);
  }
  // The new definition comes up renaming where the tree shows it.
  if (m_helper.m_showDefinitions) EditLabel(result);
  // With no definitions in this tree, the copy is renamed in the list the drag came from, provided
  // that window still exists and shows the copy. A negative row means that it does not.
  if (sourceList != nullptr && handedBack != nullptr && ::IsWindow(sourceList->m_hWnd)) {
    const int row = sourceList->SelectItemRecord(*handedBack);
    if (row >= 0) {
      sourceList->SetFocus();
      sourceList->EditLabel(row);
    }
  }
  delete handedBack;
  return result;
}

HTREEITEM CLibraryTreeCtrl::CopyDroppedItem(const CLibraryClipRecord& record, HTREEITEM target,
                                            CLibraryCtrlItem*& handedBack) {
  const CLibraryCtrlItem* targetRecord = GetItemRecord(target);
  // Read again and not passed in, because the drop menu ran a message loop after DropItem first
  // read it.
  if (targetRecord == nullptr) return nullptr;
  CLibraryCtrlItem* copied = m_helper.PasteClipRecord(record, *targetRecord);
  if (copied == nullptr) return nullptr;
  // The tree has no item for the definition, so the record goes back to DropItem, which must
  // delete it, and the target stands for the result.
  if (!m_helper.m_showDefinitions) {
    handedBack = copied;
    return target;
  }
  HTREEITEM parent = targetRecord->m_kind == CLibraryCtrlItem::definition ? GetParentItem(target) : target;
  // Renaming starts once a move has deleted its source (DropItem).
  return InsertItemRecord(parent, true, false, true, copied);
}

// Deletes the original after a move. The record's row or tree handle dates from the start of the
// drag, so it is only a first guess, and nothing is deleted unless the record found there is the
// dragged definition.
void CLibraryTreeCtrl::DeleteDragSource(const CLibraryClipRecord& record, CWnd* source) {
  const CLibraryCtrlItem dragged(record);
  if (auto* list = dynamic_cast<CLibraryListCtrl*>(source)) {
    // The row the drag started from, while it still holds the dragged
    // definition; else the row that holds it now, if any.
    int row = -1;
    if (list->IsValidRow(record.listIndex)) {
      const CLibraryCtrlItem* held = list->GetItemRecord(record.listIndex);
      if (held != nullptr && SameLibraryItem(*held, dragged)) row = record.listIndex;
    }
    // Runs only when the first guess failed. If the definition was dragged from row 4 and the copy
    // was inserted above it, row 4 holds something else and the scan finds the original at row 5.
    for (int at = 0; row < 0 && list->IsValidRow(at); ++at) {
      const CLibraryCtrlItem* held = list->GetItemRecord(at);
      if (held != nullptr && SameLibraryItem(*held, dragged)) row = at;
    }
    if (row >= 0) list->DeleteRow(row);
    return;
  }
  if (auto* tree = dynamic_cast<CLibraryTreeCtrl*>(source)) {
    HTREEITEM item = reinterpret_cast<HTREEITEM>(static_cast<std::uintptr_t>(record.treeItem));
    // The handle comes as a plain number. HoldsItem only compares it with the items present, so a
    // stale one is never passed to the control.
    const CLibraryCtrlItem* held = tree->HoldsItem(item) ? tree->GetItemRecord(item) : nullptr;
    if (held == nullptr || !SameLibraryItem(*held, dragged)) {
      // The handle no longer fits, for example after a rebuild, so the definition is looked up by
      // library and path. A null result gives a null record and ends the method.
      item = tree->FindItem(dragged.GetLibraryPath(true), dragged.GetItemPath(false), false);
      held = tree->GetItemRecord(item);
      if (held == nullptr || !SameLibraryItem(*held, dragged)) return;
    }
    // This class's DeleteItem removes the definition from the library as well as from the tree,
    // after the same confirmation as the Delete command.
    tree->DeleteItem(item);
  }
}
