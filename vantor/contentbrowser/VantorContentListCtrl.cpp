/*
 * Runs a list control that browses the libraries of one content kind, with their folders and
 * definitions. m_Location holds the place on show: at the top level the rows are library files,
 * elsewhere they are the subfolders and definitions of one library folder. ShowLibraries and
 * Navigate fill the list and save the place in the content tab, from which OnCreate reopens it;
 * keys, buttons, menu commands, Back and Refresh lead to these two. Each row owns a heap record
 * through its item data, and cell text, sort order and menu state are worked out from that record.
 * While m_bBusy is set the list is neither refilled nor cleared.
 */
#include "VantorContentListCtrl.h"

#include <ox3objects.h>

#include "contentbrowser/DropActions.h"
#include "contentbrowser/LibraryClipRecord.h"
#include "contentbrowser/VantorContentComboBox.h"
#include "contentbrowser/VantorContentNewListCtrlItemDlg.h"
#include "contentbrowser/VantorContentTabManager.h"
#include "contentbrowser/VantorControlBar.h"
#include "core/VantorApp.h"
#include "core/VantorHelpers.h"
#include "core/VantorLocalize.h"
#include "core/VantorStaticSetUp.h"
#include "render/VantorToolkit.h"

IMPLEMENT_DYNAMIC(CVantorContentListCtrl, CListCtrl)

BEGIN_MESSAGE_MAP(CVantorContentListCtrl, CListCtrl)
  ON_WM_CREATE()
  ON_WM_DESTROY()
  ON_WM_CONTEXTMENU()
  ON_WM_INITMENUPOPUP()
  ON_WM_KEYDOWN()
  ON_NOTIFY_REFLECT(NM_DBLCLK, &CVantorContentListCtrl::OnDblClk)
  ON_NOTIFY_REFLECT(LVN_GETDISPINFO, &CVantorContentListCtrl::OnGetDispInfo)
  ON_NOTIFY_REFLECT(LVN_BEGINLABELEDIT, &CVantorContentListCtrl::OnBeginLabelEdit)
  ON_NOTIFY_REFLECT(LVN_ENDLABELEDIT, &CVantorContentListCtrl::OnEndLabelEdit)
  ON_NOTIFY_REFLECT(LVN_BEGINDRAG, &CVantorContentListCtrl::OnBeginDrag)
  ON_NOTIFY_REFLECT(LVN_BEGINRDRAG, &CVantorContentListCtrl::OnBeginRDrag)
  ON_MESSAGE(WM_APPCOMMAND, &CVantorContentListCtrl::OnAppCommandMessage)
  ON_REGISTERED_MESSAGE(g_uContentListButtonMsg, &CVantorContentListCtrl::OnButtonMessage)
  ON_COMMAND_EX_RANGE(kFirstCommand, kLastCommand, &CVantorContentListCtrl::OnMenuCommand)
END_MESSAGE_MAP()

namespace {

// The extended styles the icon views add and the list views remove.
constexpr DWORD kIconExStyles = LVS_EX_BORDERSELECT | LVS_EX_UNDERLINECOLD | LVS_EX_UNDERLINEHOT;

// Library folder paths end with one backslash; the root is "".
LX_wString WithBackslash(const LX_wString& folder) {
  // An empty path must stay empty, because a lone backslash would no longer mean the root. "a\b"
  // becomes "a\b\", and "a\b\" comes back unchanged.
  if (folder.IsEmpty() || folder[folder.Length() - 1] == L'\\') return folder;
  return folder + L"\\";
}

// "a", "b" -> "a\b"; "", "b" -> "b".
LX_wString JoinPath(const LX_wString& folder, const wchar_t* name) {
  if (folder.IsEmpty()) return LX_wString(name);
  return folder + L"\\" + name;
}

// The file name without its folder and extension, at most 256 characters.
LX_wString FileTitle(const wchar_t* path) {
  // The title starts after the last backslash: "C:\libs\wood.v2.mlib" leaves "wood.v2.mlib", and
  // the cut at the last dot below then gives "wood.v2".
  LX_wString title = LX_wString(path).Mid(LX_wString(path).ReverseFind(L'\\') + 1);
  const int dot = title.ReverseFind(L'.');
  // A name without a dot is kept whole. A name such as ".mlib" ends up empty, and ListLibraries
  // skips it.
  if (dot >= 0) title = title.Left(dot);
  return title.Left(256);
}

}  // namespace

CVantorContentListCtrl::CVantorContentListCtrl(int contentKind) : m_History(50), m_nContentKind(contentKind) {
  m_nViewMode = list;
  if (const CVantorContentTab* tab = GetContentTab()) {
    // A stored value other than 0, 1, 3 or 4 becomes icons, so a number such as 9 in the tab still
    // gives a usable view. The mode is only remembered here, since there is no window yet to apply
    // it to.
    const int stored = tab->m_nListMode;
    m_nViewMode = stored == 0 || stored == 1 || stored == 3 || stored == 4 ? stored : icons;
  }
}

// The flag behind m_pAlive goes false before the window is destroyed, so code that still holds the
// flag can tell that the list is going away.
CVantorContentListCtrl::~CVantorContentListCtrl() {
  *m_pAlive = false;
  // The window has to go while this class is still intact: OnDestroy then runs and frees the row
  // records. Left to the base class destructor, the message would no longer reach the handlers of
  // this class.
  if (m_hWnd != nullptr) DestroyWindow();
  // Undoes SetFolderCombo, so that the combo box is not left with the address of a destroyed list.
  if (m_pFolderCombo != nullptr) m_pFolderCombo->SetContentList(nullptr);
}

BOOL CVantorContentListCtrl::Create(CWnd* pParent, UINT nID) {
  CRect rect(0, 0, 0, 0);
  if (pParent != nullptr) pParent->GetClientRect(&rect);
  // LVS_ICON is only the starting style; OnCreate ends with SetViewMode, which sets the style for
  // the remembered mode.
  return CListCtrl::Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER | LVS_ICON | LVS_SHOWSELALWAYS, rect, pParent,
                           nID);
}

BOOL CVantorContentListCtrl::CreateList(CWnd* pParent, const RECT& rect) {
  return CListCtrl::Create(kPageStyle, rect, pParent, kControlId);
}

void CVantorContentListCtrl::SetFolderCombo(CVantorContentComboBox* combo) {
  // A combo box that is being replaced is detached first, so at most one refers to this list
  // through here. Passing the same one again skips the detaching, and passing null only detaches.
  if (m_pFolderCombo != nullptr && m_pFolderCombo != combo) m_pFolderCombo->SetContentList(nullptr);
  m_pFolderCombo = combo;
  if (combo != nullptr) combo->SetContentList(this);
}

// ---- Place

CVantorContentTab* CVantorContentListCtrl::GetContentTab() const {
  // Null means there is nowhere to remember the place or view: the application or the manager is
  // not there, or the manager answered with its default tab. Callers must check for it.
  if (!theApp.IsConstructed()) return nullptr;
  CVantorContentTabManager* manager = VantorApp().ContentTabManager();
  if (manager == nullptr) return nullptr;
  CVantorContentTab& tab = manager->GetTab(m_nContentKind);
  return manager->IsDefaultTab(tab) ? nullptr : &tab;
}

const wchar_t* CVantorContentListCtrl::GetKindExtension() const {
  // Kinds 1, 2 and 4 have library files. Null for another kind makes ListLibraries return -1.
  switch (m_nContentKind) {
    case 1: return L".mlib";
    case 2: return L".plib";
    case 4: return L".llib";
    default: return nullptr;
  }
}

COx3Library* CVantorContentListCtrl::KindLibrary(COx3Library& materials, COx3Library& plants,
                                                 COx3Library& lights) const {
  // The caller creates all three libraries and gets back a pointer to the one that fits the kind.
  // The pointer is not owned and is good only as long as the caller's objects are.
  switch (m_nContentKind) {
    case 1: return &materials;
    case 2: return &plants;
    case 4: return &lights;
    default: return nullptr;
  }
}

bool CVantorContentListCtrl::SelectCurrentFolder(COx3Library& library) const {
  // Selecting the root first also shows whether the library can be opened at all; a result below 1
  // counts as failure. With an empty folder the root is already the goal and the second call is
  // skipped.
  if (library.SetFolder(L"") < 1) return false;
  return m_Location.m_sFolder.IsEmpty() || library.SetFolder(WithBackslash(m_Location.m_sFolder)) >= 1;
}

void CVantorContentListCtrl::StoreLocationInTab() const {
  CVantorContentTab* tab = GetContentTab();
  if (tab == nullptr) return;
  if (m_Location.m_nType == CVantorContentListCtrlData::kTopLevel) {
    // The top level is stored as type -1 with empty strings. OnCreate goes by the empty library
    // path and lists the libraries again.
    tab->m_nType = -1;
    tab->m_sName.Empty();
    tab->m_sFolder.Empty();
    tab->m_sLibraryPath.Empty();
    tab->m_sLibraryName.Empty();
    return;
  }
  tab->m_nType = m_Location.m_nType;
  tab->m_sName = m_Location.m_sName;
  tab->m_sFolder = m_Location.m_sFolder;
  tab->m_sLibraryPath = m_Location.m_sLibraryPath;
  tab->m_sLibraryName = m_Location.m_sLibraryName;
}

void CVantorContentListCtrl::ShowInTree(int mode, const wchar_t* libraryPath, const wchar_t* folder) const {
  if (!theApp.IsConstructed()) return;
  if (CVantorContentTabManager* manager = VantorApp().ContentTabManager())
    manager->ShowLibraryFolder(nullptr, m_nContentKind, mode, libraryPath, folder);
}

void CVantorContentListCtrl::SendNavigate(const CVantorContentListCtrlData* location) {
  // A message number of 0 means there is no registered message to send. A null location tells the
  // parent that the top level is on show.
  if (g_uContentListNavigateMsg == 0) return;
  if (HWND parent = ::GetParent(m_hWnd))
    ::SendMessageW(parent, g_uContentListNavigateMsg, 0, reinterpret_cast<LPARAM>(location));
}

int CVantorContentListCtrl::ShowLibraries(bool pushHistory) {
  // The result is -1 while busy, otherwise the number of library rows inserted; built-in lights
  // are not counted.
  if (m_bBusy) return -1;
  ClearItems();
  // The place being left must be saved before m_Location is overwritten. An empty location is no
  // place to return to and is not saved.
  if (pushHistory && m_Location.m_nType != kClipEmpty) m_History.Append(m_Location);
  m_Location = CVantorContentListCtrlData(CVantorContentListCtrlData::kTopLevel);
  StoreLocationInTab();
  ListLibraries();
  int inserted = 0;
  for (const CVantorContentListCtrlData& library : m_Libraries) {
    // InsertEntry reports nothing back, so the row count before and after tells whether the row
    // went in.
    const int at = GetItemCount();
    // The row gets a copy of its own, because ClearItems deletes the row records while m_Libraries
    // keeps its entries.
    InsertEntry(at, new CVantorContentListCtrlData(library));
    if (GetItemCount() > at) ++inserted;
  }
  if (m_nContentKind == 4) AddBuiltInLightKinds();
  if (m_hWnd != nullptr) SendNavigate(nullptr);
  FillFolderCombo(nullptr);
  return inserted;
}

int CVantorContentListCtrl::ListLibraries() {
  // The old entries go first, so the early returns below leave an empty array: -1 for a kind
  // without libraries, 0 without a toolkit.
  m_Libraries.Empty();
  const wchar_t* extension = GetKindExtension();
  if (extension == nullptr) return -1;
  CVantorToolkit* toolkit = theApp.IsConstructed() ? VantorApp().Toolkit() : nullptr;
  if (toolkit == nullptr) return 0;
  COx3FileList files;
  LX_wString pattern;
  // Kind 1, for example, searches for "*.mlib".
  pattern.Format(L"*%s", extension);
  toolkit->FindLibraryFiles(pattern, &files);
  const LX_wString clipboard(GetClipboardLibraryPath());
  for (const wchar_t* path = files.FirstItem(); path != nullptr; path = files.NextItem()) {
    // The clipboard library has the same kind of file but is not something to browse, so it is
    // left out. Case is ignored because Windows paths may differ in case and still name the same
    // file.
    if (*path == 0 || clipboard.EqualNoCase(path)) continue;
    const LX_wString title = FileTitle(path);
    if (title.IsEmpty()) continue;
    // The second argument picks the level: 0 for a library here, 1 for a subfolder and 2 for a
    // definition in Navigate.
    m_Libraries.Append(CVantorContentListCtrlData(CVantorContentListCtrlData::TypeOfKind(m_nContentKind, 0)));
    CVantorContentListCtrlData& record = *m_Libraries.Last();
    record.m_sName = title;
    record.m_sLibraryName = title;
    record.m_sLibraryPath = path;
  }
  // All entries have the same type, so the order is by title. The stable sort keeps two libraries
  // with equal titles, such as "Wood" from two folders, in the order they were found.
  std::stable_sort(m_Libraries.begin(), m_Libraries.end(),
                   [](const CVantorContentListCtrlData& a, const CVantorContentListCtrlData& b) {
                     return CompareItems(a, b) < 0;
                   });
  return m_Libraries.Count();
}

const wchar_t* CVantorContentListCtrl::GetClipboardLibraryPath() {
  // The path is looked up once and then kept. The returned pointer refers to this member string,
  // so it holds only as long as the string is not changed.
  if (m_sClipboardLibraryPath.IsEmpty()) {
    LX_wString path;
    if (!GetClipboardLibraryFileName(m_nContentKind, path) || path.IsEmpty()) return nullptr;
    m_sClipboardLibraryPath = path;
  }
  COx3MaterialLibrary materials;
  COx3PlantLibrary plants;
  COx3LightingLibrary lights;
  COx3Library* library = KindLibrary(materials, plants, lights);
  if (library == nullptr) return nullptr;
  library->SetName(m_sClipboardLibraryPath);
  library->Create(0);
  // Each call tries the root folder anew, so null can be returned even when the path is already
  // known.
  return library->SetFolder(L"") >= 1 ? m_sClipboardLibraryPath.Array() : nullptr;
}

void CVantorContentListCtrl::AddBuiltInLightKinds() {
  if (m_nContentKind != 4) return;
  // The position in this table is the type: entry i becomes kClipDaylight + i, so "Point Light" at
  // 4 gets kClipDaylight + 4. The null entries must stay, as removing them would shift the types
  // after them.
  const wchar_t* names[8] = {
      LocalizeString(L"Daylight", 319),           nullptr, nullptr, LocalizeString(L"Linear Light", 322),
      LocalizeString(L"Point Light", 323),         LocalizeString(L"Directional Light", 1835),
      LocalizeString(L"Rectangular Light", 325),   LocalizeString(L"Spotlight", 326)};
  for (int i = 0; i < 8; ++i) {
    if (names[i] == nullptr || *names[i] == 0) continue;
    const int type = kClipDaylight + i;
    auto* record = new CVantorContentListCtrlData(type);
    record->m_sName = names[i];
    const int index = AddItem(record);
    // On failure the record has already been deleted by InsertEntry and must not be used again.
    if (index < 0) continue;
    // A built-in light has no library path to show, so a fixed description replaces the callback
    // text that InsertEntry set for column 1.
    SetItemText(index, 1,
                type <= kClipLightDome ? LocalizeString(L"Basic Vantor light type", 328)
                                       : LocalizeString(L"Basic Quarn light type", 327));
  }
}

// The location is taken by value on purpose: OnDblClk passes the record of a row, which ClearItems
// deletes below, and Refresh passes m_Location itself. A reference would dangle or change halfway
// through.
bool CVantorContentListCtrl::Navigate(CVantorContentListCtrlData location, bool pushHistory) {
  const int type = location.m_nType;
  if (type < 1 || type > 17) return false;
  // A definition is opened for editing and a built-in light is dropped into the view; neither of
  // them changes the place on show or the history.
  if (type == kClipMaterial) return EditMaterial(location, this);
  if (type == kClipPlant) return EditPlant(location, this);
  if (type == kClipLightFixture) return EditLight(location, this);
  if (CVantorContentListCtrlData::IsBuiltInLightType(type)) {
    CQuarnView* view = QuarnApp().ActiveView();
    if (view == nullptr) return false;
    CLibraryClipRecord clip;
    CLibraryClipRecord::Reset(kClipEmpty, clip);
    CLibraryClipRecord::FromListItem(-1, clip, location);
    RECT client{};
    if (view->Window() != nullptr) ::GetClientRect(view->Window(), &client);
    // The light goes to the middle of the view: a client area of 800 by 600 gives the point (400,
    // 300). Without a window the rectangle stays zero and the point is (0, 0).
    DropClipLightOnView(clip, view, (client.left + client.right) / 2, (client.top + client.bottom) / 2);
    return true;
  }

  // A library or a folder.
  if (m_bBusy) return false;
  COx3MaterialLibrary materials;
  COx3PlantLibrary plants;
  COx3LightingLibrary lights;
  COx3Library* library = KindLibrary(materials, plants, lights);
  if (library == nullptr) return false;
  FillFolderCombo(&location);
  ClearItems();
  library->SetName(location.m_sLibraryPath);
  const LX_wString folder = WithBackslash(location.m_sFolder);
  if (library->SetFolder(L"") < 1) return false;
  // The folder is selected starting from the root, and a library location has an empty folder, so
  // the root itself is listed.
  if (folder.IsNotEmpty() && library->SetFolder(folder) < 1) return false;

  wchar_t name[512];
  for (int more = library->FirstSubfolder(); more > 0; more = library->Next()) {
    name[0] = 0;
    library->CurrentName(name, 512);
    if (name[0] == 0) continue;
    auto* record = new CVantorContentListCtrlData(CVantorContentListCtrlData::TypeOfKind(m_nContentKind, 1));
    record->m_sName = name;
    // The record of a subfolder holds its own path: "b" inside "a" gets "a\b". The record of a
    // definition holds the folder that contains it, here "a".
    record->m_sFolder = JoinPath(location.m_sFolder, name);
    record->m_sLibraryPath = location.m_sLibraryPath;
    record->m_sLibraryName = location.m_sLibraryName;
    // Rows go in at the top in whatever order they are read; SortItems below puts them in their
    // final order.
    InsertEntry(0, record);
  }
  int definitions = 0;
  // Both walks move the same library object on with Next, so the folder is selected afresh before
  // the definitions are read.
  library->SetFolder(L"");
  if (folder.IsNotEmpty()) library->SetFolder(folder);
  for (int more = library->FirstDefinition(); more > 0; more = library->Next()) {
    name[0] = 0;
    library->CurrentName(name, 512);
    if (name[0] == 0) continue;
    auto* record = new CVantorContentListCtrlData(CVantorContentListCtrlData::TypeOfKind(m_nContentKind, 2));
    record->m_sName = name;
    record->m_sFolder = location.m_sFolder;
    record->m_sLibraryPath = location.m_sLibraryPath;
    record->m_sLibraryName = location.m_sLibraryName;
    const int before = GetItemCount();
    InsertEntry(0, record);
    if (GetItemCount() > before) ++definitions;
  }

  // History, m_Location and the tab change only now that the folder has been read. An opening that
  // failed above leaves them at the previous place.
  if (pushHistory && m_Location.m_nType != kClipEmpty) m_History.Append(m_Location);
  m_Location = location;
  StoreLocationInTab();
  SortItems();
  SendNavigate(&m_Location);
  // Only definitions count here, so a folder that holds nothing but subfolders builds no
  // thumbnails.
  if (definitions > 0 && m_nViewMode == thumbnails) BuildThumbnails();
  return true;
}

bool CVantorContentListCtrl::Back() {
  if (m_bBusy) return false;
  // With no history left, Back leads to the library list, which also serves a list that was
  // reopened deep inside a library.
  if (m_History.Count() == 0) return ShowLibraries(false) >= 0;
  // The entry is copied before it is removed, since Last points into the history. Both ways on
  // pass false, so going back does not add the place being left.
  const CVantorContentListCtrlData previous = *m_History.Last();
  m_History.Remove(m_History.Count() - 1);
  if (previous.m_nType == CVantorContentListCtrlData::kTopLevel) return ShowLibraries(false) >= 0;
  if (previous.IsLibrary() || previous.IsFolder()) return Navigate(previous, false);
  return false;
}

void CVantorContentListCtrl::Refresh() {
  if (m_Location.m_nType == CVantorContentListCtrlData::kTopLevel)
    ShowLibraries(false);
  else
    Navigate(m_Location, false);
  // Navigate has already sorted, but ShowLibraries appends the built-in lights after the
  // libraries, and it takes this sort to put all rows in the order of CompareItems.
  SortItems();
  if (m_hWnd != nullptr) Arrange(LVA_DEFAULT);
}

void CVantorContentListCtrl::CopyHistoryFrom(const CVantorContentListCtrl& other) { m_History = other.m_History; }

// ---- View

void CVantorContentListCtrl::SetViewMode(int mode) {
  // What one view mode needs; the mode number is the index into the table below.
  struct ViewRow {
    DWORD listStyle;
    bool addExStyles;
    int smallList;  // image-list set numbers; 0 the control's thumbnail list
    int normalList;
  };
  static const ViewRow kRows[5] = {
      {LVS_ICON, true, 1, 0}, {LVS_ICON, true, 1, 3}, {LVS_ICON, true, 2, 2},
      {LVS_LIST, false, 1, 2}, {LVS_REPORT, false, 1, 2}};
  // Used for a mode outside 0 to 4, so the table is not read past its ends.
  static const ViewRow kOther = {LVS_LIST, true, 1, 2};
  const ViewRow& row = mode >= 0 && mode <= 4 ? kRows[mode] : kOther;

  const int previous = m_nViewMode;
  m_nViewMode = mode;
  // The tab gets a normalised value while m_nViewMode keeps the one passed in: mode 7 is stored as
  // icons but shown with kOther.
  if (CVantorContentTab* tab = GetContentTab())
    tab->m_nListMode = mode == 0 || mode == 1 || mode == 3 || mode == 4 ? mode : icons;
  // Without a window the mode is only remembered; OnCreate applies it later.
  if (m_hWnd == nullptr) return;

  const DWORD exStyle = GetExtendedStyle();
  // The styles are added to or taken out of the current ones, so other extended styles set on the
  // control survive.
  SetExtendedStyle(row.addExStyles ? exStyle | kIconExStyles : exStyle & ~kIconExStyles);
  ModifyStyle(LVS_TYPEMASK, row.listStyle);
  CVantorImageListSet* set = theApp.IsConstructed() && VantorApp().ImageLists().IsLoaded() ? &VantorApp().ImageLists()
                                                                                           : nullptr;
  auto listOf = [&](int number) -> CImageList* {
    if (number == 0) return &m_ThumbnailImages;
    // Without the shared image lists the result is null, and the control then shows no images from
    // that list.
    if (set == nullptr) return nullptr;
    return &set->List(number);
  };
  SetImageList(listOf(row.smallList), LVSIL_SMALL);
  SetImageList(listOf(row.normalList), LVSIL_NORMAL);

  SortItems();
  Arrange(LVA_DEFAULT);
  if (mode == thumbnails) {
    BuildThumbnails();
    return;
  }
  // In thumbnail view a definition may have an image of its own. On leaving it, the rows of
  // definitions get back the image index of their record; libraries and folders keep theirs.
  if (previous == thumbnails) {
    for (int i = 0; i < GetItemCount(); ++i) {
      const CVantorContentListCtrlData* record = GetItemRecord(i);
      if (record != nullptr && record->IsDefinition()) {
        LVITEM item{};
        item.mask = LVIF_IMAGE;
        item.iItem = i;
        item.iImage = record->GetImageIndex();
        SetItem(&item);
      }
    }
  }
}

// ---- Entries

void CVantorContentListCtrl::InsertEntry(int at, CVantorContentListCtrlData* record) {
  // This method takes over the record in every case: either the new row holds it or it is deleted
  // here. A caller may touch it afterwards only when the row count has grown.
  if (m_hWnd == nullptr) {
    delete record;
    return;
  }
  LVITEM item{};
  item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
  item.iItem = at;
  // The text is not stored in the control. It asks OnGetDispInfo when it needs it, so a changed
  // record shows its new name once the row is redrawn.
  item.pszText = LPSTR_TEXTCALLBACK;
  item.iImage = record->GetImageIndex();
  item.lParam = reinterpret_cast<LPARAM>(record);
  const int index = InsertItem(&item);
  if (index < 0) {
    delete record;
    return;
  }
  SetItemText(index, 1, LPSTR_TEXTCALLBACK);
}

int CVantorContentListCtrl::AddItem(CVantorContentListCtrlData* record) {
  if (record == nullptr) return -1;
  const int before = GetSafeHwnd() != nullptr ? GetItemCount() : 0;
  InsertEntry(before, record);
  // An unchanged count means that InsertEntry has deleted the record, so it must not be read past
  // this check. On success the old count is the index of the new last row.
  if (GetSafeHwnd() == nullptr || GetItemCount() == before) return -1;
  if (m_nViewMode == thumbnails && record->IsDefinition()) {
    COx3Doc* doc = theApp.IsConstructed() ? theApp->GetCurrentOxDoc() : nullptr;
    MakeThumbnail(doc, before);
  }
  return before;
}

CVantorContentListCtrlData* CVantorContentListCtrl::GetItemRecord(int index) const {
  // The result can also be null for a valid row, because ClearItems sets the item data to zero
  // while emptying the list.
  if (m_hWnd == nullptr || index < 0 || index >= GetItemCount()) return nullptr;
  return reinterpret_cast<CVantorContentListCtrlData*>(GetItemData(index));
}

void CVantorContentListCtrl::ClearItems() {
  if (m_bBusy || m_hWnd == nullptr) return;
  const int count = GetItemCount();
  std::vector<CVantorContentListCtrlData*> records;
  // The pointers are collected and the item data zeroed before the rows go. Notifications sent
  // during DeleteAllItems then find null instead of a record about to be freed.
  for (int i = 0; i < count; ++i) {
    records.push_back(GetItemRecord(i));
    SetItemData(i, 0);
  }
  DeleteAllItems();
  for (CVantorContentListCtrlData* record : records) delete record;
  if (m_ThumbnailImages.GetSafeHandle() != nullptr) {
    // The first m_nBaseImageCount images come from the bitmap loaded in OnCreate and stay.
    // Removing from the end keeps the lower indices valid: with 23 images and a base of 20, it
    // removes 22, 21 and 20.
    for (int i = m_ThumbnailImages.GetImageCount() - 1; i >= m_nBaseImageCount; --i)
      ImageList_Remove(m_ThumbnailImages.GetSafeHandle(), i);
  }
}

int CVantorContentListCtrl::GetSelectedItems(CArray<int>& indices) const {
  indices.RemoveAll();
  if (m_hWnd == nullptr) return 0;
  // Each search starts after the last hit, so the indices come out in ascending order.
  for (int i = GetNextItem(-1, LVNI_SELECTED); i >= 0; i = GetNextItem(i, LVNI_SELECTED)) indices.Add(i);
  return static_cast<int>(indices.GetSize());
}

int CVantorContentListCtrl::GetSingleSelection() const {
  // Both no selection and several selected rows give -1, which GetItemRecord turns into null.
  if (m_hWnd == nullptr || GetSelectedCount() != 1) return -1;
  return GetNextItem(-1, LVNI_SELECTED);
}

void CVantorContentListCtrl::DeselectAll() {
  if (m_hWnd == nullptr) return;
  // The search looks past row i, so clearing that row's selection does not disturb the walk.
  for (int i = GetNextItem(-1, LVNI_SELECTED); i >= 0; i = GetNextItem(i, LVNI_SELECTED))
    SetItemState(i, 0, LVIS_SELECTED);
}

void CVantorContentListCtrl::BeginRename(int index) {
  const CVantorContentListCtrlData* record = GetItemRecord(index);
  // An index of -1 ends here too, so the rename command does nothing unless exactly one row is
  // selected.
  if (record == nullptr || record->IsBuiltInLight()) return;
  EnsureVisible(index, FALSE);
  DeselectAll();
  // The list view needs the keyboard focus before EditLabel can open its edit box.
  SetFocus();
  SetItemState(index, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  EditLabel(index);
}

namespace {
int CALLBACK CompareEntries(LPARAM a, LPARAM b, LPARAM) {
  const auto* first = reinterpret_cast<const CVantorContentListCtrlData*>(a);
  const auto* second = reinterpret_cast<const CVantorContentListCtrlData*>(b);
  // Rows without a record go to the end and count as equal among themselves, which keeps the order
  // consistent for the sort.
  if (first == nullptr || second == nullptr) return first == second ? 0 : first == nullptr ? 1 : -1;
  return CVantorContentListCtrl::CompareItems(*first, *second);
}
}  // namespace

void CVantorContentListCtrl::SortItems() {
  if (m_hWnd != nullptr) CListCtrl::SortItems(&CompareEntries, 0);
}

// Type 0 comes first, then libraries and folders before definitions, and names decide the rest
// without regard to case. A folder "Zinc" against a definition "Ash" gives -100, so the folder is
// listed first although its name sorts later. Only the sign of the result matters.
int CVantorContentListCtrl::CompareItems(const CVantorContentListCtrlData& a, const CVantorContentListCtrlData& b) {
  const int byName = a.m_sName.CompareNoCase(b.m_sName);
  if (a.m_nType == 0) return b.m_nType == 0 ? byName : -100;
  if (b.m_nType == 0) return 100;
  if ((a.IsFolder() && b.IsFolder()) || (a.IsDefinition() && b.IsDefinition())) return byName;
  const bool aContainer = a.IsLibrary() || a.IsFolder();
  const bool bContainer = b.IsLibrary() || b.IsFolder();
  if (aContainer && b.IsDefinition()) return -100;
  if (a.IsDefinition() && bContainer) return 100;
  return byName;
}

// ---- Messages

int CVantorContentListCtrl::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CListCtrl::OnCreate(lpCreateStruct) == -1) return -1;
  // WS_VISIBLE is left out, so the preview window starts hidden.
  m_PreviewWnd.Create(nullptr, L"VantorContentPreview", WS_CHILD, CRect(0, 0, 100, 100), this, kPreviewId);

  if (theApp.IsConstructed() && VantorApp().ImageLists().IsLoaded()) {
    if (HIMAGELIST copy = ImageList_Duplicate(VantorApp().ImageLists().List(1).GetSafeHandle())) {
      // CImageList::Attach expects an object without a list, so an earlier one is deleted first.
      m_SmallImages.DeleteImageList();
      m_SmallImages.Attach(copy);
      SetImageList(&m_SmallImages, LVSIL_SMALL);
    }
  }
  m_ThumbnailImages.LoadBitmap(IDB_VANTOR_IMAGES_100, kThumbnailSize, 1);
  // Images added later lie past this count, and ClearItems cuts the list back to it.
  m_nBaseImageCount = m_ThumbnailImages.GetImageCount();

  // Both columns go in before the first row, since InsertEntry also sets the text of column 1.
  InsertColumn(0, LocalizeString(L"Name", 314), LVCFMT_LEFT, 80);
  InsertColumn(1, LocalizeString(L"Full Path", 318), LVCFMT_LEFT, 80);

  const CVantorContentTab* tab = GetContentTab();
  // An empty library path means that the tab was left at the top level or has never stored a
  // place.
  if (tab != nullptr && tab->m_sLibraryPath.IsNotEmpty()) {
    CVantorContentListCtrlData location(tab->m_nType);
    location.SetNameFromPath(tab->m_sName);
    location.SetFolder(tab->m_sFolder);
    location.SetLibraryPath(tab->m_sLibraryPath);
    location.SetLibraryName(tab->m_sLibraryName);
    // Navigate sets m_Location only when it succeeds. With the place set here first, Refresh tries
    // it again after a failed opening.
    m_Location = location;
    Navigate(location, false);
  } else {
    ShowLibraries(false);
  }
  // This comes after the rows are in, because it sorts and arranges them and, in thumbnail mode,
  // builds their images.
  SetViewMode(m_nViewMode);

  if (CVantorContentTab* own = GetContentTab()) {
    // The tab gets the nearest control bar among the parents; if there is none, it is left as it
    // was.
    for (CWnd* parent = GetParent(); parent != nullptr; parent = parent->GetParent()) {
      if (auto* bar = dynamic_cast<CVantorControlBar*>(parent)) {
        own->SetControlBar(bar);
        break;
      }
    }
  }
  return 0;
}

void CVantorContentListCtrl::OnDestroy() {
  // ClearItems does nothing while m_bBusy is set, and the row records would then never be freed.
  // It also needs the window, so it must run before the handle is gone.
  m_bBusy = false;
  ClearItems();
  m_Libraries.Empty();
  FreeComboRecords();
  CListCtrl::OnDestroy();
}

void CVantorContentListCtrl::OnGetDispInfo(NMHDR* notification, LRESULT* result) {
  *result = 0;
  auto* info = reinterpret_cast<NMLVDISPINFO*>(notification);
  if (m_bBusy || info->item.iItem < 0 || info->item.iSubItem < 0) return;
  if ((info->item.mask & LVIF_TEXT) == 0 || info->item.pszText == nullptr || info->item.cchTextMax <= 0) return;
  // The buffer is made an empty string first, so an unknown column, a missing record or an empty
  // field shows as blank.
  info->item.pszText[0] = 0;
  // The notification may bring the record along; if it does not, the record is looked up by row.
  const CVantorContentListCtrlData* record = reinterpret_cast<const CVantorContentListCtrlData*>(info->item.lParam);
  if (record == nullptr) record = GetItemRecord(info->item.iItem);
  if (record == nullptr) return;
  const LX_wString* text = info->item.iSubItem == 0   ? &record->m_sName
                           : info->item.iSubItem == 1 ? &record->m_sLibraryPath
                                                      : nullptr;
  if (text == nullptr || text->IsEmpty()) return;
  // wcsncpy writes no end mark when the text fills the space, so the last place is set by hand.
  // With cchTextMax at 4, "Maple" becomes "Map".
  wcsncpy(info->item.pszText, text->Array(), static_cast<size_t>(info->item.cchTextMax) - 1);
  info->item.pszText[info->item.cchTextMax - 1] = 0;
}

void CVantorContentListCtrl::OnDblClk(NMHDR*, LRESULT* result) {
  *result = 0;
  const int index = GetSingleSelection();
  // The double-click counts only when exactly one row is selected and that row also has the focus.
  if (index < 0 || (GetItemState(index, LVIS_FOCUSED) & LVIS_FOCUSED) == 0) return;
  if (const CVantorContentListCtrlData* record = GetItemRecord(index)) Navigate(*record, true);
}

void CVantorContentListCtrl::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  switch (nChar) {
    case VK_PRIOR:
      if (m_History.Count() > 0) Back();
      break;
    case VK_HOME:
      // Passing false means that the place being left is not added to the history.
      if (m_History.Count() > 0) ShowLibraries(false);
      break;
    case VK_DELETE:
      DeleteSelected();
      break;
    case VK_F5:
      Refresh();
      break;
    default:
      break;
  }
  // A command above may end with the window gone, so the handle is tested first. The keys still
  // reach the base class, which does its usual moving and scrolling.
  if (::IsWindow(m_hWnd)) CListCtrl::OnKeyDown(nChar, nRepCnt, nFlags);
}

LRESULT CVantorContentListCtrl::OnAppCommandMessage(WPARAM, LPARAM lParam) {
  // The back and home keys of a mouse or keyboard act like Page Up and Home above, and Default
  // then passes the message on.
  switch (GET_APPCOMMAND_LPARAM(lParam)) {
    case APPCOMMAND_BROWSER_BACKWARD:
      if (m_History.Count() > 0) Back();
      break;
    case APPCOMMAND_BROWSER_HOME:
      if (m_History.Count() > 0) ShowLibraries(false);
      break;
    default:
      break;
  }
  return ::IsWindow(m_hWnd) ? Default() : 0;
}

LRESULT CVantorContentListCtrl::OnButtonMessage(WPARAM wParam, LPARAM) {
  switch (LOWORD(wParam)) {
    // Unlike the keys, the buttons do not look at the history first: Back with an empty history
    // shows the library list.
    case 1: Back(); break;
    case 2: ShowLibraries(false); break;
    default: break;
  }
  return 0;
}

void CVantorContentListCtrl::OnBeginRDrag(NMHDR*, LRESULT* result) { *result = 0; }

// ---- Context menus

UINT CVantorContentListCtrl::ContextMenuId() const {
  // A result of 0 means no menu: the list is busy, or only built-in lights are selected. With
  // nothing selected, the menu is the one for the list itself.
  if (m_bBusy) return 0;
  CArray<int> selected;
  if (GetSelectedItems(selected) == 0) return kMenuList;
  bool onlyBuiltIn = true;
  int materials = 0;
  for (INT_PTR i = 0; i < selected.GetSize(); ++i) {
    const CVantorContentListCtrlData* record = GetItemRecord(selected[i]);
    if (record == nullptr || !record->IsBuiltInLight()) onlyBuiltIn = false;
    if (record != nullptr && record->m_nType == kClipMaterial) ++materials;
  }
  if (onlyBuiltIn) return 0;
  // Exactly one material is enough for the material menu, whatever else is selected: a material
  // and a folder get kMenuMaterial, two materials get kMenuItem.
  return materials == 1 ? kMenuMaterial : kMenuItem;
}

void CVantorContentListCtrl::OnContextMenu(CWnd*, CPoint pos) {
  const UINT id = ContextMenuId();
  if (id == 0) return;
  CMenu resource;
  HMODULE module = theApp.IsConstructed() ? VantorApp().ResourceModule() : nullptr;
  if (module == nullptr) module = AfxGetResourceHandle();
  // If the menu cannot be loaded, Attach gets null and fails, and no menu is shown.
  if (!resource.Attach(::LoadMenuW(module, MAKEINTRESOURCEW(id)))) return;
  CMenu* popup = resource.GetSubMenu(0);
  if (popup == nullptr) return;
  // The keyboard's menu key gives no point: the menu goes to the list's corner.
  if (pos.x == -1 && pos.y == -1) {
    pos = CPoint(0, 0);
    ClientToScreen(&pos);
  }
  // TPM_RETURNCMD makes the call return the chosen id instead of sending a command message, so
  // OnMenuCommand is called directly below. Dismissing the menu gives 0.
  const UINT chosen = static_cast<UINT>(
      popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RETURNCMD | TPM_RIGHTBUTTON, pos.x, pos.y, this));
  resource.DestroyMenu();
  // The menu runs its own message loop, in which the window may have been destroyed.
  if (chosen != 0 && ::IsWindow(m_hWnd)) OnMenuCommand(chosen);
}

void CVantorContentListCtrl::OnInitMenuPopup(CMenu* pPopupMenu, UINT, BOOL bSysMenu) {
  // The list owns the popup, so this runs each time the menu or one of its submenus opens, and the
  // state is worked out just then.
  if (pPopupMenu == nullptr || bSysMenu) return;
  UpdateMenuState(*pPopupMenu);
}

void CVantorContentListCtrl::UpdateMenuState(CMenu& menu) {
  // EnableMenuItem has no effect for an id that the menu lacks, so one routine can serve all three
  // menus.
  auto enable = [&menu](UINT id, bool on) { menu.EnableMenuItem(id, MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED)); };
  const bool top = m_Location.m_nType == CVantorContentListCtrlData::kTopLevel;

  enable(kAddToFavorites, false);
  bool clip = false;
  // At the top level there is no folder to paste into, so the clipboard is not opened. If another
  // window holds it open, the call fails and Paste stays grey.
  if (!top && ::OpenClipboard(m_hWnd)) {
    clip = ::IsClipboardFormatAvailable(GetVantorClipFormat()) != FALSE;
    ::CloseClipboard();
  }
  enable(kPaste, clip);
  enable(kBack, m_History.Count() > 0);
  enable(kHome, m_History.Count() > 0);
  // A folder or a definition needs an open library to go into, while a new library can be made
  // only at the top level.
  enable(kNewFolder, !top);
  enable(kNewDefinition, !top);
  enable(kNewLibrary, top);

  CArray<int> selected;
  GetSelectedItems(selected);
  const CVantorContentListCtrlData* single = selected.GetSize() == 1 ? GetItemRecord(selected[0]) : nullptr;
  // Properties, Duplicate, Copy and Cut are offered only for a single definition that is not a
  // built-in light.
  const bool definition = single != nullptr && single->IsDefinition() && !single->IsBuiltInLight();
  for (UINT id : {kProperties, kDuplicate, kCopy, kCut}) enable(id, definition);
  enable(kRename, single != nullptr && !single->IsBuiltInLight());
  bool onlyBuiltIn = selected.GetSize() > 0;
  for (INT_PTR i = 0; i < selected.GetSize(); ++i) {
    const CVantorContentListCtrlData* record = GetItemRecord(selected[i]);
    if (record == nullptr || !record->IsBuiltInLight()) onlyBuiltIn = false;
  }
  enable(kDelete, !onlyBuiltIn);
  // The five view ids follow one another in the order of the modes, so mode 3 belongs to
  // kThumbnailsView + 3. OnMenuCommand relies on the same order when it subtracts.
  for (int mode = 0; mode <= 4; ++mode)
    menu.CheckMenuItem(kThumbnailsView + static_cast<UINT>(mode),
                       MF_BYCOMMAND | (mode == m_nViewMode ? MF_CHECKED : MF_UNCHECKED));
  enable(kAssign, CanAssignToSelectedObjects());
}

BOOL CVantorContentListCtrl::OnMenuCommand(UINT id) {
  switch (id) {
    case kThumbnailsView:
    case kTilesView:
    case kIconsView:
    case kListView:
    case kDetailsView: SetViewMode(static_cast<int>(id - kThumbnailsView)); break;
    case kRefresh: Refresh(); break;
    case kBack: Back(); break;
    case kHome: ShowLibraries(false); break;
    // The argument tells NewItem what to make: 3 a library, 1 a folder, 2 a definition.
    case kNewLibrary: NewItem(3); break;
    case kNewFolder: NewItem(1); break;
    case kNewDefinition: NewItem(2); break;
    case kPaste: PasteClip(); break;
    case kCut: CutSelected(); break;
    case kCopy: CopySelected(); break;
    case kAddToFavorites: AddToFavorites(); break;
    case kRename: BeginRename(GetSingleSelection()); break;
    case kDelete: DeleteSelected(); break;
    case kDuplicate: DuplicateSelected(); break;
    case kProperties: Properties(); break;
    case kAssign: AssignToSelectedObjects(); break;
    // FALSE tells MFC that the command was not handled here, so it goes on looking for another
    // handler.
    default: return FALSE;
  }
  return TRUE;
}

// ---------------------------------------------------------------- menus

namespace {
win32::MenuItem Item(UINT id, const wchar_t* text) { return win32::MenuItem{id, text, 0, {}}; }
win32::MenuItem Popup(const wchar_t* text, std::vector<win32::MenuItem> items) {
  // A popup has no command of its own, so its id is 0 and MF_POPUP marks it as a holder of
  // entries.
  return win32::MenuItem{0, text, MF_POPUP, std::move(items)};
}

// Shared by the general item menu and the material menu, so an entry added here appears in both.
std::vector<win32::MenuItem> ItemMenuItems() {
  using L = CVantorContentListCtrl;
  return {Item(L::kCut, L"Cut"),         Item(L::kCopy, L"Copy"),           Item(L::kPaste, L"Paste"),
          Item(L::kAddToFavorites, L"Add to Favorites"),                     Item(L::kRename, L"Rename"),
          Item(L::kDelete, L"Delete"),   Item(L::kDuplicate, L"Duplicate"), Item(L::kProperties, L"Properties")};
}
}  // namespace

void AddVantorContentListCtrlResources(win32::ResourceTable& table) {
  using L = CVantorContentListCtrl;
  win32::MenuTemplate list;
  list.id = L::kMenuList;
  // The entries sit inside one outer popup because OnContextMenu shows GetSubMenu(0); the text of
  // that outer popup does not appear in the context menu.
  list.items = {Popup(L"ContentListCtrl Context Menu",
                      {Popup(L"View", {Item(L::kThumbnailsView, L"Thumbnails"), Item(L::kTilesView, L"Tiles"),
                                       Item(L::kIconsView, L"Icons"), Item(L::kListView, L"List"),
                                       Item(L::kDetailsView, L"Details")}),
                       Item(L::kRefresh, L"Refresh\tF5"), Item(L::kBack, L"Back\tPage Up"), Item(L::kHome, L"Home"),
                       Popup(L"New", {Item(L::kNewLibrary, L"New Library"), Item(L::kNewFolder, L"New Folder"),
                                      Item(L::kNewDefinition, L"New Definition")}),
                       Item(L::kPaste, L"Paste")})};
  table.menus.push_back(std::move(list));

  win32::MenuTemplate item;
  item.id = L::kMenuItem;
  item.items = {Popup(L"ContentListCtrl ItemMenu", ItemMenuItems())};
  table.menus.push_back(std::move(item));

  win32::MenuTemplate material;
  material.id = L::kMenuMaterial;
  std::vector<win32::MenuItem> materialItems = ItemMenuItems();
  // This entry is the only difference from the general item menu; UpdateMenuState greys it when
  // nothing can be assigned.
  materialItems.push_back(Item(L::kAssign, L"Assign To Selected Objects"));
  material.items = {Popup(L"ContentListCtrl ItemMenu", std::move(materialItems))};
  table.menus.push_back(std::move(material));

  // The dialog for new items is registered along with the menus, so one call sets up the resources
  // of both.
  AddVantorContentNewListCtrlItemDlgResources(table);
}
