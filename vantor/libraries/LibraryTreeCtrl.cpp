/*
 * Builds and keeps the tree of libraries, folders and, when asked for, definitions, where each
 * item owns a heap record through its item data. Rebuild lists the library files into m_roots,
 * makes a root item of each and reads the levels below as they are needed, following a target path
 * down to the item to select. RefreshContents only marks the tree, and WindowProc rebuilds it
 * before the next paint or tree message, so item handles kept across such a message must be
 * checked with HoldsItem. A selected library or folder is passed on to the partner list, and the
 * two controls point at each other. Records are freed either by FreeRecords or by the delete
 * notification, and both clear the item data so that none is freed twice.
 */
#include "LibraryTreeCtrl.h"

#include <algorithm>
#include <cwchar>
#include <map>
#include <utility>
#include <vector>

#include "contentbrowser/VantorContentTabManager.h"
#include "core/VantorApp.h"
#include "core/VantorHelpers.h"
#include "core/VantorLocalize.h"
#include "libraries/LibraryAccessor.h"
#include "libraries/LibraryCtrlItem.h"
#include "libraries/LibraryFiles.h"
#include "libraries/LibraryListCtrl.h"

namespace {

// Held in a variable because ON_REGISTERED_MESSAGE in the message map takes its address; the
// number is known only at run time.
const UINT kLibraryCtrlMessage = RegisterLibraryCtrlMessage();

bool StartsWithNoCase(const LX_wString& text, const LX_wString& start) {
  // The length test keeps a text shorter than the start from matching. "Wood\Oak" starts with
  // "wood\"; an empty start matches any text.
  return text.Length() >= start.Length() && text.Left(start.Length()).EqualNoCase(start);
}

// Shows the wait cursor while a refresh reads the libraries again.
class WaitCursor {
 public:
  WaitCursor() : m_old(::SetCursor(::LoadCursorW(nullptr, IDC_WAIT))) {}
  ~WaitCursor() { ::SetCursor(m_old); }
  // A copy would set the old cursor back a second time, at the wrong moment.
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;

 private:
  HCURSOR m_old;
};

// The built-in light kinds of a light tree, in the order they are listed.
struct BuiltInLight {
  // The label and its text id go to LocalizeString together; lightKind becomes the m_lightType of
  // the root record.
  const wchar_t* label;
  int textId;
  int lightKind;
};
constexpr BuiltInLight kBuiltInLights[] = {
    {L"Daylight", 1419, 10},          {L"Linear Light", 1420, 13},      {L"Point Light", 1421, 14},
    {L"Directional Light", 1837, 15}, {L"Rectangular Light", 1423, 16}, {L"Spotlight", 1424, 17},
};

}  // namespace

IMPLEMENT_DYNAMIC(CLibraryTreeCtrl, CTreeCtrl)

BEGIN_MESSAGE_MAP(CLibraryTreeCtrl, CTreeCtrl)
  ON_NOTIFY_REFLECT(TVN_ITEMEXPANDING, &CLibraryTreeCtrl::OnItemExpanding)
  ON_NOTIFY_REFLECT(TVN_ITEMEXPANDED, &CLibraryTreeCtrl::OnItemExpanded)
  ON_NOTIFY_REFLECT(TVN_SELCHANGED, &CLibraryTreeCtrl::OnSelChanged)
  ON_NOTIFY_REFLECT(TVN_DELETEITEM, &CLibraryTreeCtrl::OnDeleteItem)
  ON_NOTIFY_REFLECT(NM_RCLICK, &CLibraryTreeCtrl::OnRClick)
  ON_NOTIFY_REFLECT(TVN_BEGINLABELEDIT, &CLibraryTreeCtrl::OnBeginLabelEdit)
  ON_NOTIFY_REFLECT(TVN_ENDLABELEDIT, &CLibraryTreeCtrl::OnEndLabelEdit)
  ON_NOTIFY_REFLECT(NM_DBLCLK, &CLibraryTreeCtrl::OnDblClk)
  ON_NOTIFY_REFLECT(TVN_BEGINDRAG, &CLibraryTreeCtrl::OnBeginDrag)
  ON_NOTIFY_REFLECT(TVN_BEGINRDRAG, &CLibraryTreeCtrl::OnBeginDrag)
  ON_WM_KEYDOWN()
  ON_WM_DESTROY()
  ON_REGISTERED_MESSAGE(kLibraryCtrlMessage, &CLibraryTreeCtrl::OnRegisteredMessage)
END_MESSAGE_MAP()

CLibraryTreeCtrl::CLibraryTreeCtrl(int contentType) : m_helper(contentType) { m_helper.m_tree = this; }

CLibraryTreeCtrl::~CLibraryTreeCtrl() {
  // Unlinked first, so that selection changes during the destruction no longer reach the list and
  // the list keeps no pointer to a dead tree.
  SetPartnerList(nullptr);
  // The helper's render window is a child of this window: it goes first.
  m_helper.AttachPreviewWnd(nullptr);
  // Destroyed here, while the object is still a CLibraryTreeCtrl. Left to the base class
  // destructor, WM_DESTROY would no longer reach OnDestroy and the records would leak.
  if (m_hWnd != nullptr) DestroyWindow();
}

BOOL CLibraryTreeCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  if (!CTreeCtrl::Create(style, rect, parent, id)) return FALSE;
  // The application's images, when they are loaded.
  if (m_helper.ImageList().GetSafeHandle() != nullptr) SetImageList(&m_helper.ImageList(), TVSIL_NORMAL);
  return TRUE;
}

// ------------------------------------------------------------ building

void CLibraryTreeCtrl::Initialize(CWnd* previewWnd, const wchar_t* library, const wchar_t* targetPath) {
  // The preview window is attached on each call, while the tree is built by the first call alone.
  // The control's window must exist by then: without it Rebuild returns at once, and later calls
  // do not make up for it.
  m_helper.AttachPreviewWnd(previewWnd);
  if (m_initialised) return;
  m_initialised = true;
  // Create sets the images too, but a control whose window was not made through it gets them here.
  if (m_hWnd != nullptr && m_helper.ImageList().GetSafeHandle() != nullptr)
    SetImageList(&m_helper.ImageList(), TVSIL_NORMAL);
  Rebuild(library, targetPath);
}

// Puts libraries and folders before definitions and sorts by name without regard to case within
// each group. Only the sign counts: -100 and 100 are just a clear less and greater.
int CLibraryTreeCtrl::CompareLibraryCtrlItems(const CLibraryCtrlItem& a, const CLibraryCtrlItem& b) {
  const bool aContainer = a.m_kind == CLibraryCtrlItem::library || a.m_kind == CLibraryCtrlItem::folder;
  const bool bContainer = b.m_kind == CLibraryCtrlItem::library || b.m_kind == CLibraryCtrlItem::folder;
  if (aContainer && b.m_kind == CLibraryCtrlItem::definition) return -100;
  if (a.m_kind == CLibraryCtrlItem::definition && bContainer) return 100;
  return a.m_name.CompareNoCase(b.m_name);
}

// Fills m_roots from the library files and answers the number of roots. It does not touch the tree
// items; Rebuild makes those from the result.
int CLibraryTreeCtrl::LoadLibraryList() {
  m_roots.Empty();
  for (const CLibraryFileEntry& file : EnumerateLibraryFiles(m_helper)) {
    if (file.name.IsEmpty()) continue;
    m_roots.Append(CLibraryCtrlItem(CLibraryCtrlItem::library, nullptr, file.name));
    CLibraryCtrlItem& root = *m_roots.Last();
    root.m_libraryName = file.name;
    root.m_libraryPath = file.path;
  }
  // Stable, so libraries of the same name stay in the order in which they were enumerated.
  std::stable_sort(m_roots.begin(), m_roots.end(), [](const CLibraryCtrlItem& a, const CLibraryCtrlItem& b) {
    return CompareLibraryCtrlItems(a, b) < 0;
  });
  // Appended after the sort, so they follow the library files in m_roots. They are of kind library
  // but have no library path; m_lightType marks them.
  if (m_helper.m_contentType == 2 && m_showBuiltInLights) {
    for (const BuiltInLight& light : kBuiltInLights) {
      m_roots.Append(CLibraryCtrlItem(CLibraryCtrlItem::library, nullptr, LocalizeString(light.label, light.textId)));
      m_roots.Last()->m_lightType = light.lightKind;
    }
  }
  return m_roots.Count();
}

// Throws all items away and builds the tree anew. The library may be given as a name or as a file
// path, with or without extension; the target path selects something inside it. Null for either
// means no wish.
void CLibraryTreeCtrl::Rebuild(const wchar_t* library, const wchar_t* targetPath) {
  if (m_hWnd == nullptr) return;
  // Cleared before the first tree message below, which WindowProc would otherwise answer with
  // another rebuild inside this one.
  m_bRefreshPending = false;   // this rebuild is the one it waited for
  // The records go before the items, so the delete notifications that follow find empty item data
  // and free nothing.
  FreeRecords(TVI_ROOT);
  DeleteAllItems();
  LoadLibraryList();

  const LX_wString wanted(library != nullptr ? library : L"");
  const LX_wString extension(m_helper.GetLibraryExtension());
  // Allows a path without extension to match m_libraryPath, which is compared as a whole.
  const LX_wString wantedFile = EndsWithNoCase(wanted, extension) ? wanted : wanted + extension;
  const LX_wString target(targetPath != nullptr ? targetPath : L"");

  // Copies: the records below own what the tree shows, m_roots stays as read.
  const LX_ClassArray<CLibraryCtrlItem> roots = m_roots;
  for (const CLibraryCtrlItem& root : roots) {
    auto* record = new CLibraryCtrlItem(root);
    // Gives the built-in light kinds a library name too, since LoadLibraryList sets none for them.
    // RefreshNow uses it to find a selected kind again.
    record->m_libraryName = record->m_name;
    HTREEITEM item = InsertItemRecord(TVI_ROOT, false, false, false, record);
    if (item == nullptr) continue;
    const bool matches =
        !wanted.IsEmpty() && (wanted.EqualNoCase(record->m_name) || wantedFile.EqualNoCase(record->m_libraryPath));
    // The other libraries get just their first level, which is enough for the control to show that
    // they can be expanded.
    if (!matches) {
      LoadChildren(item, record, nullptr);
      continue;
    }
    // Selected before the children are loaded: LoadChildren may then select the target further
    // down, and that later selection is the one that stays.
    SelectItem(item);
    LoadChildren(item, record, target);
    Expand(item, TVE_EXPAND);
    LoadChildrenOfChildren(item);
  }
  // Neither the library nor the target was found, or none was asked for: the first root is
  // selected.
  if (CTreeCtrl::GetSelectedItem() == nullptr && GetRootItem() != nullptr) SelectItem(GetRootItem());
  // With no library left the list shows nothing of what was there.
  if (CTreeCtrl::GetSelectedItem() == nullptr && m_partnerList != nullptr && m_partnerList->m_hWnd != nullptr)
    m_partnerList->ShowFolder(nullptr, nullptr);
}

// Reads one level below a library or folder, and goes deeper only along the target path. Calling
// it again is harmless: a record marked as loaded returns at once.
void CLibraryTreeCtrl::LoadChildren(HTREEITEM item, CLibraryCtrlItem* record, const wchar_t* targetPath) {
  if (item == nullptr || record == nullptr || record->m_kind == CLibraryCtrlItem::definition || record->m_loaded)
    return;
  // Built-in light kinds name no library: nothing below them.
  if (record->IsBuiltInLightKind()) return;
  CLibraryAccessor accessor(m_helper);
  if (!accessor.Open(record->GetLibraryPath(true))) return;
  const bool isLibrary = record->m_kind == CLibraryCtrlItem::library;
  // The same path in two forms: with a trailing "\" for opening the folder and comparing with the
  // target, without it for the m_folder of the children. For a library both are empty.
  const LX_wString path = isLibrary ? LX_wString() : record->GetItemPath(true);
  const LX_wString folder = isLibrary ? LX_wString() : record->GetItemPath(false);
  if (!accessor.SetFolder(path)) return;

  // Both listings are read before anything is inserted: inserting and
  // loading deeper levels opens the library again.
  LX_ClassArray<LX_wString> folders;
  if (accessor.ListNames(true, folders) < 0) return;
  LX_ClassArray<LX_wString> definitions;
  if (m_helper.m_showDefinitions) {
    // The second listing starts again from the top of the library and goes down to the folder.
    if (!accessor.SetFolder(L"") || (!path.IsEmpty() && !accessor.SetFolder(path))) return;
    if (accessor.ListNames(false, definitions) < 0) return;
  }
  // Set only after both listings succeeded. The returns above leave it false, so a library that
  // could not be read is tried again the next time.
  record->m_loaded = true;
  const LX_wString libraryPath = record->m_libraryPath;
  const LX_wString libraryName = record->m_libraryName;
  const LX_wString target(targetPath != nullptr ? targetPath : L"");

  // An item may be there already: one an operation added before its
  // parent was first read. They are looked up by kind and name, once, so
  // that a folder of many thousand definitions loads in n log n.
  using Key = std::pair<int, const LX_wString*>;
  // Orders by kind first, so a folder and a definition of the same name are different keys. The
  // keys point at names held by the records, which must therefore stay unchanged while the map is
  // in use.
  const auto before = [](const Key& a, const Key& b) {
    return a.first != b.first ? a.first < b.first : a.second->CompareNoCase(b.second->Array()) < 0;
  };
  std::map<Key, HTREEITEM, decltype(before)> there(before);
  for (HTREEITEM child = GetChildItem(item); child != nullptr; child = GetNextSiblingItem(child))
    if (const CLibraryCtrlItem* held = GetItemRecord(child)) there.emplace(Key(held->m_kind, &held->m_name), child);
  auto shown = [&there](int kind, const LX_wString& name) {
    const auto found = there.find(Key(kind, &name));
    return found != there.end() ? found->second : static_cast<HTREEITEM>(nullptr);
  };
  for (const LX_wString& name : folders) {
    if (name.IsEmpty()) continue;
    // A folder that is there already is kept and not added twice, but the target is still followed
    // into it below.
    HTREEITEM childItem = shown(CLibraryCtrlItem::folder, name);
    if (childItem == nullptr) {
      auto* child = new CLibraryCtrlItem(CLibraryCtrlItem::folder, folder, name);
      child->m_libraryPath = libraryPath;
      child->m_libraryName = libraryName;
      childItem = InsertItemRecord(item, false, false, false, child);
      if (childItem == nullptr) continue;
    }
    // For the target "Wood\Oak\Red" the first level matches "Wood\", the next "Wood\Oak\", and
    // there the definition Red is selected. The trailing "\" keeps the folder Wood from matching
    // the target "Woodland\Elm".
    const LX_wString own = path + name + L"\\";
    if (!target.IsEmpty() && StartsWithNoCase(target, own)) {
      LoadChildren(childItem, GetItemRecord(childItem), target);
      Expand(childItem, TVE_EXPAND);
      // A target that ends in "\" names the folder itself and not a definition in it.
      if (target.EqualNoCase(own)) SelectItem(childItem);
    }
  }
  for (const LX_wString& name : definitions) {
    if (name.IsEmpty() || shown(CLibraryCtrlItem::definition, name) != nullptr) continue;
    auto* child = new CLibraryCtrlItem(CLibraryCtrlItem::definition, folder, name);
    child->m_libraryPath = libraryPath;
    child->m_libraryName = libraryName;
    // A light library's definitions are light fixtures: they travel as
    // such in clip records (a record of "no light kind" is the empty one).
    if (m_helper.m_contentType == 2) child->m_lightType = CLibraryCtrlItem::lightFixture;
    HTREEITEM childItem = InsertItemRecord(item, false, false, false, child);
    if (childItem != nullptr && !target.IsEmpty() && target.EqualNoCase(path + name)) SelectItem(childItem);
  }
}

// Reads one level ahead: once the children of an item are visible, their own children must be
// known for the expand buttons to be right.
void CLibraryTreeCtrl::LoadChildrenOfChildren(HTREEITEM item) {
  for (HTREEITEM child = GetChildItem(item); child != nullptr; child = GetNextSiblingItem(child)) {
    CLibraryCtrlItem* record = GetItemRecord(child);
    if (record != nullptr && record->m_kind != CLibraryCtrlItem::definition && !record->m_loaded)
      LoadChildren(child, record, nullptr);
  }
}

void CLibraryTreeCtrl::RefreshContents() {
  if (m_hWnd == nullptr) return;
  // Several changes in a row (a document closed and the next one opened)
  // come to one rebuild; a tree that is shown is painted again soon.
  m_bRefreshPending = true;
  Invalidate();
}

// Carries out a pending refresh before the message is handled, so whoever asks the tree sees the
// new content. The range covers the tree view's own messages, which means that even a simple query
// can replace all items and their records.
LRESULT CLibraryTreeCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (m_bRefreshPending) {
    // OnDestroy sends tree messages while it frees the records; without this they would rebuild
    // the tree in a window that is going away.
    if (message == WM_DESTROY) {
      m_bRefreshPending = false;   // nothing more to show
    } else if (message == WM_PAINT || message == WM_PRINT || message == WM_PRINTCLIENT ||
               (message >= TV_FIRST && message < TV_FIRST + 0x100)) {
      RefreshNow();
    }
  }
  return CTreeCtrl::WindowProc(message, wParam, lParam);
}

// Notes what is selected in the tree and in the list, rebuilds, and selects the same again where
// it still exists.
void CLibraryTreeCtrl::RefreshNow() {
  m_bRefreshPending = false;
  if (m_hWnd == nullptr) return;
  WaitCursor wait;
  // Strings and not pointers, because Rebuild frees the record they are read from.
  LX_wString library, target;
  if (const CLibraryCtrlItem* record = GetSelectedItem()) {
    // The file path names the very library selected, also when another
    // on the search path has the same title; built-in kinds have a name.
    library = record->m_libraryPath.IsEmpty() ? record->m_libraryName : record->m_libraryPath;
    // A folder Wood gives "Wood\", which LoadChildren takes as the folder itself; a definition Oak
    // in it gives "Wood\Oak".
    target = record->GetFolderPath(true);
    if (record->m_kind == CLibraryCtrlItem::definition) target += record->m_name;
  }
  LX_wString row;
  if (m_partnerList != nullptr)
    if (const CLibraryCtrlItem* selected = m_partnerList->GetSelectedItem()) row = selected->m_name;
  Rebuild(library, target);
  // Comes after Rebuild, whose selection of a folder has made the list show its rows again.
  if (m_partnerList != nullptr && !row.IsEmpty()) m_partnerList->SelectItemByName(row);
}

// The copying form: the caller keeps its record and the item owns a new one. It neither selects
// nor reports, and it does not leave out definitions in a tree that hides them.
HTREEITEM CLibraryTreeCtrl::InsertItemRecord(const CLibraryCtrlItem& record, HTREEITEM parent) {
  if (m_hWnd == nullptr) return nullptr;
  auto* copy = new CLibraryCtrlItem(record);
  const int image = m_helper.GetItemImage(record);
  HTREEITEM item = CTreeCtrl::InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM, record.m_name,
                                         image, image, 0, 0, reinterpret_cast<LPARAM>(copy), parent, TVI_SORT);
  if (item == nullptr) delete copy;
  return item;
}

// The form that takes the record over in each case: the item owns it on success, and it is deleted
// on failure, so a caller must not touch it after a null answer. A null record is allowed and
// gives null.
HTREEITEM CLibraryTreeCtrl::InsertItemRecord(HTREEITEM parent, bool select, bool edit, bool notify,
                                             CLibraryCtrlItem* record) {
  if (record == nullptr) return nullptr;
  if (m_hWnd == nullptr || (record->m_kind == CLibraryCtrlItem::definition && !m_helper.m_showDefinitions)) {
    delete record;
    return nullptr;
  }
  const int image = m_helper.GetItemImage(*record);
  HTREEITEM item = CTreeCtrl::InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM, record->m_name,
                                         image, image, 0, 0, reinterpret_cast<LPARAM>(record),
                                         parent != nullptr ? parent : TVI_ROOT, TVI_SORT);
  if (item == nullptr) {
    delete record;
    return nullptr;
  }
  // Renaming needs a visible, selected item, so edit brings the selection with it.
  if (select || edit) {
    EnsureVisible(item);
    SelectItem(item);
  }
  if (edit && HoldsItem(item)) EditLabel(item);
  // Selecting and opening the editor can run handlers or a pending refresh that remove the item
  // and free its record. The record is read only while the item is still there.
  if (notify && HoldsItem(item)) NotifyContentTabs(*record);
  return item;
}

void CLibraryTreeCtrl::NotifyContentTabs(const CLibraryCtrlItem& record) {
  // The content tabs are reached through the application object, so there is nobody to tell until
  // that is constructed.
  CVantorContentTabManager* tabs = theApp.IsConstructed() ? VantorApp().ContentTabManager() : nullptr;
  if (tabs == nullptr) return;
  LX_wString itemPath = record.GetFolderPath(true);
  // The folder path of a folder record already includes the folder and ends in "\", so a name is
  // added for the other kinds only: "Wood\" for the folder, "Wood\Oak" for a definition in it.
  if (record.m_kind != CLibraryCtrlItem::folder) itemPath += record.m_name;
  tabs->ShowLibraryItem(m_hWnd, m_helper.GetContentKind(), record.GetNotifyMode(), record.m_libraryName, itemPath);
}

// Accepts null, the root and a missing window and answers null for them, so callers may pass the
// result of a search or selection directly. An item whose record was freed also gives null.
CLibraryCtrlItem* CLibraryTreeCtrl::GetItemRecord(HTREEITEM item) const {
  if (item == nullptr || item == TVI_ROOT || m_hWnd == nullptr) return nullptr;
  return reinterpret_cast<CLibraryCtrlItem*>(GetItemData(item));
}

// Hides the base class method of the same name, which answers a handle. Code in this class that
// needs the handle must write CTreeCtrl::GetSelectedItem().
CLibraryCtrlItem* CLibraryTreeCtrl::GetSelectedItem() const {
  if (m_hWnd == nullptr) return nullptr;
  return GetItemRecord(CTreeCtrl::GetSelectedItem());
}

// Walks the whole tree with its own stack, so deep folders cost no recursion. The order is not
// that of the display, which is fine for callers that look for one particular item.
template <class Match>
HTREEITEM CLibraryTreeCtrl::FindFirst(Match match) const {
  if (m_hWnd == nullptr) return nullptr;
  std::vector<HTREEITEM> pending;
  for (HTREEITEM item = GetRootItem(); item != nullptr; item = GetNextSiblingItem(item)) pending.push_back(item);
  while (!pending.empty()) {
    HTREEITEM item = pending.back();
    pending.pop_back();
    if (match(item)) return item;
    for (HTREEITEM child = GetChildItem(item); child != nullptr; child = GetNextSiblingItem(child))
      pending.push_back(child);
  }
  return nullptr;
}

HTREEITEM CLibraryTreeCtrl::FindItemOfRecord(const CLibraryCtrlItem* record) const {
  // Compares the pointer and not the content: a copy of a record is not found.
  if (record == nullptr) return nullptr;
  return FindFirst([&](HTREEITEM item) { return GetItemRecord(item) == record; });
}

// Tells whether a handle still names an item. The handle is only compared with those present and
// never sent to the control, so an outdated one may be asked about. It costs a walk through the
// tree.
bool CLibraryTreeCtrl::HoldsItem(HTREEITEM wanted) const {
  if (wanted == nullptr || wanted == TVI_ROOT) return false;
  return FindFirst([&](HTREEITEM item) { return item == wanted; }) != nullptr;
}

void CLibraryTreeCtrl::FreeRecords(HTREEITEM top) {
  if (m_hWnd == nullptr) return;
  std::vector<HTREEITEM> pending;
  // Null and the root both stand for the whole tree; any other item is freed with all below it.
  if (top == nullptr || top == TVI_ROOT) {
    for (HTREEITEM item = GetRootItem(); item != nullptr; item = GetNextSiblingItem(item)) pending.push_back(item);
  } else {
    pending.push_back(top);
  }
  while (!pending.empty()) {
    HTREEITEM item = pending.back();
    pending.pop_back();
    // The items themselves stay, so their handles remain good for walking on after the records are
    // gone.
    for (HTREEITEM child = GetChildItem(item); child != nullptr; child = GetNextSiblingItem(child))
      pending.push_back(child);
    CLibraryCtrlItem* record = GetItemRecord(item);
    // Cleared first: a notification on the way finds no record, not a freed one.
    SetItemData(item, 0);
    delete record;
  }
}

void CLibraryTreeCtrl::RemoveItem(HTREEITEM item) {
  if (item == nullptr || item == TVI_ROOT) return;
  FreeRecords(item);
  // The base class method, which removes just the item. This class's own DeleteItem would ask the
  // user and delete from the library.
  CTreeCtrl::DeleteItem(item);
}

// ------------------------------------------------------------ finding

HTREEITEM CLibraryTreeCtrl::FindLibraryItem(const wchar_t* library) {
  if (library == nullptr || *library == 0 || m_hWnd == nullptr) return nullptr;
  const LX_wString wanted(library);
  const LX_wString extension(m_helper.GetLibraryExtension());
  // Stays empty for a reference without the extension, which switches off the last comparison
  // below.
  const LX_wString stem =
      EndsWithNoCase(wanted, extension) ? wanted.Left(wanted.Length() - extension.Length()) : LX_wString();
  for (HTREEITEM item = GetRootItem(); item != nullptr; item = GetNextSiblingItem(item)) {
    const CLibraryCtrlItem* record = GetItemRecord(item);
    if (record == nullptr || record->m_kind != CLibraryCtrlItem::library) continue;
    // The first root that fits one of four forms is taken: file path, library name, path without
    // extension, or name with the extension added. The library Woods is thus found by its plain
    // name as well as by its bare file name.
    if ((!record->m_libraryPath.IsEmpty() && wanted.EqualNoCase(record->GetLibraryPath(true))) ||
        wanted == record->m_libraryName ||
        (!record->m_libraryPath.IsEmpty() && wanted.EqualNoCase(record->GetLibraryPath(false))) ||
        (!stem.IsEmpty() && stem.EqualNoCase(record->m_libraryName)))
      return item;
  }
  return nullptr;
}

HTREEITEM CLibraryTreeCtrl::FindChildFolder(const wchar_t* name, HTREEITEM item) {
  if (name == nullptr || *name == 0 || item == nullptr || item == TVI_ROOT || m_hWnd == nullptr) return nullptr;
  for (HTREEITEM child = GetChildItem(item); child != nullptr; child = GetNextSiblingItem(child)) {
    CLibraryCtrlItem* record = GetItemRecord(child);
    if (record == nullptr || record->m_kind != CLibraryCtrlItem::folder || !record->m_name.EqualNoCase(name)) continue;
    // Read now, because the next step of a path looks for its folder among the items below this
    // one.
    if (!record->m_loaded) LoadChildren(child, record, nullptr);
    return child;
  }
  return nullptr;
}

// Goes down the path one name at a time. Empty parts are skipped, so "\Wood\\Oak\" leads to Oak
// inside Wood. A path without a name gives null and not the library, so callers handle the empty
// folder themselves.
HTREEITEM CLibraryTreeCtrl::FindFolderItem(HTREEITEM libraryItem, const wchar_t* folderPath) {
  if (folderPath == nullptr) return nullptr;
  HTREEITEM at = libraryItem;
  bool any = false;
  const LX_wString path(folderPath);
  int start = 0;
  while (start <= path.Length()) {
    int end = start;
    while (end < path.Length() && path[end] != L'\\') ++end;
    if (end > start) {
      at = FindChildFolder(path.Mid(start, end - start), at);
      if (at == nullptr) return nullptr;
      any = true;
    }
    // Steps over the separator. After the last name this is one past the length, which ends the
    // loop.
    start = end + 1;
  }
  return any ? at : nullptr;
}

HTREEITEM CLibraryTreeCtrl::FindFolderOfRecord(const CLibraryCtrlItem& record) {
  HTREEITEM root = FindLibraryItem(record.GetLibraryPath(true));
  if (root == nullptr) return nullptr;
  // Trailing separators are cut so that a folder of just "\" counts as the top of the library, for
  // which the root item is answered.
  LX_wString folder = record.m_folder;
  while (!folder.IsEmpty() && folder[folder.Length() - 1] == L'\\') folder = folder.Left(folder.Length() - 1);
  return folder.IsEmpty() ? root : FindFolderItem(root, folder);
}

// Finds a library, folder or definition by reference and path. An empty path gives the library,
// one ending in "\" the folder, anything else a definition.
HTREEITEM CLibraryTreeCtrl::FindItem(const wchar_t* library, const wchar_t* itemPath, bool addExtension) {
  if (library == nullptr || *library == 0) return nullptr;
  LX_wString reference(library);
  const LX_wString extension(m_helper.GetLibraryExtension());
  if (addExtension && !EndsWithNoCase(reference, extension)) reference += extension;
  HTREEITEM root = FindLibraryItem(reference);
  if (root == nullptr) return nullptr;
  const LX_wString path(itemPath != nullptr ? itemPath : L"");
  if (path.IsEmpty()) return root;
  // "Wood\Oak" splits at 4 into "Wood\" and "Oak". Without a separator the position is -1, so the
  // folder is empty and Mid(0) gives the whole path as the name.
  const int split = path.ReverseFind(L'\\');
  const LX_wString folder = split >= 0 ? path.Left(split + 1) : LX_wString();
  const LX_wString name = path.Mid(split + 1);
  HTREEITEM at = root;
  if (!folder.IsEmpty()) {
    at = FindFolderItem(root, folder);
    if (at == nullptr) return nullptr;
  }
  if (name.IsEmpty()) return at;
  for (HTREEITEM child = GetChildItem(at); child != nullptr; child = GetNextSiblingItem(child)) {
    const CLibraryCtrlItem* record = GetItemRecord(child);
    // The kind is checked because a folder may have the same name. In a tree that shows no
    // definitions a name is therefore never found.
    if (record != nullptr && record->m_kind == CLibraryCtrlItem::definition && record->m_name.EqualNoCase(name))
      return child;
  }
  return nullptr;
}

// ------------------------------------------------------------ partners

bool CLibraryTreeCtrl::SetPlantPreviewMode(int mode) {
  // Only the two lowest bits count: 5 is taken as 1, while 4 leaves nothing and is refused with
  // the mode unchanged. The list's helper is set as well, so both previews agree.
  if ((mode & 3) == 0) return false;
  m_helper.m_plantPreviewMode = mode & 3;
  if (m_partnerList != nullptr) m_partnerList->Helper().m_plantPreviewMode = mode & 3;
  return true;
}

// Keeps the link mutual: the former list forgets this tree, and another tree that had the new list
// forgets the list. Null only unlinks, which the destructor uses.
void CLibraryTreeCtrl::SetPartnerList(CLibraryListCtrl* list) {
  if (m_partnerList != nullptr && m_partnerList->m_partnerTree == this) m_partnerList->m_partnerTree = nullptr;
  m_partnerList = list;
  if (list != nullptr) {
    if (list->m_partnerTree != nullptr && list->m_partnerTree != this) list->m_partnerTree->m_partnerList = nullptr;
    list->m_partnerTree = this;
  }
}

// ------------------------------------------------------------ notifications

void CLibraryTreeCtrl::OnItemExpanding(NMHDR* notification, LRESULT* result) {
  const auto* tree = reinterpret_cast<NMTREEVIEW*>(notification);
  // Also runs when an item collapses, which costs little because levels already loaded are
  // skipped.
  if (tree->itemNew.hItem != nullptr) LoadChildrenOfChildren(tree->itemNew.hItem);
  *result = 0;
}

void CLibraryTreeCtrl::OnItemExpanded(NMHDR*, LRESULT* result) { *result = 0; }

void CLibraryTreeCtrl::OnSelChanged(NMHDR* notification, LRESULT* result) {
  const auto* tree = reinterpret_cast<NMTREEVIEW*>(notification);
  m_helper.OnTreeSelChanged(*tree);
  *result = 0;
  if (m_partnerList == nullptr || m_partnerList->m_hWnd == nullptr) return;
  CLibraryCtrlItem* record = GetItemRecord(tree->itemNew.hItem);
  // A selected definition, or no selection at all, leaves the list showing the folder it has.
  if (record != nullptr && record->m_kind != CLibraryCtrlItem::definition) m_partnerList->ShowFolder(record, nullptr);
}

void CLibraryTreeCtrl::OnDeleteItem(NMHDR* notification, LRESULT* result) {
  const auto* tree = reinterpret_cast<NMTREEVIEW*>(notification);
  LPARAM data = tree->itemOld.lParam;
  // Falls back on the item's own data when the notification brings none. After FreeRecords both
  // are zero, and deleting null does nothing.
  if (data == 0 && tree->itemOld.hItem != nullptr) data = static_cast<LPARAM>(GetItemData(tree->itemOld.hItem));
  // Cleared before the record is deleted, so a lookup in between finds no record instead of a
  // freed one.
  if (tree->itemOld.hItem != nullptr) SetItemData(tree->itemOld.hItem, 0);
  delete reinterpret_cast<CLibraryCtrlItem*>(data);
  *result = 0;
}

// A parent that does not hand notifications back to the control would
// leave the records behind, so the tree frees them itself before it goes.
void CLibraryTreeCtrl::OnDestroy() {
  FreeRecords(TVI_ROOT);
  CTreeCtrl::OnDestroy();
}

LRESULT CLibraryTreeCtrl::OnRegisteredMessage(WPARAM code, LPARAM lParam) {
  // The helper gets the record selected at this moment, or null when nothing is selected.
  m_helper.OnRegisteredMessage(GetSelectedItem(), lParam, static_cast<int>(code));
  return 0;
}
